// The printout of a recipe or meal for a number of servings: the heading
// with the servings and total cost (or the servings it was scaled to), the
// lines in two columns with their quantities scaled, the nutrition block per
// serving, the directions or the comment, and on request every sub-recipe
// the lines name, printed the same way for the amount used.  It writes to
// the current report output.
#pragma once

#include <string>

#include "food/file_table.h"
#include "food/records.h"
#include "platform/short_string.h"

namespace nutrition {

// Rows of the two-column list of lines (line i left, line i + 10 right).
constexpr int PrintoutRows = 10;

// Writes the record (of the recipe or the meal file) for `servings`
// servings (0: as stored), and the sub-recipes its lines name after it when
// they are to be printed, at most MaxRecipeRollUps recipes from one
// top-level call (the caller resets RollUp first).
enum class SubRecipes { Omitted, Printed };
void PrintRecipe(const food::RecipeRecord& record, float servings, food::FileKind file,
                 SubRecipes subRecipes);

// The value of a line's quantity; 0 or nothing on a sub-recipe or meal line
// stands for all servings of the record named (CountedServings; 0 when it is
// not there).
float LineQuantity(const std::string& quantity, const std::string& measurement, const std::string& name);
// The same for line i (1 to 20) of a record.
float LineQuantity(const food::RecipeRecord& record, int line);

// "Directions:", the directions up to the last line that is not empty, and
// an empty line.
void PrintDirections(const platform::ShortString<76> (&directions)[food::DirectionLines]);

}  // namespace nutrition
