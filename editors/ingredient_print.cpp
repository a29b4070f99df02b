// Printing one ingredient: the Print command of the editor and the
// ingredient's printed form, which the listings use as well.
#include <cstdio>
#include <string>

#include "editors/ingredient_editor.h"
#include "editors/ingredient_fields.h"
#include "nutrition/nutrient_block.h"
#include "nutrition/nutrition_display.h"
#include "state/state.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "ui/field.h"
#include "ui/output.h"
#include "ui/screen.h"

namespace editors {

namespace {

// Lays out an ingredient as lines of text and runs the printing of the record on screen.
// PrintIngredientCommand settles the nutrition question, opens the output and calls
// PrintIngredient, then redraws the ingredient screen. PrintIngredient writes to whatever output
// is current, so a caller must have opened one first. The nutrition block comes last and is worked
// out from the record's converted totals.
std::string PadTo(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string RightIn(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace

void PrintIngredient(const food::IngredientRecord& record, nutrition::Display display) {
  ui::WriteLineToOutput();
  char cost[32];
  std::snprintf(cost, sizeof cost, "%6.2f", static_cast<double>(ui::NumberValue(record.Cost.view())));
  std::string line = PadTo(record.Name.str(), 21) + "$" + cost;
  // Both forms take twelve columns, " each" with seven blanks or " per " with a unit padded to
  // seven, so the comments line up from one ingredient to the next.
  if (record.Measurement.empty())
    line += " each       " + record.Comment.str();
  else
    line += " per " + PadTo(record.Measurement.str(), 7) + record.Comment.str();
  ui::WriteLineToOutput(line);
  ui::WriteLineToOutput("  Desc:" + record.Description.str());
  ui::WriteLineToOutput("  Equivalent values; Volume:" + RightIn(record.VolumeQuantity.str(), 5) + " " +
                        record.VolumeMeasure.str() + "  Other:" + RightIn(record.OtherQuantity.str(), 5) +
                        " " + record.OtherMeasure.str());
  nutrition::ConvertedIngredient converted;
  nutrition::IngredientToTotals(record, converted);
  const nutrition::NutrientTotals totals = converted.Totals;
  nutrition::ShowNutrition(totals, display);
}

std::uint8_t PrintIngredientCommand(food::IngredientRecord& record, IngredientMode mode) {
  // Without the question the answer only has to differ from Quit: printing goes ahead and
  // DisplayNutrition keeps its earlier setting.
  char answer = 'N';
  if (state::Settings.NutritionAsk) {
    answer = ui::AskChoice("Display Nutritional Information", ui::Choices::YesNo, "Display Nutrition");
    state::DisplayNutrition = answer == 'Y';
  }
  if (answer != ui::key::Quit && ui::OpenTempOutput()) {
    // The shopping list's printout has the block alone.
    PrintIngredient(record, mode == IngredientMode::ShoppingList ? nutrition::Display::BlockOnly
                                                                  : nutrition::Display::Report);
    ui::OutputDestination("");
  }
  // Redrawn on each path, also after Quit or an output that did not open; the labels go first
  // because the values are written into their gaps.
  DrawIngredientScreen(mode);
  DrawIngredientValues(record, mode);
  return state::Unwinding() ? state::UnwindCode : ui::key::Print;
}

}  // namespace editors
