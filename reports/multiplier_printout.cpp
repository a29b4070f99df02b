// The table-multiplier printout: each line of a recipe, meal or plan with
// the conversion value the roll-up uses for it, for finding the lines whose
// measurement does not convert.
#include <string>

#include "food/file_set.h"
#include "measures/conversion.h"
#include "nutrition/report_text.h"
#include "nutrition/roll_up.h"
#include "reports/listing.h"
#include "state/settings_block.h"
#include "store/data_file.h"
#include "ui/output.h"
#include "ui/screen.h"

namespace reports {

using measures::LineKind;

using nutrition::PadLeft;
using nutrition::PadRight;

namespace {

// The measure decides the branch: sub-recipe, meal and comment lines are answered from their own
// texts, and only what is left is looked up in the ingredient file. The branches append to `text`,
// which is written once at the end, so a line of the record gives one line of output whatever the
// outcome. `plan` changes just the wording for an ingredient that is not found.
void MultiplierLine(const platform::ShortString<5>& quantity, const platform::ShortString<3>& measure,
                    const platform::ShortString<20>& name, const platform::ShortString<4>& conversion,
                    bool plan) {
  std::string text = PadLeft(quantity.str(), 5) + PadRight(measure.str(), 4) + " " + PadRight(name.str(), 25);
  switch (measures::KindOfLine(measure.view())) {
    case LineKind::SubRecipe: text += quantity.str() + " Recipe Servings."; break;
    case LineKind::Meal: text += quantity.str() + " Meals Servings."; break;
    case LineKind::Comment: text += "Multiplier not used on COMMENT."; break;
    default: {
      // Tested before the look-up, so a line without a quantity is not reported as a missing
      // ingredient.
      if (measures::IsToTasteLine(quantity.view(), measure.view())) {
        text += "Multiplier not used without quantity.";
        break;
      }
      const int ref = nutrition::FindFoodRecord(FileKind::Ingredient, name.str());
      // 0 stands for no record of that name and must not reach ReadRecord below.
      if (ref == 0) {
        text += plan ? "ingredient not found (COMMENT)." : "ERROR:" + name.str() + " not in ING. file.";
        break;
      }
      food::IngredientRecord ingredient;
      store::ReadRecord(food::IngredientData, ref, &ingredient);
      // With no measurement on either side there is nothing to convert, so the line ends after its
      // name.
      if (ingredient.Measurement.empty() && measure.empty()) break;
      // The value the figures are made with, as the line keeps it.
      platform::ShortString<4> value = conversion;
      bool changed = false;
      // A factor above 0 means the measures convert. What is printed is `value`, as it stands
      // after the call, not the factor.
      if (measures::LineFactor(ingredient, measure.view(), value, changed) > 0)
        text += PadLeft(value.str(), 4) + measure.str() + " per " + ingredient.Measurement.str();
      else
        text += "ERROR:cannot convert" + measure.str() + " to " + ingredient.Measurement.str();
      break;
    }
  }
  ui::WriteLineToOutput(text);
}

}  // namespace

void PrintLinesWithMultiplier(const food::RecipeRecord& record, FileKind file) {
  ui::WriteLineToOutput();
  ui::WriteLineToOutput((file == FileKind::Meal ? "MEAL: " : "RECIPE: ") + record.Name.str());
  ui::WriteLineToOutput();
  ui::WriteLineToOutput();
  // The first empty name ends a recipe or meal; the lines behind it are not looked at.
  for (int i = 0; i < food::RecipeLines && !record.ItemNames[i].empty(); ++i)
    MultiplierLine(record.Quantities[i], record.Measures[i], record.ItemNames[i], record.ConversionTexts[i],
                   false);
}

void PrintLinesWithMultiplier(const food::PlanRecord& plan) {
  ui::WriteLineToOutput();
  ui::WriteLineToOutput("PLAN: " + plan.Name.str());
  for (int line = 1; line <= food::PlanLines; ++line) {
    if (line == food::PlanDayLines + 1) {
      ui::WriteLineToOutput();
      ui::WriteLineToOutput("Extra Ingredients/Recipes/Meals:");
    } else if (line <= food::PlanDayLines && (line - 1) % 3 == 0) {
      ui::WriteLineToOutput();
      ui::WriteLineToOutput(
          ui::Trim(food::WeekdayName(food::PlanLineWeekday(line, state::Settings.StartDay))) + ":");
    }
    const int i = line - 1;
    // Unlike in a recipe, an empty item is a gap in the plan, and the lines after it still count.
    if (plan.ItemNames[i].empty()) continue;
    MultiplierLine(plan.Quantities[i], plan.Measures[i], plan.ItemNames[i], plan.ConversionTexts[i], true);
  }
}

}  // namespace reports
