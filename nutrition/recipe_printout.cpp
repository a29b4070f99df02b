/*
 * Writes one recipe or meal as text and then goes down, by recursion, into the recipes its lines
 * name. The nutrition and cost come from the figures stored with the record; nothing is summed
 * here. One factor, the wanted servings over the record's own, scales the listed quantities and is
 * passed on to the sub-recipes. RollUp.Count is shared by the whole recursion and limits it, so a
 * caller has to reset it before a top-level call.
 */
#include "nutrition/recipe_printout.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "food/file_set.h"
#include "measures/conversion.h"
#include "nutrition/nutrition_display.h"
#include "nutrition/report_text.h"
#include "nutrition/roll_up.h"
#include "store/data_file.h"
#include "ui/field.h"
#include "ui/output.h"
#include "ui/screen.h"

namespace nutrition {

using measures::LineKind;

namespace {

// One cell of the list: the scaled quantity in 5 columns, the measurement in
// 4, a space and the name.
std::string Cell(const food::RecipeRecord& record, int line, float factor) {
  const int i = line - 1;
  return PadLeft(ui::FormatNumber(LineQuantity(record, line) * factor, 5), 5) +
         PadRight(record.Measures[i].str(), 4) + " " + record.ItemNames[i].str();
}

}  // namespace

float LineQuantity(const std::string& quantity, const std::string& measurement, const std::string& name) {
  const LineKind kind = measures::KindOfLine(measurement);
  // A quantity that is given settles the matter before any file is searched.
  if (ui::NumberValue(quantity) != 0 || (kind != LineKind::SubRecipe && kind != LineKind::Meal))
    return ui::NumberValue(quantity);
  const food::FileKind file = measures::FileOfLine(kind);
  const int ref = FindFoodRecord(file, name);
  if (ref == 0) return 0;
  food::RecipeRecord named;
  ReadAsRecipe(file, ref, named);
  return CountedServings(named);
}

float LineQuantity(const food::RecipeRecord& record, int line) {
  const int i = line - 1;
  return LineQuantity(record.Quantities[i].str(), record.Measures[i].str(), record.ItemNames[i].str());
}

void PrintDirections(const platform::ShortString<76> (&directions)[food::DirectionLines]) {
  ui::WriteLineToOutput("Directions:");
  int last = food::DirectionLines;
  while (last > 0 && directions[last - 1].empty()) --last;
  for (int i = 0; i < last; ++i) ui::WriteLineToOutput(directions[i].view());
  ui::WriteLineToOutput();
}

void PrintRecipe(const food::RecipeRecord& record, float servings, food::FileKind file,
                 SubRecipes subRecipes) {
  const bool withSubs = subRecipes == SubRecipes::Printed;
  if (file == food::FileKind::Recipe && withSubs) {
    ++RollUp.Count;
    // The count stays raised for a recipe turned away, so later ones are turned away too until it
    // is reset; this also ends a recipe that names itself.
    if (RollUp.Count > MaxRecipeRollUps) {
      ui::WriteLineToOutput("More than 10 recipes used. " + record.Name.str() + " not listed.");
      return;
    }
  }
  const float s = CountedServings(record);

  ui::WriteLineToOutput();
  ui::WriteLineToOutput();
  if (withSubs && RollUp.Count > 1) ui::WriteToOutput("***** Sub-recipe of: ");
  ui::WriteLineToOutput(record.Name.str() + "    " + record.Cuisine.str());
  // Per serving, so the total cost multiplies by s: 4 servings at 1.25 make 5.00.
  const NutrientTotals totals = StoredTotals(record);
  const float cost = totals.Basic[slot::Cost];
  if (servings == 0 || servings / s == 1) {
    // A cost that carries the error marker is no cost.
    ui::WriteLineToOutput("      Serves:" + record.Servings.str() +
                          (cost < 0 ? std::string("  Total Cost not figured")
                                    : "  Total Cost $" + FixedNumber(s * cost, 6, 2)));
  } else {
    ui::WriteLineToOutput("      Quantity adjusted for " + FixedNumber(servings, 6, 1) + " servings.");
  }
  ui::WriteLineToOutput();

  // 6 servings of a recipe for 4 give 1.5, so a quantity of 2 is listed as 3.
  const float f = servings == 0 ? 1 : servings / s;
  for (int row = 1; row <= PrintoutRows && !record.ItemNames[row - 1].empty(); ++row) {
    std::string text = Cell(record, row, f);
    const int right = row + PrintoutRows;
    if (!record.ItemNames[right - 1].empty()) text = PadRight(text, 5 + 4 + 1 + 25) + Cell(record, right, f);
    ui::WriteLineToOutput(text);
  }
  ShowNutrition(totals, Display::Report);
  ui::WriteLineToOutput();

  if (file == food::FileKind::Recipe) {
    PrintDirections(record.Directions);
  } else if (!food::MealComment(record).empty()) {
    ui::WriteLineToOutput("Comment:");
    ui::WriteLineToOutput(food::MealComment(record).view());
  }

  if (!withSubs) return;
  for (int i = 0; i < food::RecipeLines && !record.ItemNames[i].empty(); ++i) {
    if (measures::KindOfLine(record.Measures[i].view()) != LineKind::SubRecipe) continue;
    const std::string name = record.ItemNames[i].str();
    const int ref = FindFoodRecord(food::FileKind::Recipe, name);
    if (ref == 0) {
      ui::WriteLineToOutput("Recipe " + name + " not found in recipe file.");
      continue;
    }
    // In servings of the sub-recipe and not yet scaled: 2 on the line and a factor of 1.5 print it
    // for 3 servings.
    const float q = LineQuantity(record, i + 1);
    food::RecipeRecord sub;
    store::ReadRecord(food::RecipeData, ref, &sub);
    // Each recipe of a meal gets the full limit for itself, and is headed as a recipe of its own,
    // not as a sub-recipe.
    if (file == food::FileKind::Meal) RollUp.Count = 0;
    PrintRecipe(sub, f * q, food::FileKind::Recipe, subRecipes);
  }
}

}  // namespace nutrition
