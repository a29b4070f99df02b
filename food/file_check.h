// The integrity check of a directory's food and reminder files, for tavcheck
// and for the start after an unclean end: every data file and key file of
// the table that is there, each key file against its data file, and the
// shopping list SHOPLIST.KEY against the ingredients.
#pragma once

#include <string>
#include <vector>

#include "food/file_table.h"
#include "store/check.h"

namespace food {

// One file that was there and was checked.
struct CheckedFile {
  const char* Name;   // its DOS name (INGRED.DAT, ..., SHOPLIST.KEY)
  FileKind Kind;      // the kind it belongs to (ShoppingList for SHOPLIST.KEY)
  std::vector<store::CheckProblem> Problems;  // none when it is sound
};

// Checks the files found in `directory` (ingredient files in
// `ingredientDirectory`, which may be the same; both host or DOS names, ""
// or "." for the current directory).  Anything of an expected name counts:
// a directory, a FIFO or a link that leads nowhere is a file the program
// cannot open, and so a problem.  Nothing is ever waited on.
std::vector<CheckedFile> CheckFiles(const std::string& directory, const std::string& ingredientDirectory);

}  // namespace food
