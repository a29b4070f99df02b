// The shopping list: the current plan posted item by item, down through its
// recipes, sub-recipes and meals, to amounts of ingredients in each
// ingredient's own measurement.  Each amount is added to the ingredient's
// quantity to buy (optionally after taking it out of the stock on hand) and
// the ingredient is entered in SHOPLIST.KEY, which orders the list by
// supplier, store section and name.  The list is then printed with its
// prices, the total estimated cost, the problems met on the way and the
// nutrition of everything bought.
//
// SHOPLIST.KEY holds no quantities: an entry is the ingredient's
// supplier-section key and its record number in INGRED.DAT; the quantity to
// buy is the ingredient record's own.  The food files must be open.
#pragma once

#include <string>

#include "food/records.h"
#include "nutrition/nutrient_block.h"
#include "store/key_file.h"

namespace plans {

// The longest error list kept; the entries after it are lost whole.
constexpr std::size_t ErrorListCapacity = 255;
struct ShoppingState {
  // Add this posting to the list as it stands, else start a new list.
  bool AddToExisting = true;
  // Take what is needed out of the stock on hand first.
  bool SubtractStock = false;
  // The problems met while posting, each entry ended by '*'.
  std::string ErrorList;
  // The nutrition and cost of everything on the printed list.
  nutrition::NutrientTotals ListTotals{};
  store::KeyFile List{};
};
extern ShoppingState Shopping;
void ResetShopping();

// Posts the current plan into SHOPLIST.KEY (or, printing only, nothing) and
// prints the list to the report output the caller has opened.
enum class ListRun { PostAndPrint, PrintOnly };
void PostPlan(ListRun run);
// The posting steps: servings of a recipe (0 = all of them), of a meal by its
// name.
void PostRecipe(const food::RecipeRecord& recipe, float servings);
void PostMeal(const std::string& name, float servings);
// Writes the list as SHOPLIST.KEY holds it, the error list, the total cost
// and the nutrition of the list.  False when Esc stopped it.
bool PrintShoppingList();

}  // namespace plans
