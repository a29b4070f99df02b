/*
 * Runs the plan jobs as a loop driven by state::StateLetter: each pass turns the letter into a
 * step and carries it out, and the letter standing afterwards picks the next pass. Output steps
 * ask their questions, open the temporary output, print, and then set the letter back to plan
 * editing. During an unwinding they leave the letter alone, so that the job it names is not lost.
 * A letter that belongs to no plan step ends the loop.
 */
#include "plans/plan_dispatcher.h"

#include <optional>

#include "food/file_set.h"
#include "nutrition/plan_roll_up.h"
#include "plans/shopping_list.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "store/key_file.h"
#include "ui/keys.h"
#include "ui/output.h"
#include "ui/screen.h"

namespace plans {

namespace {

namespace key = ui::key;
using state::Unwinding;

constexpr char FormFeed = 12;

void PageBreak() {
  ui::WriteToOutput(std::string(1, FormFeed));
  ui::WriteLineToOutput();
}

// Esc or a hot key stopped the printout before.
bool Stopped() { return ui::LastPolledKey == key::Escape || ui::LastPolledKey == state::UnwindCode; }

// The last shopping list's entries one by one (Ctrl-D deletes one, a new quantity
// replaces the one to buy); left with Esc, the list may be printed again.
void EditShoppingList() {
  // Set before the editor runs, so that a different letter afterwards shows that another job was
  // chosen meanwhile.
  state::StateLetter = StateLetterOf(PlanStep::EditPlans);
  store::KeyFile list{};
  if (!store::OpenKeyFile(list, food::ShoppingListFile, food::ShoppingListKeyLength, false)) {
    ui::ShowMessage("Can't find recent shopping list", "", 10);
    return;
  }
  // Cleared first, so that finding it set below can only come from this edit.
  food::ShoppingListDone = false;
  if (food::Jobs.EditFileRecords != nullptr)
    food::Jobs.EditFileRecords(food::FileKind::ShoppingList, list, food::IngredientData);
  store::CloseKeyFile(list);
  food::ReopenFiles(food::FileKind::Ingredient);
  // Esc ("all done") in the list unwinds like a command that chose another
  // job; only the user's Esc leaves ShoppingListDone set.
  if (!food::ShoppingListDone || PlanStepOf(state::StateLetter) != PlanStep::EditPlans) return;
  food::ShoppingListDone = false;
  state::LastExitKey = ' ';
  // A Y only sets the letter; the dispatcher's next pass does the printing through PlanOutput.
  if (ui::AskChoice("OutPut new list", ui::Choices::YesNo, "Shopping list") == 'Y')
    state::StateLetter = StateLetterOf(PlanStep::ReprintShoppingList);
}

// The file the reprint prints, checked before any output is opened.
bool ShoppingListThere() {
  store::KeyFile list{};
  if (!store::OpenKeyFile(list, food::ShoppingListFile, food::ShoppingListKeyLength, false)) return false;
  store::CloseKeyFile(list);
  return true;
}

}  // namespace

// Searches through StateLetterOf, so the letters are defined in one place. A step left out of
// Steps would read as no step and end the dispatcher's loop.
std::optional<PlanStep> PlanStepOf(char stateLetter) {
  static constexpr PlanStep Steps[] = {
      PlanStep::EditPlans,  PlanStep::PrintPlan,        PlanStep::PrintRecipes,       PlanStep::ShoppingList,
      PlanStep::Everything, PlanStep::EditShoppingList, PlanStep::ReprintShoppingList};
  for (PlanStep step : Steps)
    if (StateLetterOf(step) == stateLetter) return step;
  return std::nullopt;
}

void PlanOutput(PlanStep step) {
  const bool reprint = step == PlanStep::ReprintShoppingList;
  auto finish = [] {
    if (!Unwinding()) state::StateLetter = StateLetterOf(PlanStep::EditPlans);
  };
  // A reprint works from the shopping list file alone, so it needs no current plan.
  if (nutrition::CurrentPlan.Name.empty() && !reprint) {
    ui::ShowMessage("No current plan active, edit Plan file", "PLAN FILE", 10);
    return finish();
  }
  if (state::Settings.NutritionAsk && !reprint) {
    const char answer =
        ui::AskChoice("Display Nutritional Information", ui::Choices::YesNo, "Display Nutrition");
    if (answer == key::Quit || Unwinding()) return finish();
    state::DisplayNutrition = answer == 'Y';
  }
  if (step == PlanStep::ShoppingList || step == PlanStep::Everything) {
    const char add =
        ui::AskChoice("Add to existing shopping list, N=New list", ui::Choices::YesNo, "Shopping list");
    if (add == key::Quit || Unwinding()) return finish();
    // Only N starts a new list, while subtracting the stock below takes a Y.
    Shopping.AddToExisting = add != 'N';
    const char subtract = ui::AskChoice("Subtract list from in stock, N=post all ingredients to list",
                                        ui::Choices::YesNo, "Shopping list");
    if (subtract == key::Quit || Unwinding()) return finish();
    Shopping.SubtractStock = subtract == 'Y';
  }
  if (reprint && !ShoppingListThere()) {
    ui::ShowMessage("Can't find recent shopping list", "", 10);
    return finish();
  }
  if (!ui::OpenTempOutput()) return finish();

  // A stop key left from before would make Stopped() true after the first part of Everything and
  // cut the printout short.
  ui::LastPolledKey = 0;
  const int startDay = state::Settings.StartDay;
  switch (step) {
    case PlanStep::PrintPlan:
      nutrition::PlanRollUp(nutrition::CurrentPlan, startDay, nutrition::PlanPrintout::List);
      break;
    case PlanStep::PrintRecipes:
      nutrition::PlanRollUp(nutrition::CurrentPlan, startDay, nutrition::PlanPrintout::Recipes);
      break;
    case PlanStep::Everything:
      nutrition::PlanRollUp(nutrition::CurrentPlan, startDay, nutrition::PlanPrintout::List);
      PageBreak();
      if (Stopped()) break;
      nutrition::PlanRollUp(nutrition::CurrentPlan, startDay, nutrition::PlanPrintout::Recipes);
      PageBreak();
      // Checked before PostPlan, so that a printout stopped during the plan or the recipes posts
      // nothing to the shopping list.
      if (Stopped()) break;
      PostPlan(ListRun::PostAndPrint);
      break;
    // Takes both ShoppingList and ReprintShoppingList; the reprint prints the list without posting
    // the plan to it again.
    default:
      PostPlan(reprint ? ListRun::PrintOnly : ListRun::PostAndPrint);
      break;
  }
  ui::OutputDestination("");
  finish();
}

void PlanDispatcher() {
  state::InPlanEditor = true;
  // With no name, output steps are refused until a plan has become current.
  nutrition::CurrentPlan.Name.clear();
  while (const std::optional<PlanStep> step = PlanStepOf(state::StateLetter)) {
    state::LastExitKey = ' ';
    switch (*step) {
      case PlanStep::EditPlans:
        // Without an editor nothing would change the letter and the loop would repeat this step
        // forever, so the letter is blanked.
        if (food::Jobs.EditFileRecords == nullptr) {
          state::StateLetter = ' ';
          break;
        }
        food::Jobs.EditFileRecords(food::FileKind::Plan, food::PlanNameKey, food::PlanData);
        break;
      case PlanStep::EditShoppingList:
        EditShoppingList();
        break;
      default:
        PlanOutput(*step);
        break;
    }
  }
  state::InPlanEditor = false;
}


}  // namespace plans
