// The ingredient lines of a MealMaster recipe, for the reader of the form
// (mealmaster_import.cpp): each line in one or two columns, a column found
// by its fields rather than by one fixed place, continuation lines and
// headings in either column, and the lines put in column order.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace maintenance {

// One ingredient as written: the quantity field and the text as
// characters, the unit code (blank for none).
struct MealMasterItem {
  std::u32string Quantity;
  std::string Unit;
  std::u32string Text;
};

// Reads the ingredient lines from lines[from] on (tabs already turned into
// blanks, trailing blanks gone) up to the first line that is in no
// ingredient form, and returns its index.  Ingredients are in column order:
// the left column top to bottom, then the right, block by block (a blank
// line or a heading across the line ends a block).  A continuation line
// (blank quantity and unit, text beginning with '-') continues the last
// ingredient of its own column; one that has nothing to continue is left
// out and said in notes.  Headings are not ingredients.
std::size_t ReadIngredientLines(const std::vector<std::u32string>& lines, std::size_t from,
                                std::vector<MealMasterItem>& items, std::vector<std::string>& notes);

}  // namespace maintenance
