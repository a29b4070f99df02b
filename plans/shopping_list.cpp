/*
 * Posting and printing meet in two places: the quantity to buy in each ingredient record and the
 * key file Shopping.List. PostPlan opens or creates the list, then sends each plan line to
 * PostRecipe, PostMeal or PostLine; recipes and meals are scaled by servings and broken down until
 * PostAmount updates a record and enters its key. PrintShoppingList then walks the keys in order
 * and reads the quantities back from the records. Problems gather in Shopping.ErrorList on the way
 * down and are written under the list. The list must be open before anything is posted or printed,
 * and nutrition::RollUp.Count must be set to 0 before each top-level recipe.
 */
#include "plans/shopping_list.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "food/file_set.h"
#include "measures/conversion.h"
#include "nutrition/nutrition_display.h"
#include "nutrition/plan_roll_up.h"
#include "nutrition/report_text.h"
#include "nutrition/roll_up.h"
#include "state/state.h"
#include "store/data_file.h"
#include "ui/field.h"
#include "ui/output.h"
#include "ui/screen.h"

namespace plans {

using measures::LineKind;

ShoppingState Shopping;

// Puts the options back to their defaults and lets go of the list file. The quantities to buy in
// the ingredient records are not touched.
void ResetShopping() {
  if (Shopping.List.Data.Handle.IsOpen()) store::CloseKeyFile(Shopping.List);
  Shopping.AddToExisting = true;
  Shopping.SubtractStock = false;
  Shopping.ErrorList.clear();
  Shopping.ListTotals = nutrition::NutrientTotals{};
}

namespace {

using nutrition::FixedNumber;
using nutrition::PadLeft;
using nutrition::PadRight;

// The cut at the capacity can leave the last entry without its '*'; WriteErrors relies on that
// mark to tell a whole entry from a broken one. With 250 characters kept, a 20-character entry
// leaves 5 characters and no '*'.
void AddError(const std::string& entry) {
  Shopping.ErrorList += entry + "*";
  if (Shopping.ErrorList.size() > ErrorListCapacity) Shopping.ErrorList.resize(ErrorListCapacity);
}

void CloseList() {
  if (Shopping.List.Data.Handle.IsOpen()) store::CloseKeyFile(Shopping.List);
}

// Record number 0 means there is no such recipe; the record is then left as it was.
bool ReadRecipe(const std::string& name, food::RecipeRecord& record) {
  const int ref = nutrition::FindFoodRecord(food::FileKind::Recipe, name);
  if (ref == 0) return false;
  store::ReadRecord(food::RecipeData, ref, &record);
  return true;
}

// Adds amount (in the ingredient's own measurement) to ingredient `ref`,
// read into `ingredient`: out of the stock first when asked, the rest to
// buy, and the ingredient entered on the list.
void PostAmount(int ref, food::IngredientRecord& ingredient, float amount) {
  // Written as a negation so that a NaN is turned away along with zero and negative amounts.
  if (!(amount > 0)) return;
  // r is a balance: below zero it is what must be bought, above zero what stays in stock.
  float r = -amount;
  if (Shopping.SubtractStock) {
    // With 5 in stock and 8 needed, r is -3: the stock becomes "0" and 3 are bought. With 10 in
    // stock, r is 2: the stock becomes 2 and nothing goes on the list.
    r = ui::NumberValue(food::InStock(ingredient).view()) - amount;
    food::InStock(ingredient).clear();
    food::InStock(ingredient) = r > 0 ? ui::FormatNumber(r, 4) : std::string("0");
  }
  if (r < 0) {
    std::string key = food::SupplierSectionKey(ingredient);
    int listed = 0;
    // The key tells whether the quantity in the record belongs to this list. If it is listed, the
    // amount is added; if not, the quantity is left over from some earlier use and is overwritten.
    // The key is then built again from the record, so the entry does not depend on what the search
    // left in the variable.
    if (store::ExactSearch(Shopping.List, listed, key)) {
      ingredient.ShoppingQuantity += -r;
    } else {
      ingredient.ShoppingQuantity = -r;
      key = food::SupplierSectionKey(ingredient);
      store::InsertKey(Shopping.List, ref, key);
    }
  }
  // Written even when nothing is bought, because the stock may have changed.
  store::WriteRecord(food::IngredientData, ref, &ingredient);
}

// What posting an ingredient line or item found.
enum class Posted { Done, NotFound, NoConversion };

// Posts `times` x quantity of a line in its measurement: the amount in the
// ingredient's own measurement is worked out with the factor every figure
// uses (the line's stored text is not changed here).  A "to taste" line
// posts nothing and needs nothing.
Posted PostLine(const platform::ShortString<5>& quantity, const platform::ShortString<3>& measure,
                const platform::ShortString<20>& name, const platform::ShortString<4>& conversion, float times) {
  if (measures::IsToTasteLine(quantity.view(), measure.view())) return Posted::Done;
  const int ref = nutrition::FindFoodRecord(food::FileKind::Ingredient, name.str());
  if (ref == 0) return Posted::NotFound;
  food::IngredientRecord ingredient;
  // The record is read afresh for each line and written back by PostAmount, so an ingredient that
  // occurs in several recipes builds on the sums already posted.
  store::ReadRecord(food::IngredientData, ref, &ingredient);
  platform::ShortString<4> text = conversion;
  bool changed = false;
  const double c = measures::LineFactor(ingredient, measure.view(), text, changed);
  // A factor of 0 means no conversion was found, and it must be caught before the division below.
  // The factor counts line measures in one of the ingredient's own: 2 times a quantity of 3 with
  // factor 4 posts 1.5.
  if (c == 0) return Posted::NoConversion;
  PostAmount(ref, ingredient, static_cast<float>(times * ui::NumberValue(quantity.view()) / c));
  return Posted::Done;
}

// Turns the outcome of PostLine into an entry of the error list that names the recipe or meal the
// line stands in; posting goes on with the next line.
void PostIngredientLine(const food::RecipeRecord& record, int i, float f) {
  const std::string name = record.ItemNames[i].str();
  switch (PostLine(record.Quantities[i], record.Measures[i], record.ItemNames[i], record.ConversionTexts[i], f)) {
    case Posted::NoConversion:
      AddError("Ingredient " + name + " cannot find conversion value for " + record.Measures[i].str() + " in " +
               record.Name.str());
      break;
    case Posted::NotFound: AddError("Ingredient " + name + " not found in " + record.Name.str()); break;
    case Posted::Done: break;
  }
}

// The quantity a line of the list shows: what is bought whole (EA, CAN ...)
// rounded up to whole pieces; a difference of rounding in the sums (3 x 1/3)
// is no piece more.
float ShownQuantity(const food::IngredientRecord& ingredient) {
  const float q = ingredient.ShoppingQuantity;
  if (!(q > 0) || !measures::IsCountedWhole(ingredient.Measurement.view())) return q;
  // A sum of 1.0001 gives ceil(0.9991), so 1 piece, while 2.2 gives 3. The lower bound of 1 keeps
  // a tiny amount such as 0.0005 from showing as 0.
  return std::max(1.0f, std::ceil(q - 0.001f));
}

// Writes one line of the list: quantity, measurement, name, unit price and
// comment.
void WriteListLine(const food::IngredientRecord& ingredient) {
  std::string quantity = ui::Trim(ui::FormatNumber(ShownQuantity(ingredient), 5));
  if (quantity.empty()) quantity = ".0001";
  const std::string measure = ingredient.Measurement.str();
  std::string name = ingredient.Name.str();
  name = PadRight(name + " ", 21);
  std::string text = "    " + PadLeft(quantity, 5) + PadLeft(measure, 4) + " " + name + "@" +
                     FixedNumber(ui::NumberValue(ingredient.Cost.view()), 6, 2);
  // "/ea. " is five characters, as wide as the slash and padded measure of the other branch, so
  // the comments stay in one column.
  if (ui::Trim(measure).empty()) {
    text += "/ea. ";
  } else {
    text += '/';
    text += PadRight(measure + " ", 4);
  }
  text += ingredient.Comment.str();
  ui::WriteLineToOutput(text);
}

void WriteErrors() {
  std::string list = Shopping.ErrorList;
  // Everything after the last '*' is an entry AddError cut short, and it is dropped. If no whole
  // entry is left, the heading is not written either.
  const std::size_t last = list.rfind('*');
  list = last == std::string::npos ? "" : list.substr(0, last + 1);
  if (list.empty()) return;
  ui::WriteLineToOutput("** Figured cost and nutrition may be inaccurate. **");
  ui::WriteLineToOutput("The following errors occured in one or more of the desired recipes/meals.");
  std::size_t from = 0;
  for (std::size_t at = list.find('*'); at != std::string::npos; at = list.find('*', from)) {
    ui::WriteLineToOutput(" * " + list.substr(from, at - from) + ".");
    from = at + 1;
  }
  ui::WriteLineToOutput();
}

}  // namespace

// Calls itself for sub-recipes, each level with its own record. Count goes up for each recipe
// entered and is not lowered on return, so it limits the recipes under one item, not the depth;
// this is also what ends recipes that contain each other.
void PostRecipe(const food::RecipeRecord& recipe, float x) {
  ++nutrition::RollUp.Count;
  if (nutrition::RollUp.Count > nutrition::MaxRecipeRollUps ||
      nutrition::StoredTotals(recipe).Basic[nutrition::slot::Cost] < 0) {
    AddError("Error on recipe " + recipe.Name.str());
    return;
  }
  const float s = nutrition::CountedServings(recipe);
  if (x == 0) x = s;
  // f scales each line: 2 servings of a recipe that makes 4 give 0.5, so half of each quantity is
  // posted.
  const float f = x / s;
  // The first empty name ends the recipe, unlike the plan, where empty lines may stand between
  // items.
  for (int i = 0; i < food::RecipeLines && !recipe.ItemNames[i].empty(); ++i) {
    const LineKind kind = measures::KindOfLine(recipe.Measures[i].view());
    if (kind == LineKind::SubRecipe) {
      const std::string name = recipe.ItemNames[i].str();
      food::RecipeRecord sub;
      if (!ReadRecipe(name, sub)) {
        AddError("Recipe " + name + " not found in " + recipe.Name.str());
        continue;
      }
      // The share carries down: with f at 0.5, a line worth 4 servings of the sub-recipe posts 2
      // of them.
      PostRecipe(sub, f * nutrition::LineServings(recipe.Quantities[i].view(), sub));
    } else if (kind == LineKind::Ingredient) {
      PostIngredientLine(recipe, i, f);
    }
  }
}

// The meal is read into the shape of a recipe, so its lines are scaled as in PostRecipe. A meal
// that is not found posts nothing and leaves no error entry.
void PostMeal(const std::string& name, float x) {
  const int ref = nutrition::FindFoodRecord(food::FileKind::Meal, name);
  if (ref == 0) return;
  food::RecipeRecord meal;
  nutrition::ReadMealAsRecipe(ref, meal);
  const float s = nutrition::CountedServings(meal);
  if (x == 0) x = s;
  const float f = x / s;
  for (int i = 0; i < food::RecipeLines && !meal.ItemNames[i].empty(); ++i) {
    const LineKind kind = measures::KindOfLine(meal.Measures[i].view());
    if (kind == LineKind::SubRecipe) {
      const std::string recipeName = meal.ItemNames[i].str();
      food::RecipeRecord recipe;
      if (!ReadRecipe(recipeName, recipe)) {
        AddError("Recipe " + recipeName + " not found in " + meal.Name.str());
        continue;
      }
      // Each recipe of the meal gets the full roll-up limit for itself.
      nutrition::RollUp.Count = 0;
      PostRecipe(recipe, f * nutrition::LineServings(meal.Quantities[i].view(), recipe));
    } else if (kind == LineKind::Ingredient) {
      PostIngredientLine(meal, i, f);
    }
  }
}

bool PrintShoppingList() {
  ui::WriteLineToOutput();
  ui::WriteLineToOutput("Following is the Shopping list. ****************************");
  ui::WriteLineToOutput();
  std::string supplier, section;
  Shopping.ListTotals = nutrition::NutrientTotals{};

  // A first pass over the keys finds the total for the progress display; the position must be
  // reset before each pass.
  long count = 0;
  store::ResetKeyPosition(Shopping.List);
  for (;;) {
    int ref = 0;
    std::string key;
    if (!store::NextEntry(Shopping.List, ref, key)) break;
    ++count;
  }
  store::ResetKeyPosition(Shopping.List);
  for (long k = 1;; ++k) {
    int ref = 0;
    std::string key;
    if (!store::NextEntry(Shopping.List, ref, key)) break;
    ui::ShowProgress("Writing Shopping List", k, count);
    food::IngredientRecord ingredient;
    store::ReadRecord(food::IngredientData, ref, &ingredient);
    // An entry with nothing to buy stays in the key file but gets no line, no heading and no share
    // in the totals.
    if (ingredient.ShoppingQuantity != 0) {
      nutrition::ConvertedIngredient converted;
      nutrition::IngredientToTotals(ingredient, converted);
      // The keys come sorted by supplier and section, so comparing with the last heading, letter
      // case aside, is enough to start a new group.
      if (ui::UpperCase(ingredient.Supplier.str()) != supplier) {
        ui::WriteLineToOutput();
        ui::WriteLineToOutput();
        ui::WriteLineToOutput(ingredient.Supplier.str() + " ***********************");
        supplier = ui::UpperCase(ingredient.Supplier.str());
        // Forgetting the section makes its heading appear again when the next supplier begins with
        // a section of the same name.
        section.clear();
      }
      if (ui::UpperCase(ingredient.Section.str()) != section) {
        ui::WriteLineToOutput();
        ui::WriteLineToOutput("  " + ingredient.Section.str());
        section = ui::UpperCase(ingredient.Section.str());
      }
      WriteListLine(ingredient);
      // The totals take the quantity as posted, not the whole pieces the line shows.
      nutrition::AddScaled(Shopping.ListTotals, converted.Totals, "", ingredient.ShoppingQuantity);
    }
    // Stopping here leaves out the errors, the total cost and the nutrition.
    if (ui::PollKey("OUTPUT") == ui::Polled::Stop) return false;
  }

  ui::WriteLineToOutput();
  WriteErrors();
  ui::WriteLineToOutput("The total estimated cost for the above shopping list is $" +
                        FixedNumber(Shopping.ListTotals.Basic[nutrition::slot::Cost], 7, 2));
  ui::WriteLineToOutput();
  nutrition::FigureCalories(Shopping.ListTotals);
  if (state::DisplayNutrition && Shopping.SubtractStock) {
    ui::WriteLineToOutput();
    ui::WriteLineToOutput(" TOTAL NUTRITION OF LIST NOT SHOWN ***********************");
    ui::WriteLineToOutput("       Reason: Items in stock not included in list or nutrition.");
  } else {
    nutrition::ShowNutrition(Shopping.ListTotals, nutrition::Display::PlanReport);
  }
  return true;
}

void PostPlan(ListRun run) {
  const bool reprint = run == ListRun::PrintOnly;
  Shopping.ErrorList.clear();
  CloseList();
  bool listOpen = false;
  if (Shopping.AddToExisting || reprint)
    listOpen = store::OpenKeyFile(Shopping.List, food::ShoppingListFile, food::ShoppingListKeyLength, false);
  // A new list is made when one is asked for or when the old one cannot be opened. A reprint never
  // creates one: without a list file it ends with nothing printed.
  if ((!Shopping.AddToExisting || !listOpen) && !reprint) {
    CloseList();
    listOpen = store::CreateKeyFile(Shopping.List, food::ShoppingListFile, food::ShoppingListKeyLength, false);
  }
  if (!listOpen) return;

  const food::PlanRecord& plan = nutrition::CurrentPlan;
  for (int n = 1; n <= food::PlanLines && !reprint; ++n) {
    const int i = n - 1;
    if (plan.ItemNames[i].empty()) continue;
    // A stop between entries does not undo those already posted; their quantities and keys stay,
    // and nothing is printed.
    if (ui::PollKey("OUTPUT") == ui::Polled::Stop) {
      CloseList();
      food::ReopenFiles(food::FileKind::Ingredient);
      return;
    }
    ui::ShowProgress("Posting Plan Entries", n, food::PlanLines);
    nutrition::RollUp.Count = 0;
    // A quantity of 0 on a recipe or meal line means all its servings.
    const float q = ui::NumberValue(plan.Quantities[i].view());
    const std::string name = plan.ItemNames[i].str();
    switch (measures::KindOfLine(plan.Measures[i].view())) {
      case LineKind::SubRecipe: {
        food::RecipeRecord recipe;
        if (ReadRecipe(name, recipe)) PostRecipe(recipe, q);
        break;
      }
      case LineKind::Meal:
        PostMeal(name, q);
        break;
      // Any other kind of line is tried as an ingredient, with its own quantity taken once.
      default:
        // An item whose ingredient is missing is left out without a word.
        if (PostLine(plan.Quantities[i], plan.Measures[i], plan.ItemNames[i], plan.ConversionTexts[i], 1) ==
            Posted::NoConversion)
          AddError("Ingredient " + name + " cannot find conversion for " + plan.Measures[i].str());
        break;
    }
  }
  // The quantities to buy reach the disk before the list is printed.
  if (!reprint) food::ReopenFiles(food::FileKind::Ingredient);
  // The result is not needed, since the list is closed whether or not printing was stopped.
  PrintShoppingList();
  CloseList();
}

}  // namespace plans
