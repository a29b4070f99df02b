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
#include "platform/charset.h"
#include "platform/files.h"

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
// A text read line by line, from bytes in memory or from a file read a
// block at a time (a file of any size is never held whole).  CR LF, LF or a
// lone CR end a line, Ctrl-Z ends the text, a UTF-8 byte-order mark at the
// start of a line is dropped; a line longer than MaxLength bytes is cut
// (LineCut says so).  The cursor owns its file: it is not copied.
struct TextCursor {
  TextCursor() = default;
  explicit TextCursor(std::string_view text, std::size_t maxLength = 255) : Text(text), MaxLength(maxLength) {}
  TextCursor(const TextCursor&) = delete;
  TextCursor& operator=(const TextCursor&) = delete;

  std::string_view Text;          // the text in memory (no file open); it must outlive the cursor
  std::size_t At = 0;             // the next byte, in Text or in Block
  std::size_t MaxLength = 255;
  platform::FileHandle File;      // open: the lines come from it
  std::string Block;              // the block of the file read last
  bool Ended = false;             // Ctrl-Z was read
  int ReadError = 0;              // the I/O result of a read of the file that failed
  long Line = 0;                  // the number of the last line read (1 for the first)
  bool LineCut = false;           // the last line read was longer than MaxLength
};
// Opens a file to be read line by line; false when it cannot be opened (the
// I/O result is left for CheckIO).
bool OpenTextLines(TextCursor& cursor, const std::string& name, std::size_t maxLength);
// Closes it; false when a read or the close failed (the I/O result is left
// for CheckIO).
bool CloseTextLines(TextCursor& cursor);
// The next line; false at the end of the text (or when a read failed).
bool NextTextLine(TextCursor& cursor, std::string& line);
// Every line of a text in memory, each cut to maxLength bytes.
std::vector<std::string> SplitTextLines(std::string_view text, std::size_t maxLength);
// The bytes of a file; false when it cannot be opened or read (the I/O
// result is left for CheckIO).
using platform::ReadWholeFile;
// True when a line holds nothing but spaces and tabs.
bool Blank(std::string_view text);
bool Blank(std::u32string_view text);
// The text without the spaces and tabs at its end.
std::string TrimRight(std::string text);
std::u32string TrimRight(std::u32string text);

// The lines of one recipe as characters, one a column, read in the
// encoding guessed from all of them together (so that one file may hold
// recipes of different origins: each is guessed on its own), and the lines
// that lost a character (written as "?": the stored code page has nothing
// close).
struct RecipeLines {
  std::vector<std::u32string> Lines;
  platform::TextEncoding Encoding = platform::TextEncoding::Cp437;
  std::vector<int> Unkept;  // per line, the characters written as "?"
};
RecipeLines DecodeRecipeLines(const std::vector<std::string>& raw);
// The stored form (CP437) of characters of a recipe line.
std::string StoredText(std::u32string_view text);
// The notes for the lines that lost characters; firstLine is the number in
// the file of the recipe's first line.
void NoteUnkeptLines(const RecipeLines& lines, long firstLine, std::vector<std::string>& notes);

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

// One recipe of a block (`block` holds its lines as characters, fewer when
// the text ended early): name, cuisine, servings, directions and the
// ingredient lines, closed up.
void BuildLayoutRecipe(const ImportLayout& layout, const std::vector<std::u32string>& block,
                       food::RecipeRecord& record);

// A recipe read from a text, with the notes the report gives after its line
// (what was left out, cut, changed to fit or could not be read).
struct ReadRecipe {
  food::RecipeRecord Record;
  std::vector<std::string> Notes;
};

// The next block of a fixed-column recipe text read through a layout; false
// when the text has no more (empty lines after the last recipe are none).
// Each block is read in the encoding guessed for it.
bool NextLayoutRecipe(const ImportLayout& layout, TextCursor& text, ReadRecipe& recipe);
// Every block of the text.
std::vector<ReadRecipe> ReadLayoutRecipes(const ImportLayout& layout, std::string_view text);

// A quantity of a MealMaster line made fit for the 5 characters of the
// record: a fraction written as one character (the half, the quarter, the
// third ...) becomes a kitchen fraction ("1 1/2", "3/4"), a range ("1-1 1/2", "2 to 3") takes its first
// amount, and an amount too wide ("10 1/2") is written as a decimal number
// of the same value ("10.5").  "1-1/2" is one and a half.
struct Quantity {
  std::string Text;       // as stored; empty for no amount
  bool Valid = true;      // the field reads as an amount, or is blank
  bool Range = false;     // a range: the first amount kept
  bool Refitted = false;  // too wide: written as a decimal
};
Quantity ReadQuantity(std::u32string_view field);

// True when the text holds a MealMaster recipe header (a line beginning
// with "MMMMM" or "-----" that names Meal-Master); the file form reads the
// cursor's lines until it finds one.
bool IsMealMasterText(std::string_view text);
bool IsMealMasterText(TextCursor& text);
// The place in a MealMaster text: the text, whether the header of the next
// recipe was read already (it ended the one before) and on which line, and
// the lines outside any recipe skipped so far.
struct MealMasterCursor {
  TextCursor Text;
  bool HeaderRead = false;
  long HeaderLine = 0;
  int Skipped = 0;
};
// The next recipe of the text; false when there is none.  Lines outside any
// recipe are skipped and counted (the recipe after them says how many).
// Each recipe is read in the encoding guessed for it.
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
