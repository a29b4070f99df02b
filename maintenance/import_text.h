// The text readers of the recipe import, without a screen: the layout file
// IMPORT.RCP and the fixed-column recipe blocks it describes, and the
// MealMaster exchange form.  Each takes the bytes of a file (or its lines)
// and gives recipe records in their stored form, with the notes the import
// report carries for each; the import job (import.h) shows, asks and adds
// them.  A harness can drive every reader from a buffer or a path.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "food/records.h"

namespace maintenance {

// Line lengths the readers keep: a layout line, a line of a fixed-column
// recipe text (the rest of a longer line is skipped).
constexpr std::size_t LayoutLineLength = 80;
constexpr std::size_t RecipeTextLineLength = 132;
// A recipe block holds at most this many lines.
constexpr int MaxRecipeLength = 99;

// What both readers do with a text (import_text.cpp).  The MealMaster
// reader turns tabs into spaces before it looks at a line, the layout reader
// takes the lines as they are: Blank and TrimRight count a tab as a blank.
//
// The lines of a text: CR LF, LF or a lone CR end a line, Ctrl-Z ends the
// text; each line cut to maxLength characters.
std::vector<std::string> SplitTextLines(std::string_view text, std::size_t maxLength);
// The same one line at a time, without holding the lines: a place in a text
// (which must outlive it).
struct TextCursor {
  std::string_view Text;
  std::size_t At = 0;
  std::size_t MaxLength = 255;
};
// The next line; false at the end of the text.
bool NextTextLine(TextCursor& cursor, std::string& line);
// The bytes of a file; false when it cannot be opened or read (the I/O
// result is left for CheckIO).
bool ReadWholeFile(const std::string& name, std::string& bytes);
// True when a line holds nothing but spaces and tabs.
bool Blank(std::string_view text);
// The text without the spaces and tabs at its end.
std::string TrimRight(std::string text);

// A field of a recipe block: characters First to Last of line Line (1-based;
// line 0 = no such field).
struct FieldPlace {
  int Line = 0;
  int First = 0;
  int Last = 0;
};

// A layout line as a field place: the line number in columns 28 to 32, the
// first column from column 42 up to the line's first '-', the last column in
// the 5 characters after it; each a whole number or 0.
FieldPlace ReadFieldSpec(std::string_view line);

// IMPORT.RCP read.
struct ImportLayout {
  int RecipeLength = 0;
  int DirectionsFirst = 0;
  int DirectionsLast = 0;
  FieldPlace Name;
  FieldPlace Cuisine;   // line 0: none
  FieldPlace Servings;  // line 0: none
  // Column ranges inside the text of an ingredient line (their line unused).
  FieldPlace Quantity;
  FieldPlace Measure;
  FieldPlace ItemName;
  FieldPlace Ingredients[food::RecipeLines];  // line 0: no such line
};

// Why a layout cannot be used.
enum class LayoutProblem {
  None,
  NoStart,          // no line beginning with "START", or nothing after it
  BadLength,        // a recipe length of 0 or above 99
  LineOutside,      // a field on a line outside the recipe
};

// Reads the lines of IMPORT.RCP; `message` says what is wrong when the
// result is not None.
LayoutProblem ParseImportLayout(const std::vector<std::string>& lines, ImportLayout& layout,
                                std::string& message);

// One recipe of a block (`block` holds its lines, fewer when the text ended
// early): name, cuisine, servings, directions and the ingredient lines,
// closed up.
void BuildLayoutRecipe(const ImportLayout& layout, const std::vector<std::string>& block,
                       food::RecipeRecord& record);

// A recipe read from a text, with the notes the report gives after its line
// (what was left out or could not be read).
struct ReadRecipe {
  food::RecipeRecord Record;
  std::vector<std::string> Notes;
};

// The next block of a fixed-column recipe text read through a layout; false
// when the text has no more (empty lines after the last recipe are none).
bool NextLayoutRecipe(const ImportLayout& layout, TextCursor& text, ReadRecipe& recipe);
// Every block of the text.
std::vector<ReadRecipe> ReadLayoutRecipes(const ImportLayout& layout, std::string_view text);

// True when the text holds a MealMaster recipe header (a line beginning
// with "MMMMM" or "-----" that names Meal-Master).
bool IsMealMasterText(std::string_view text);
// The place in a MealMaster text: the text, whether the header of the next
// recipe was read already (it ended the one before), and the lines outside
// any recipe skipped so far.
struct MealMasterCursor {
  TextCursor Text;
  bool HeaderRead = false;
  int Skipped = 0;
};
// The next recipe of the text; false when there is none.  Lines outside any
// recipe are skipped and counted (the recipe after them says how many).
bool NextMealMasterRecipe(MealMasterCursor& cursor, ReadRecipe& recipe);
// Every recipe of the text; `skipped` (when given) the lines skipped.
std::vector<ReadRecipe> ReadMealMasterRecipes(std::string_view text, int* skipped = nullptr);

// The text readers from a path (for harnesses): the recipes of a text file
// as the import reads it, through the layout file when it is not a
// MealMaster file.  False, with `message`, when a file cannot be read or
// the layout is refused.
bool ReadRecipeFiles(const std::string& layoutPath, const std::string& textPath,
                     std::vector<ReadRecipe>& recipes, std::string& message);

}  // namespace maintenance
