/*
 * Walks the lines of a week's plan once, adding each item's scaled nutrients to two running sums,
 * one for the current day and one for the whole plan. Recipe and meal items bring the figures
 * already stored for them, while ingredient items are first converted from their measurement. In a
 * printout, an item's line is written before its record is looked up, so that a remark can still
 * follow on it. The finished sum goes back into the caller's plan record, which the caller has to
 * write to its file.
 */
#include "nutrition/plan_roll_up.h"

#include <cstring>
#include <string>

#include "food/file_set.h"
#include "measures/conversion.h"
#include "nutrition/nutrition_display.h"
#include "nutrition/recipe_printout.h"
#include "nutrition/report_text.h"
#include "nutrition/roll_up.h"
#include "state/state.h"
#include "store/data_file.h"
#include "ui/field.h"
#include "ui/output.h"
#include "ui/screen.h"

namespace nutrition {

using measures::LineKind;

food::PlanRecord CurrentPlan{};

NutrientTotals PlanTotals(const food::PlanRecord& plan) {
  NutrientTotals totals;
  // The copy is byte for byte, so a field added to one side alone must stop the build.
  // StorePlanTotals relies on this same check.
  static_assert(sizeof totals == sizeof plan.Totals);
  std::memcpy(&totals, plan.Totals, sizeof totals);
  return totals;
}

void StorePlanTotals(food::PlanRecord& plan, const NutrientTotals& totals) {
  std::memcpy(plan.Totals, &totals, sizeof totals);
}

namespace {

std::string WeekdayText(int weekday) { return std::string(food::WeekdayName(weekday)); }

// The quantity the list shows: on a recipe or meal item, 0 or nothing
// stands for all servings of the record.
std::string ListedQuantity(const food::PlanRecord& plan, int i) {
  const LineKind kind = measures::KindOfLine(plan.Measures[i].view());
  if ((kind != LineKind::SubRecipe && kind != LineKind::Meal) || ui::NumberValue(plan.Quantities[i].view()) != 0)
    return plan.Quantities[i].str();
  return ui::FormatNumber(
      LineQuantity(plan.Quantities[i].str(), plan.Measures[i].str(), plan.ItemNames[i].str()), 5);
}

// Leaves the output line open: PlanRollUp may add " - information only" to it and then ends it.
void WriteItemLine(const food::PlanRecord& plan, int n, int startDay) {
  const int i = n - 1;
  if (n == food::PlanDayLines + 1) {
    ui::WriteLineToOutput();
    ui::WriteLineToOutput("Extra Ingredients/Recipes/Meals:");
  } else if (n <= food::PlanDayLines && n % 3 == 1) {
    ui::WriteLineToOutput();
    ui::WriteLineToOutput(WeekdayText(food::PlanLineWeekday(n, startDay)));
  }
  std::string text(8, ' ');
  if (n <= food::PlanDayLines) text += PadLeft(std::string(food::MealName(food::PlanLineMeal(n))), 9) + ":";
  text += PadLeft(ui::Trim(ListedQuantity(plan, i)), 6) + PadLeft(plan.Measures[i].str(), 4) + " " +
          plan.ItemNames[i].str();
  ui::WriteToOutput(text);
}

}  // namespace

bool PlanRollUp(food::PlanRecord& plan, int startDay, PlanPrintout printout) {
  const bool writing = printout != PlanPrintout::None;
  bool changed = false;
  const float rememberedCost = PlanTotals(plan).Basic[slot::Cost];
  int errorItem = 0;
  if (writing) {
    ui::WriteLineToOutput();
    ui::WriteLineToOutput((printout == PlanPrintout::Recipes ? "Listing of all recipes in PLAN: "
                                                             : "PLAN: ") +
                          plan.Name.str() + " ********");
    ui::WriteLineToOutput();
  }
  NutrientTotals planTotals{};
  NutrientTotals dayTotals{};
  bool dayEmpty = true;
  // Item n, a recipe or meal: q servings of the record of these figures.
  auto AddItem = [&](int n, const NutrientTotals& its, float q) {
    // A negative cost is an error marker stored with that recipe or meal. Its nutrients are still
    // added, and the cost is replaced once the last item is done.
    if (errorItem == 0 && its.Basic[slot::Cost] < 0) errorItem = n;
    AddScaled(dayTotals, its, "", q);
    AddScaled(planTotals, its, "", q);
  };

  for (int n = 1; n <= food::PlanLines; ++n) {
    const int i = n - 1;
    if (writing) {
      // changed can already be true here, because an earlier item's conversion value may have been
      // worked out anew.
      if (ui::PollKey("OUTPUT") == ui::Polled::Stop) return changed;
      if (printout == PlanPrintout::Recipes) ui::ShowProgress("Writing Plan Recipes", n, food::PlanLines);
      WriteItemLine(plan, n, startDay);
    }
    const std::string name = plan.ItemNames[i].str();
    if (!name.empty()) {
      const LineKind kind = measures::KindOfLine(plan.Measures[i].view());
      if (kind == LineKind::SubRecipe || kind == LineKind::Meal) {
        const food::FileKind file = measures::FileOfLine(kind);
        const int ref = FindFoodRecord(file, name);
        if (ref == 0) {
          if (writing) ui::WriteToOutput(" - information only");
        } else {
          dayEmpty = false;
          // In a refigure batch a record the batch wrote has its figures
          // kept, and the item needs no read.
          NutrientTotals its;
          float servings = 0;
          // Printing needs the whole record, so the kept figures serve only the other two modes. A
          // quantity of 0 becomes the record's servings.
          if (printout != PlanPrintout::Recipes && StoredFiguresOf(file, ref, its, servings)) {
            const float q = ui::NumberValue(plan.Quantities[i].view());
            AddItem(n, its, q == 0 ? servings : q);
          } else {
            food::RecipeRecord record;
            ReadAsRecipe(file, ref, record);
            const float q = LineServings(plan.Quantities[i].view(), record);
            if (printout == PlanPrintout::Recipes) {
              ui::WriteLineToOutput();
              // Each item starts its own count, so the limit on printed recipes applies to one
              // item, not to the week.
              RollUp.Reset();
              PrintRecipe(record, q, file, SubRecipes::Printed);
              if (n <= food::PlanDayLines)
                ui::WriteToOutput("************* END of " + WeekdayText(food::PlanLineWeekday(n, startDay)) +
                                  " " + std::string(food::MealName(food::PlanLineMeal(n))) +
                                  " **************");
            } else {
              // Stored figures are per serving: at a cost of 1.50 and a quantity of 4, the sums
              // gain 6.00.
              AddItem(n, StoredTotals(record), q);
            }
          }
        }
      } else if (!measures::IsToTasteLine(plan.Quantities[i].view(), plan.Measures[i].view())) {
        const int ref = FindFoodRecord(food::FileKind::Ingredient, name);
        if (ref == 0) {
          if (writing) ui::WriteToOutput(" - information only");
        } else {
          dayEmpty = false;
          food::IngredientRecord ingredient;
          store::ReadRecord(food::IngredientData, ref, &ingredient);
          const NutrientTotals its = IngredientFigures(ref, ingredient);
          const float q = ui::NumberValue(plan.Quantities[i].view());
          const double f =
              measures::LineFactor(ingredient, plan.Measures[i].view(), plan.ConversionTexts[i], changed);
          if (f == 0 && errorItem == 0) errorItem = n;
          // An item with a factor of 0 has set errorItem by now, so the division below never sees
          // a zero. Once an item has failed, later ingredients are left out of the sums. Otherwise
          // a quantity of 2 with a factor of 4 adds half the ingredient's figures.
          if (errorItem == 0) {
            const float amount = static_cast<float>(q / f);
            AddScaled(dayTotals, its, "", amount);
            AddScaled(planTotals, its, "", amount);
          }
        }
      }
    }
    if (writing) ui::WriteLineToOutput();
    // The nutrition of a day after its dinner (the extra items belong to no
    // day).
    if (n % 3 == 0 && n <= food::PlanDayLines && printout == PlanPrintout::List && state::DisplayNutrition &&
        !dayEmpty) {
      FigureCalories(dayTotals);
      ui::WriteLineToOutput("Nutrition for " + WeekdayText(food::PlanLineWeekday(n, startDay)));
      ShowNutrition(dayTotals, Display::BlockOnly);
      dayTotals = NutrientTotals{};
      dayEmpty = true;
    }
  }

  if (printout == PlanPrintout::Recipes) return changed;
  FigureCalories(planTotals);
  // The marker replaces the summed cost, so a partial sum cannot pass for the cost of the plan:
  // item 5 gives -10 - 5 / 100 = -10.05.
  if (errorItem != 0)
    planTotals.Basic[slot::Cost] = static_cast<float>(rollup::PlanItemFailed) - static_cast<float>(errorItem) / 100.0f;
  if (printout == PlanPrintout::List && state::DisplayNutrition) {
    // A week's figures against daily allowances: the percentages are the
    // average day's.
    ui::WriteLineToOutput("Total nutrition for the plan is:");
    ShowNutrition(planTotals, Display::PlanReport);
  }
  StorePlanTotals(plan, planTotals);
  // The marker takes part in the comparison: a plan failing on the same item as before counts as
  // unchanged unless a conversion changed.
  return changed || planTotals.Basic[slot::Cost] != rememberedCost;
}

}  // namespace nutrition
