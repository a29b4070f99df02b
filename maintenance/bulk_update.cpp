/*
 * Refigures stored exchanges, cost and nutrition over whole food files. UpdateMenu keeps its
 * answers in UpdateFlags, sets the letter 'C' and closes the menu; BulkUpdate reads those flags
 * afterwards, and with both still false it draws its frame and returns. Ingredients are walked by
 * record number; recipes, meals and plans through their name keys. Stopping in one stage returns
 * from the whole job, so the later stages do not run.
 */
#include "maintenance/bulk_update.h"

#include <string>

#include "food/file_set.h"
#include "nutrition/nutrient_block.h"
#include "nutrition/refigure.h"
#include "nutrition/roll_up.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "ui/frame.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace maintenance {

BulkUpdateFlags UpdateFlags;

void ResetBulkUpdate() { UpdateFlags = BulkUpdateFlags{}; }

namespace {

// The answer of a yes-or-no question: 'Y', 'N', or 0 when the question was
// left (Esc, or a command that unwinds, which also closes the menu).
char YesOrNo(const std::string& question, const std::string& help) {
  const char answer = ui::AskChoice(question, ui::Choices::YesNo, help);
  if (state::Unwinding()) {
    ui::Menu.Quit = true;
    return 0;
  }
  return answer == 'Y' || answer == 'N' ? answer : 0;
}

// The recipes (or meals) in key order; false when Esc stopped them.
bool UpdateRecipeFile(food::FileKind file, const char* label) {
  store::DataFile& data = *food::GlobalsOf(file).Data;
  store::KeyFile& key = *food::GlobalsOf(file).NameKey;
  const long total = store::LiveRecords(data);
  food::RecipeRecord record;
  std::string at;
  int ref = 0;
  long j = 0;
  store::ResetKeyPosition(key);
  while (store::NextEntry(key, ref, at)) {
    ui::ShowProgress(label, ++j, total);
    nutrition::ReadAsRecipe(file, ref, record);
    // Asked before the refigure, so on a stop the record just read stays as it was and the ones
    // before it are done.
    if (ui::PollKey("Update Nutrition") == ui::Polled::Stop) return false;
    nutrition::RefigureRecipe(file, ref, record);
    if (file == food::FileKind::Recipe) {
      // The roll-up of sub-recipes moved the key's position.
      std::string again = at;
      // Without this seek NextEntry would go on from where the roll-up left the key and could skip
      // or repeat recipes. It works on copies, so ref and at stay as they were.
      int n = 0;
      (void)store::SeekKey(key, n, again);  // the position only
    }
  }
  return true;
}

}  // namespace

void UpdateMenu() {
  ui::Menu.Quit = false;
  if (state::Settings.AutoFillExchanges) {
    const char a = YesOrNo("Refigure all exchanges in the ingredient file", "EXCHANGES");
    if (a == 0) return;
    UpdateFlags.RefigureExchanges = a == 'Y';
  }
  const char b = YesOrNo("Update cost and nutrition for each recipe/meal/plan", ui::Menu.Keywords[ui::Menu.Entry]);
  // Leaving here starts nothing, even after a Y to the exchanges question: the letter is set only
  // below.
  if (b == 0) return;
  UpdateFlags.UpdateNutrition = b == 'Y';
  if (UpdateFlags.RefigureExchanges || UpdateFlags.UpdateNutrition) {
    state::StateLetter = 'C';
    ui::Menu.Quit = true;
  }
}

void BulkUpdate() {
  state::StateLetter = ' ';
  ui::DrawScreenFrame(ui::FrameMode::Processing);
  if (UpdateFlags.RefigureExchanges) {
    // Records count from 1, so 501 slots give n = 500.
    const long n = store::RecordSlots(food::IngredientData) - 1;
    food::IngredientRecord ingredient;
    for (long i = 1; i <= n; ++i) {
      ui::ShowProgress("Updating Ingredient Exchanges", i, n);
      if (ui::PollKey("EXCHANGES") == ui::Polled::Stop) return;
      store::ReadRecord(food::IngredientData, static_cast<int>(i), &ingredient);
      // A slot whose Status is not 0 is neither refigured nor written back, though the progress
      // counts it.
      if (ingredient.Status != 0) continue;
      nutrition::FillExchanges(ingredient);
      store::WriteRecord(food::IngredientData, static_cast<int>(i), &ingredient);
    }
    state::PendingMessage = "Exchanges Updated";
    ui::ShowMessage(state::PendingMessage.str(), "", 0);
  }
  if (!UpdateFlags.UpdateNutrition) return;
  // Lives until BulkUpdate returns, so one batch spans recipes, meals and plans, and a stop ends
  // it too.
  const nutrition::ScopedRefigureBatch batch;
  if (!UpdateRecipeFile(food::FileKind::Recipe, "Updating Recipe Nutrition")) return;
  if (!UpdateRecipeFile(food::FileKind::Meal, "Updating Meal Nutrition")) return;
  const long total = store::LiveRecords(food::PlanData);
  food::PlanRecord plan;
  std::string at;
  int ref = 0;
  long j = 0;
  store::ResetKeyPosition(food::PlanNameKey);
  while (store::NextEntry(food::PlanNameKey, ref, at)) {
    ui::ShowProgress("Updating Plan Nutrition", ++j, total);
    store::ReadRecord(food::PlanData, ref, &plan);
    if (ui::PollKey("Update Nutrition") == ui::Polled::Stop) return;
    nutrition::RefigurePlan(ref, plan);
  }
  state::PendingMessage = "Update Completed";
}

}  // namespace maintenance
