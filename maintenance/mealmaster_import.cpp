// The MealMaster exchange form read into recipe records: the recipes found
// by their header and end lines, each read in the encoding guessed for it;
// the head lines; the ingredient lines (mealmaster_ingredients.cpp) made
// into the record's lines; the directions word-wrapped into 16 lines of 76;
// and a note for everything that was cut, changed to fit or left out.
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "maintenance/import_text.h"
#include "maintenance/mealmaster_lines.h"
#include "measures/conversion.h"
#include "measures/mealmaster_units.h"
#include "ui/screen.h"

namespace maintenance {

namespace {

constexpr std::size_t DirectionWidth = 76;
// The characters kept of a line, and the bytes read of one (UTF-8 takes up
// to four a character).
constexpr std::size_t LongestLine = 255;
constexpr std::size_t LongestRawLine = 4 * LongestLine;
// A recipe holds at most this many lines; the rest, up to the next header,
// is skipped (a text whose end lines are missing is not held whole).
constexpr std::size_t LongestRecipe = 2000;
constexpr std::size_t NameWidth = 20, CuisineWidth = 15, ServingsWidth = 3;

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The line with tabs as blanks, for the header and end lines (plain ASCII
// in every encoding).
std::string Spaced(std::string_view raw) {
  std::string out(raw);
  std::replace(out.begin(), out.end(), '\t', ' ');
  return out;
}

bool IsHeader(std::string_view raw) {
  return (raw.rfind("MMMMM-----", 0) == 0 || raw.rfind("-----", 0) == 0) &&
         Lower(raw).find("meal-master") != std::string::npos;
}

bool IsEnd(std::string_view raw) {
  const std::string t = ui::Trim(Spaced(raw));
  return t == "MMMMM" || t == "-----";
}

// A decoded line as the reader looks at it: tabs to the next multiple of 8,
// other control characters as blanks, no trailing blanks, at most 255
// characters (cut says whether it was cut).
std::u32string Clean(const std::u32string& line, bool& cut) {
  std::u32string out;
  for (char32_t c : line) {
    if (c == U'\t') {
      do out += U' '; while (out.size() % 8 != 0);
    } else if (c < 32 || c == 127) {
      out += U' ';
    } else {
      out += c;
    }
  }
  out = TrimRight(out);
  if (out.size() > LongestLine) {
    out.resize(LongestLine);
    cut = true;
  }
  return out;
}

// The name of an ingredient: its text up to a note after ';'.
std::string ItemName(const std::string& text) {
  std::string name = ui::Trim(text.substr(0, text.find(';')));
  if (name.empty()) name = ui::Trim(text);
  return name;
}

// A measurement of ours written at the front of the text of a line with a
// blank unit (how the export writes one without a MealMaster code): a word
// of up to three capitals that names a line kind or a measurement of the
// conversion table.  Empty when the text does not begin with one.
std::string LeadingMeasurement(const std::string& name) {
  const std::size_t blank = name.find(' ');
  if (blank == std::string::npos || blank == 0 || blank > 3) return {};
  const std::string word = name.substr(0, blank);
  for (char c : word)
    if (c < 'A' || c > 'Z') return {};
  const bool known = measures::KindOfLine(word) != measures::LineKind::Ingredient || measures::IsKnownMeasurement(word);
  return known ? word : std::string();
}

// Greedy word wrap of a paragraph into lines of `width`.
void Wrap(const std::string& paragraph, std::size_t width, std::vector<std::string>& out) {
  std::string line;
  std::size_t i = 0;
  while (i < paragraph.size()) {
    while (i < paragraph.size() && paragraph[i] == ' ') ++i;
    std::size_t end = paragraph.find(' ', i);
    if (end == std::string::npos) end = paragraph.size();
    std::string word = paragraph.substr(i, end - i);
    i = end;
    if (word.empty()) continue;
    while (word.size() > width) {  // a word longer than a line is split
      if (!line.empty()) out.push_back(line), line.clear();
      out.push_back(word.substr(0, width));
      word.erase(0, width);
    }
    if (line.empty())
      line = word;
    else if (line.size() + 1 + word.size() <= width)
      line += " " + word;
    else
      out.push_back(line), line = word;
  }
  if (!line.empty()) out.push_back(line);
}

// The directions: leading and trailing empty lines and a "Directions:"
// heading dropped, the common indent taken away, one empty line kept
// between paragraphs; a paragraph with a line longer than 76 is wrapped
// again as a whole.  More than 16 lines lose the empty lines first, then the
// rest is cut (and said).
std::vector<std::string> Directions(const std::vector<std::string>& all, std::vector<std::string>& notes) {
  std::size_t first = 0;
  std::size_t end = all.size();
  while (first < end && Blank(all[first])) ++first;
  if (first < end && Lower(ui::Trim(all[first])) == "directions:") ++first;
  while (first < end && Blank(all[first])) ++first;
  while (end > first && Blank(all[end - 1])) --end;
  const std::vector<std::string> lines(all.begin() + static_cast<std::ptrdiff_t>(first),
                                       all.begin() + static_cast<std::ptrdiff_t>(end));
  std::size_t indent = std::string::npos;
  for (const std::string& l : lines)
    if (!Blank(l)) indent = std::min(indent, l.find_first_not_of(' '));
  std::vector<std::vector<std::string>> paragraphs(1);
  for (const std::string& l : lines) {
    if (Blank(l)) {
      if (!paragraphs.back().empty()) paragraphs.emplace_back();
      continue;
    }
    paragraphs.back().push_back(l.substr(std::min(indent, l.size())));
  }
  std::vector<std::string> out;
  std::size_t emptyLines = 0;
  for (const std::vector<std::string>& p : paragraphs) {
    if (p.empty()) continue;
    if (!out.empty()) out.emplace_back(), ++emptyLines;
    const bool fits = std::all_of(p.begin(), p.end(), [](const std::string& l) { return l.size() <= DirectionWidth; });
    if (fits) {
      out.insert(out.end(), p.begin(), p.end());
    } else {
      std::string joined;
      for (const std::string& l : p) {
        if (!joined.empty()) joined += ' ';
        joined += ui::Trim(l);
      }
      Wrap(joined, DirectionWidth, out);
    }
  }
  if (out.size() > static_cast<std::size_t>(food::DirectionLines) && emptyLines > 0)
    out.erase(std::remove_if(out.begin(), out.end(), [](const std::string& l) { return l.empty(); }), out.end());
  if (out.size() > static_cast<std::size_t>(food::DirectionLines)) {
    notes.push_back("  directions cut to " + std::to_string(food::DirectionLines) + " lines (" +
                    std::to_string(out.size()) + " read)");
    out.resize(food::DirectionLines);
  }
  return out;
}

// The head line's value when the line is "label: value" with that label.
bool HeadValue(const std::string& line, std::string_view label, std::string& value) {
  const std::string t = ui::Trim(line);
  if (t.size() < label.size() || Lower(t.substr(0, label.size())) != label) return false;
  value = ui::Trim(t.substr(label.size()));
  return true;
}

std::string LeadingNumber(const std::string& text) {
  std::size_t n = 0;
  while (n < text.size() && (std::isdigit(static_cast<unsigned char>(text[n])) || text[n] == '/' || text[n] == '.'))
    ++n;
  return text.substr(0, n);
}

// The text cut to width, with a note naming what was cut.
std::string Fitted(const std::string& text, std::size_t width, const std::string& what,
                   std::vector<std::string>& notes) {
  if (text.size() <= width) return text;
  notes.push_back("  " + what + " cut to " + std::to_string(width) + " characters from \"" + text + "\"");
  return ui::Trim(text.substr(0, width));
}

// The ingredients as the record's lines: name, quantity and measurement,
// with a note for each quantity changed to fit, each name cut, and the
// ingredients past the 20th.
void FillLines(const std::vector<MealMasterItem>& items, food::RecipeRecord& rec, std::vector<std::string>& notes) {
  int line = 0;
  std::vector<std::string> leftOut;
  for (const MealMasterItem& item : items) {
    std::string name = ItemName(StoredText(item.Text));
    if (name.empty()) continue;
    if (line == food::RecipeLines) {
      leftOut.push_back(name);
      continue;
    }
    std::string measure;
    if (!item.Unit.empty()) {
      measure = measures::MeasurementOfMealMasterUnit(item.Unit);
    } else if (const std::string front = LeadingMeasurement(name); !front.empty()) {
      measure = front;
      name = ui::Trim(name.substr(front.size()));
    } else if (!item.Quantity.empty()) {
      measure = "EA";  // a count: "2 Eggs"
    }
    const Quantity q = ReadQuantity(item.Quantity);
    const std::string written = StoredText(item.Quantity);
    if (q.Range)
      notes.push_back("  quantity \"" + written + "\" of " + name + " is a range: its first amount " + q.Text +
                      " kept");
    else if (q.Refitted)
      notes.push_back("  quantity \"" + written + "\" of " + name + " written as " + q.Text);
    rec.Quantities[line] = q.Text;
    rec.Measures[line] = measure.substr(0, 3);
    rec.ItemNames[line] = Fitted(name, NameWidth, "ingredient name", notes);
    ++line;
  }
  if (!leftOut.empty()) {
    std::string names;
    for (const std::string& n : leftOut) names += (names.empty() ? "" : ", ") + n;
    notes.push_back("  " + std::to_string(line + static_cast<int>(leftOut.size())) +
                    " ingredients, only 20 kept; not imported: " + names);
  }
}

// One recipe from the lines between its header and its end line; firstLine
// is the number of the first of them in the text, cut says which were longer
// than could be read.
ReadRecipe BuildRecipe(const std::vector<std::string>& raw, const std::vector<bool>& cut, long firstLine,
                       bool ended) {
  ReadRecipe r;
  food::ZeroRecord(r.Record);
  food::RecipeRecord& rec = r.Record;
  std::vector<std::string>& notes = r.Notes;
  const RecipeLines decoded = DecodeRecipeLines(raw);
  std::vector<std::u32string> lines;
  std::vector<std::string> texts;  // the lines in the stored code page
  for (std::size_t k = 0; k < decoded.Lines.size(); ++k) {
    bool longer = cut[k];
    lines.push_back(Clean(decoded.Lines[k], longer));
    texts.push_back(StoredText(lines.back()));
    if (longer)
      notes.push_back("  line " + std::to_string(firstLine + static_cast<long>(k)) + " cut to " +
                      std::to_string(LongestLine) + " characters");
  }
  NoteUnkeptLines(decoded, firstLine, notes);

  // Head lines: up to the first line that is neither empty nor a label.
  std::size_t i = 0;
  bool sawHead = false;
  for (; i < texts.size(); ++i) {
    const std::string& l = texts[i];
    std::string value;
    if (Blank(l)) {
      if (sawHead) {
        ++i;
        break;
      }
      continue;
    }
    if (HeadValue(l, "title:", value)) {
      rec.Name = Fitted(value, NameWidth, "name", notes);
    } else if (HeadValue(l, "categories:", value)) {
      rec.Cuisine = Fitted(ui::Trim(value.substr(0, value.find(','))), CuisineWidth, "cuisine", notes);
    } else if (HeadValue(l, "yield:", value) || HeadValue(l, "servings:", value)) {
      rec.Servings = Fitted(LeadingNumber(value), ServingsWidth, "servings", notes);
    } else if (!sawHead) {
      continue;  // a stray line before the head lines
    } else {
      break;
    }
    sawHead = true;
  }

  std::vector<MealMasterItem> items;
  i = ReadIngredientLines(lines, i, items, notes);
  FillLines(items, rec, notes);

  const std::vector<std::string> rest(texts.begin() + static_cast<std::ptrdiff_t>(std::min(i, texts.size())),
                                      texts.end());
  const std::vector<std::string> directions = Directions(rest, notes);
  for (std::size_t j = 0; j < directions.size(); ++j) rec.Directions[j] = directions[j].substr(0, DirectionWidth);
  if (!ended) notes.push_back("  no end line: the recipe ends where the next begins or the file ends");
  if (rec.Name.empty()) notes.push_back("  no title");
  return r;
}

}  // namespace

bool IsMealMasterText(TextCursor& text) {
  text.MaxLength = LongestRawLine;
  std::string line;
  while (NextTextLine(text, line))
    if (IsHeader(line)) return true;
  return false;
}

bool IsMealMasterText(std::string_view text) {
  TextCursor cursor(text);
  return IsMealMasterText(cursor);
}

bool NextMealMasterRecipe(MealMasterCursor& cursor, ReadRecipe& recipe) {
  cursor.Text.MaxLength = LongestRawLine;
  bool inRecipe = cursor.HeaderRead;
  long firstLine = cursor.HeaderLine + 1;
  cursor.HeaderRead = false;
  int outside = 0;
  std::size_t tooLong = 0;
  std::vector<std::string> body;
  std::vector<bool> cut;
  std::string raw;
  auto take = [&](bool ended) {
    recipe = BuildRecipe(body, cut, firstLine, ended);
    if (tooLong > 0)
      recipe.Notes.push_back("  more than " + std::to_string(LongestRecipe) + " lines: the last " +
                             std::to_string(tooLong) + " skipped");
    if (outside > 0) recipe.Notes.push_back("  " + std::to_string(outside) + " lines outside any recipe skipped");
    cursor.Skipped += outside;
    return true;
  };
  while (NextTextLine(cursor.Text, raw)) {
    if (IsHeader(raw)) {
      if (inRecipe) {
        cursor.HeaderRead = true;
        cursor.HeaderLine = cursor.Text.Line;
        return take(false);
      }
      inRecipe = true;
      firstLine = cursor.Text.Line + 1;
      continue;
    }
    if (!inRecipe) {
      if (!Blank(raw)) ++outside;
      continue;
    }
    if (IsEnd(raw)) return take(true);
    if (body.size() == LongestRecipe) {
      ++tooLong;
      continue;
    }
    body.push_back(raw);
    cut.push_back(cursor.Text.LineCut);
  }
  if (inRecipe) return take(false);
  cursor.Skipped += outside;
  return false;
}

std::vector<ReadRecipe> ReadMealMasterRecipes(std::string_view text, int* skipped) {
  std::vector<ReadRecipe> recipes;
  MealMasterCursor cursor{TextCursor(text)};
  ReadRecipe r;
  while (NextMealMasterRecipe(cursor, r)) recipes.push_back(r);
  if (skipped != nullptr) *skipped = cursor.Skipped;
  return recipes;
}

}  // namespace maintenance
