// Whether a recipe, meal or plan uses an ingredient, looking through its
// sub-recipes and meals as well.
#pragma once

#include <string>

#include "food/records.h"
#include "platform/short_string.h"

namespace reports {

// True when one of the lines (up to the first empty name, `count` at most)
// names an ingredient of the ingredient file whose upper-cased name holds
// `text`, directly or inside a sub-recipe or meal it names.  Sub-recipes
// count against the roll-up count (at most ten); a meal starts the count
// again.  After each sub-recipe the recipe key file is put back on
// ownerName, so that a walk of that file can go on.
bool ContainsIngredient(const std::string& text, const platform::ShortString<3>* measures,
                        const platform::ShortString<20>* names, int count, const std::string& ownerName);

// The same for a recipe or meal in recipe form, from a fresh count.
bool RecipeContainsIngredient(const std::string& text, const food::RecipeRecord& record);

}  // namespace reports
