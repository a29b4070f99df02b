// The recipe and meal editor: one screen for both files.  A recipe has a
// name, a cuisine, servings, up to 20 lines (quantity, measurement,
// ingredient or sub-recipe name, and the stored conversion value) and 16
// lines of directions; a meal has a category instead of the cuisine and one
// comment line instead of the directions.  Meals are edited in recipe form.
//
// Fields of the screen: 1 name, 2 cuisine or category, 3 servings, 4 the
// lines (line 1-20, column 1 quantity, 2 measurement, 3 name), 5 the
// directions (recipes) or the comment (meals).  The field, line and column
// are kept in the settings block per file.
//
// Besides the fields the editor carries out the commands that concern the
// record on screen: print, nutrition display, field nutrition, the printout
// with conversion values, multiply, copy another record, the MealMaster
// export of a recipe with its sub-recipes, mouse clicks; and
// Alt-A on a line naming a record that is not there, which opens the add
// screen of that file with the name filled in.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "editors/record_loop.h"
#include "food/records.h"
#include "platform/short_string.h"
#include "ui/field.h"

namespace editors {

// Field numbers of the recipe screen.
namespace recipefield {
constexpr int Name = 1, Cuisine = 2, Servings = 3, Lines = 4, Directions = 5;
}
// Columns of a line in field 4.
namespace linecolumn {
constexpr int Quantity = 1, Measure = 2, Name = 3;
}

// The directions while they are edited: 16 texts of up to 76 characters,
// the cursor (line 1-16, column 1-77) and the line F3 took away last.
constexpr int DirectionWidth = 76;
struct DirectionText {
  std::array<std::string, food::DirectionLines> Lines;
  int Line = 1;
  int Column = 1;
  std::string Undo;
};

// The editor's state besides the settings block.
struct RecipeEditorState {
  // The file being edited: recipes or meals.
  food::FileKind File = food::FileKind::Recipe;
  // The undo line of the directions (kept while the program runs).
  std::string UndoLine;
  // A recipe import fills the lines without a screen: BlankLine does not
  // redraw them.
  bool Importing = false;
};
extern RecipeEditorState RecipeEditor;
void ResetRecipeEditor();
// The remembered field, line and column of the file being edited (three
// integers of the settings block, which is packed: read and written by
// value).
enum RecipePlace { PlaceField = 0, PlaceLine = 1, PlaceColumn = 2 };
int RecipePosition(RecipePlace place);
void SetRecipePosition(RecipePlace place, int value);

// Plugged in by the shell: the printout of every line with its conversion
// value (from the listings).
struct RecipeEditorHooks {
  void (*PrintLinesWithMultiplier)(const food::RecipeRecord& record, food::FileKind file);
  // The MealMaster export of a recipe with its sub-recipes (Alt-W).
  void (*ExportMealMaster)(const food::RecipeRecord& record);
};
extern RecipeEditorHooks RecipeHooks;

// file: recipes or meals; an empty oldName starts a new record (all zero bytes,
// every conversion value "-1"; with the state letter 'a' the name handed over
// by Alt-A is filled in).  The fields end on exitKeys; enteredWith is the
// key that led to the record (RecordEditor::Edit).  Returns the command the
// editor ended with and whether the record changed.
ui::EditEnd EditRecipe(food::RecipeRecord& record, food::FileKind file, std::string& oldName,
                       const ui::KeySet& exitKeys, std::uint8_t enteredWith = 0);
// The store steps: refigure the totals, then add or write back the record
// and its name key.
void AddRecipe(food::RecipeRecord& record, food::FileKind file);
// The add step without the reopen of the file's group and the message: a
// job that adds many records (the import) reopens the files itself, every
// few hundred records and at the end.
void AddRecipeUnflushed(food::RecipeRecord& record, food::FileKind file);
void UpdateRecipe(food::RecipeRecord& record, food::FileKind file, int& recordNumber, std::string& oldName);

// True when a recipe of that name is in the recipe file (asked quietly: no
// question, no message about it; the recipe import).
bool RecipeNameInUse(const std::string& name);

// The file's frame and fixed texts, and the record's fields.
void DrawRecipeLabels(food::FileKind file);
void DrawRecipeFields(const food::RecipeRecord& record, food::FileKind file);
// The lines alone (rows 11-20).
void DrawRecipeLines(const food::RecipeRecord& record);

// Multiply Record Quantities: asks the factor, multiplies the servings and
// every line up to the first without a quantity, each in the next larger or
// smaller standard measurement where it fits.  Returns key::Multiply (or
// the unwind code); sets changed when it multiplied.
std::uint8_t MultiplyRecipe(food::RecipeRecord& record, food::FileKind file, bool& changed);

// Field 4, entered with the key enteredWith (a click picks the line and
// column, Shift-Tab and Up start on the last line, Enter on the first); the
// fields end on exitKeys and what the line conversions add to them.
// Returns the key or command that left the lines; sets changed when a line
// changed.
std::uint8_t EditRecipeLines(food::RecipeRecord& record, const ui::KeySet& exitKeys,
                             std::uint8_t enteredWith, bool& changed);
// The clearing of line n (1-20) after its quantity or name was emptied by a
// field that ended with endedWith: just this one (the lines below move up)
// or, answered 'A', all from n on.  True when the question was asked; sets
// changed when a line was cleared.
bool BlankLine(food::RecipeRecord& record, int n, std::uint8_t endedWith, bool& changed);
// Field 5 of recipes: returns key::NextField, or the unwind code; sets
// changed when the text changed.
std::uint8_t EditDirections(platform::ShortString<76> (&directions)[food::DirectionLines], bool& changed);

// The text steps of the direction editor (cursor as in DirectionText).
// A character typed at the cursor, with word wrap; false (and the text as
// it was) when the text is full and the character would push some of it off
// the last line.
bool TypeDirectionCharacter(DirectionText& text, char c);
// Del: the character under the cursor, or at the end of a line the next line
// joined to it.  Backspace: the character before the cursor, or at column 1
// this line joined to the one above.
void DeleteDirectionCharacter(DirectionText& text);
void RubOutDirectionCharacter(DirectionText& text);
// F3, Shift-F3, Ins (the line split at the cursor), Ctrl-U.
void DeleteDirectionLine(DirectionText& text);
void UndeleteDirectionLine(DirectionText& text);
void SplitDirectionLine(DirectionText& text);
void ClearDirectionLineRight(DirectionText& text);

// The record loop's steps of the recipe and the meal file and the picker's
// Quick Look of a record of either; the shell plugs them in.
extern const RecordEditor RecipeEditorSteps;
extern const RecordEditor MealEditorSteps;
void DrawRecipeQuickLook(food::FileKind file, int recordNumber);

}  // namespace editors
