// Import of plain-text recipes into the recipe file: "Import ASCII Recipe
// File" on the recipe file's menu sets the pending import and names the text
// file (Settings.ImportFileName); the record loop then runs ImportRecipes.
// A MealMaster file is read in its own form; any other text through the
// layout file IMPORT.RCP of the program directory.  Each recipe is shown
// and asked for (until the user says to add the rest), refused when its
// name is blank or already in the file, added through the recipe file's
// add step, and given a line in the report.
#pragma once

#include <string>

#include "food/file_table.h"
#include "food/records.h"
#include "maintenance/import_text.h"

namespace maintenance {

// What the import uses of the recipe editor (plugged in by the shell).
struct ImportHooks {
  // The recipe file's add step without the reopen of the recipe files:
  // record number, keys, cost and nutrition.  The import reopens them (which
  // puts what was added on the disk) every ImportBatch recipes and at the
  // end.
  void (*AddRecipe)(food::RecipeRecord& record, food::FileKind file);
  // The recipe screen: its frame and labels, and the fields.
  void (*DrawRecipeLabels)(food::FileKind file);
  void (*DrawRecipeFields)(const food::RecipeRecord& record, food::FileKind file);
  // Whether the name is taken by another recipe (asked quietly).
  bool (*NameInUse)(const std::string& name);
};
extern ImportHooks ImportUses;

// The recipes added between two reopens of the recipe files: a kill or a
// power cut in the middle of an import loses at most these (tavcheck and
// the key rebuild find the files as after any cut).
constexpr long ImportBatch = 250;

// The run of one import.
struct ImportState {
  long Read = 0;
  long Added = 0;
  bool Confirm = true;
};
extern ImportState Import;
void ResetImport();

// The job of the pending import; `record` is the loop's recipe buffer.
void ImportRecipes(food::RecipeRecord& record);
// Adds one read recipe (number recordCount of the text) or writes why not.
void AddImportedRecipe(food::RecipeRecord& record, long recordCount);

}  // namespace maintenance
