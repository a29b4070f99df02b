// The MealMaster export of the recipe editor (Alt-W): the recipe on the
// screen, with every sub-recipe it uses, written through the template
// MEALMAST.RCP of the program directory into a file the user names, so
// that whoever imports it gets the sauce too.  The file is a file for other
// programs: the program's own bytes (CP437) with CR LF line ends, as
// MealMaster files are written, in every locale.
#pragma once

#include <string>
#include <vector>

#include "food/records.h"
#include "platform/files.h"

namespace reports {

inline constexpr const char* MealMasterTemplate = "MEALMAST.RCP";

// What an export of `record` writes: every sub-recipe it uses, found in the
// recipe file by name (the sub-recipes of a sub-recipe before it), each
// once, then the record itself.  `missing` gets the names of sub-recipes
// the file does not have, each once.  Needs the recipe files open.
std::vector<food::RecipeRecord> RecipesToExport(const food::RecipeRecord& record, std::vector<std::string>& missing);

// Writes the recipes through the loaded template into the open target,
// line by line without the blanks the fields leave at the end; false when
// the report file TAV.TMP they go through could not be written (said
// already) or the target could not (the I/O result left for CheckIO).
bool WriteMealMasterRecipes(const std::vector<food::RecipeRecord>& recipes, platform::TextFile& target);

// The editor's command: loads the template, asks for the file and writes;
// what it wrote is left in the pending message (for the screen the editor
// draws again), why not is said at once.
void ExportMealMaster(const food::RecipeRecord& record);

}  // namespace reports
