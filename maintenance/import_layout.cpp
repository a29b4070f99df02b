// The layout file IMPORT.RCP and the fixed-column recipe blocks it describes.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "maintenance/import_text.h"
#include "platform/charset.h"
#include "platform/files.h"
#include "ui/screen.h"

namespace maintenance {

namespace {

// Characters from (1-based) column `from`, `count` of them, of a line that
// may be shorter.
template <typename View>
View ColumnsOf(View line, int from, int count) {
  // A start below 1 would wrap around when made unsigned, and one past the end could make substr
  // throw. A count that runs over is shortened: columns 28 to 32 of a 30-character line give three
  // characters.
  if (from < 1 || count <= 0 || static_cast<std::size_t>(from) > line.size()) return {};
  return line.substr(static_cast<std::size_t>(from - 1), static_cast<std::size_t>(count));
}
std::string_view Columns(std::string_view line, int from, int count) { return ColumnsOf(line, from, count); }
std::u32string_view Columns(std::u32string_view line, int from, int count) { return ColumnsOf(line, from, count); }

// A whole number, spaces around it allowed; anything else counts as 0.
int WholeNumber(std::string_view text) {
  const std::string t = ui::Trim(text);
  if (t.empty()) return 0;
  std::size_t i = 0;
  // True for a plus sign as well: it only says that a sign must be stepped over. The return looks
  // for the minus itself, so "+5" gives 5 and "-5" gives -5.
  const bool negative = t[0] == '-' || t[0] == '+';
  if (negative) i = 1;
  if (i == t.size()) return 0;
  long value = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return 0;
    value = std::min(value * 10 + (t[i] - '0'), 100000L);
  }
  return static_cast<int>(t[0] == '-' ? -value : value);
}

std::string Cut(std::string text, std::size_t length) {
  if (text.size() > length) text.resize(length);
  return text;
}

}  // namespace

// The line number stands in columns 28 to 32. The first '-' of the whole line parts the two column
// numbers: with it in column 47, First is read from columns 42 to 46 and Last from 48 to 52. A
// dash at or before column 42 makes First 0; without one First and Last keep their starting
// values.
FieldPlace ReadFieldSpec(std::string_view line) {
  FieldPlace place;
  place.Line = WholeNumber(Columns(line, 28, 5));
  const std::size_t dash = line.find('-');
  if (dash == std::string_view::npos) return place;
  const int dashColumn = static_cast<int>(dash) + 1;
  place.First = WholeNumber(Columns(line, 42, dashColumn - 42));
  place.Last = WholeNumber(Columns(line, dashColumn + 1, 5));
  return place;
}

namespace {

// The text after its first 50 characters were replaced by `spaces` spaces.
std::string ShiftedLine(std::string_view line, std::size_t spaces) {
  return std::string(spaces, ' ') + std::string(line.size() > 50 ? line.substr(50) : std::string_view());
}

struct NamedLine {
  const char* What;
  int Line;
};

}  // namespace

LayoutProblem ParseImportLayout(const std::vector<std::string>& lines, ImportLayout& layout,
                                std::string& message) {
  layout = ImportLayout{};
  message.clear();
  std::size_t i = 0;
  while (i < lines.size() && lines[i].rfind("START", 0) != 0) ++i;
  // True both when no START was found and when it is the last line, so the first call of next
  // below cannot fail.
  if (i + 1 >= lines.size()) {
    message = "Incomplete IMPORT.RCP file";
    return LayoutProblem::NoStart;
  }
  ++i;
  // Past the last line it returns false and the field keeps its default, so a layout may stop
  // early; the checks below then decide.
  auto next = [&](std::string& line) {
    if (i >= lines.size()) return false;
    line = lines[i++].substr(0, LayoutLineLength);
    return true;
  };
  std::string line;
  next(line);
  layout.RecipeLength = WholeNumber(Columns(line, 28, 5));
  if (next(line)) {
    layout.DirectionsFirst = WholeNumber(Columns(line, 28, 5));
    layout.DirectionsLast = WholeNumber(Columns(line, 42, 5));
  }
  if (next(line)) layout.Name = ReadFieldSpec(line);
  if (next(line)) layout.Cuisine = ReadFieldSpec(line);
  if (next(line)) layout.Servings = ReadFieldSpec(line);
  if (next(line)) {
    layout.Quantity = ReadFieldSpec(line);
    const std::string measure = ShiftedLine(line, 37);
    layout.Measure = ReadFieldSpec(measure);
    layout.ItemName = ReadFieldSpec(ShiftedLine(measure, 35));
  }
  for (FieldPlace& place : layout.Ingredients)
    if (next(line)) place = ReadFieldSpec(line);

  if (layout.RecipeLength < 1 || layout.RecipeLength > MaxRecipeLength) {
    message = "IMPORT.RCP: recipe length " + std::to_string(layout.RecipeLength) +
              " is not 1 to " + std::to_string(MaxRecipeLength);
    return LayoutProblem::BadLength;
  }
  // Every line a field names lies inside the recipe; 0 means none (the name
  // must be there).  Directions "0 0" are none.
  std::vector<NamedLine> named = {{"name", layout.Name.Line}};
  if (layout.Cuisine.Line != 0) named.push_back({"cuisine", layout.Cuisine.Line});
  if (layout.Servings.Line != 0) named.push_back({"servings", layout.Servings.Line});
  const bool noDirections = layout.DirectionsFirst == 0 && layout.DirectionsLast == 0;
  if (!noDirections && layout.DirectionsFirst <= layout.DirectionsLast) {
    named.push_back({"first directions", layout.DirectionsFirst});
    named.push_back({"last directions", layout.DirectionsLast});
  }
  // Raising food::RecipeLines above 20 would leave null pointers at the end here, from which no
  // message can be built: add the words with it.
  static const char* const ingredientWords[food::RecipeLines] = {
      "ingredient 1",  "ingredient 2",  "ingredient 3",  "ingredient 4",  "ingredient 5",
      "ingredient 6",  "ingredient 7",  "ingredient 8",  "ingredient 9",  "ingredient 10",
      "ingredient 11", "ingredient 12", "ingredient 13", "ingredient 14", "ingredient 15",
      "ingredient 16", "ingredient 17", "ingredient 18", "ingredient 19", "ingredient 20"};
  for (int k = 0; k < food::RecipeLines; ++k)
    if (layout.Ingredients[k].Line != 0) named.push_back({ingredientWords[k], layout.Ingredients[k].Line});
  for (const NamedLine& n : named) {
    if (n.Line < 1 || n.Line > layout.RecipeLength) {
      message = std::string("IMPORT.RCP: ") + n.What + " line " + std::to_string(n.Line) +
                " is outside the recipe's " + std::to_string(layout.RecipeLength) + " lines";
      return LayoutProblem::LineOutside;
    }
  }
  return LayoutProblem::None;
}

// Fields are cut by character and converted to the stored code page afterwards, so the columns
// hold however many bytes a character took. The block may be shorter than the layout: lineOf then
// gives an empty line.
void BuildLayoutRecipe(const ImportLayout& layout, const std::vector<std::u32string>& block,
                       food::RecipeRecord& record) {
  // ReadLayoutRecipes passes the same record for recipe after recipe, and fields without a line
  // are not assigned below; without this they would keep the last recipe's text.
  food::ZeroRecord(record);
  auto lineOf = [&](int n) -> std::u32string_view {
    if (n < 1 || static_cast<std::size_t>(n) > block.size()) return {};
    return block[static_cast<std::size_t>(n - 1)];
  };
  // Characters First to Last of a line (fewer when it is shorter), in the
  // stored code page.
  auto fieldOf = [](std::u32string_view line, const FieldPlace& place, std::size_t length) {
    // "0 0" passes this test but gives a count of 0 and so an empty string; 0 to 5 is read as
    // columns 1 to 5.
    if (place.Last < place.First) return std::string();
    const int first = std::max(place.First, 1);
    const std::u32string_view chars = Columns(line, first, place.Last - first + 1);
    return Cut(StoredText(chars.substr(0, std::min(chars.size(), length))), length);
  };
  auto field = [&](const FieldPlace& place, std::size_t length) { return fieldOf(lineOf(place.Line), place, length); };

  record.Name = ui::Trim(field(layout.Name, 20));
  if (layout.Cuisine.Line != 0) record.Cuisine = TrimRight(field(layout.Cuisine, 15));
  if (layout.Servings.Line != 0) record.Servings = ui::Trim(field(layout.Servings, 3));

  // Empty lines before the first text are skipped; after it every line is
  // kept, empty or not, up to 16.
  const bool noDirections = layout.DirectionsFirst == 0 && layout.DirectionsLast == 0;
  if (!noDirections && layout.DirectionsFirst <= layout.DirectionsLast) {
    int j = 0;
    for (int k = layout.DirectionsFirst; k <= layout.DirectionsLast && j < food::DirectionLines; ++k) {
      const std::u32string_view chars = lineOf(k);
      const std::string text = TrimRight(Cut(StoredText(chars.substr(0, std::min<std::size_t>(chars.size(), 76))), 76));
      if (j == 0 && Blank(text)) continue;
      record.Directions[j++] = text;
    }
  }

  // Each ingredient line's three parts, without the spaces around them (the
  // fixed columns pad every part to its width).
  for (int k = 0; k < food::RecipeLines; ++k) {
    const FieldPlace& place = layout.Ingredients[k];
    if (place.Line == 0) continue;
    std::u32string_view t = lineOf(place.Line);
    std::u32string ingredient;
    if (place.Last >= place.First) {
      // Quantity, measure and item columns count from the start of this piece, not of the line:
      // with an ingredient at 41 to 80, quantity columns 1 to 5 are 41 to 45 of the text. Two
      // ingredients can so share a line.
      const int first = std::max(place.First, 1);
      ingredient = std::u32string(Columns(t, first, place.Last - first + 1));
    }
    if (ingredient.size() > 80) ingredient.resize(80);
    record.Quantities[k] = ui::Trim(fieldOf(ingredient, layout.Quantity, 5));
    record.Measures[k] = ui::Trim(fieldOf(ingredient, layout.Measure, 3));
    record.ItemNames[k] = ui::Trim(fieldOf(ingredient, layout.ItemName, 20));
  }
  // Close up: a line without a name goes, the lines below move up.
  int to = 0;
  for (int k = 0; k < food::RecipeLines; ++k) {
    if (record.ItemNames[k].empty()) continue;
    if (to != k) {
      record.Quantities[to] = record.Quantities[k];
      record.Measures[to] = record.Measures[k];
      record.ItemNames[to] = record.ItemNames[k];
    }
    ++to;
  }
  for (int k = to; k < food::RecipeLines; ++k) {
    record.Quantities[k].clear();
    record.Measures[k].clear();
    record.ItemNames[k].clear();
  }
}

bool NextLayoutRecipe(const ImportLayout& layout, TextCursor& text, ReadRecipe& recipe) {
  const std::size_t length = static_cast<std::size_t>(std::clamp(layout.RecipeLength, 1, MaxRecipeLength));
  // Bytes enough for the characters kept of a line in UTF-8.
  text.MaxLength = 4 * RecipeTextLineLength;
  std::vector<std::string> block;
  std::string line;
  while (block.size() < length && NextTextLine(text, line)) block.push_back(line);
  // The text is used up. A blank block of full length, though, goes on as a recipe with an empty
  // name, which AddImportedRecipe refuses.
  if (block.empty()) return false;
  // Empty lines after the last whole recipe are no recipe.
  if (block.size() < length && std::all_of(block.begin(), block.end(), [](const std::string& l) { return Blank(l); }))
    return false;
  // BuildLayoutRecipe resets the record alone, so the notes of the recipe before must go here.
  recipe.Notes.clear();
  RecipeLines decoded = DecodeRecipeLines(block);
  for (std::u32string& l : decoded.Lines)
    if (l.size() > RecipeTextLineLength) l.resize(RecipeTextLineLength);
  BuildLayoutRecipe(layout, decoded.Lines, recipe.Record);
  NoteUnkeptLines(decoded, text.Line - static_cast<long>(block.size()) + 1, recipe.Notes);
  // A short last recipe is still returned, its missing lines taken as empty.
  if (block.size() < length)
    recipe.Notes.push_back("  the text ended after " + std::to_string(block.size()) + " of its " +
                           std::to_string(length) + " lines");
  return true;
}

std::vector<ReadRecipe> ReadLayoutRecipes(const ImportLayout& layout, std::string_view text) {
  std::vector<ReadRecipe> recipes;
  TextCursor cursor(text);
  ReadRecipe r;
  while (NextLayoutRecipe(layout, cursor, r)) recipes.push_back(r);
  return recipes;
}

// Collects the recipes without asking or showing anything. The text is opened twice, as the look
// for a MealMaster header has already moved through it; layoutPath is read only for other texts. A
// failure found at the closing returns false but leaves in recipes what was read before it.
bool ReadRecipeFiles(const std::string& layoutPath, const std::string& textPath,
                     std::vector<ReadRecipe>& recipes, std::string& message) {
  recipes.clear();
  message.clear();
  TextCursor scan;
  const bool opened = OpenTextLines(scan, textPath, 255);
  const bool mealMaster = opened && IsMealMasterText(scan);
  // The close stands first in the test so that it runs after a failed open too.
  if (!CloseTextLines(scan) || !opened) {
    platform::TakeIoResult();
    message = "Cannot read " + textPath;
    return false;
  }
  ImportLayout layout;
  if (!mealMaster) {
    std::string layoutBytes;
    if (!ReadWholeFile(layoutPath, layoutBytes)) {
      platform::TakeIoResult();
      message = "Error reading IMPORT.RCP";
      return false;
    }
    // The layout may have been saved in UTF-8: its columns count characters.
    const std::string layoutText = platform::Cp437FromEitherForm(layoutBytes);
    if (ParseImportLayout(SplitTextLines(layoutText, 255), layout, message) != LayoutProblem::None) return false;
  }
  MealMasterCursor cursor;
  if (!OpenTextLines(cursor.Text, textPath, 255)) {
    platform::TakeIoResult();
    message = "Cannot read " + textPath;
    return false;
  }
  ReadRecipe r;
  while (mealMaster ? NextMealMasterRecipe(cursor, r) : NextLayoutRecipe(layout, cursor.Text, r)) recipes.push_back(r);
  if (!CloseTextLines(cursor.Text)) {
    platform::TakeIoResult();
    message = "Cannot read " + textPath;
    return false;
  }
  return true;
}

}  // namespace maintenance
