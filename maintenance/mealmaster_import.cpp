// The MealMaster exchange form read into recipe records: head lines, the
// ingredient lines in one or two columns with their continuation lines, the
// directions word-wrapped into 16 lines of 76.
#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>
#include <vector>

#include "maintenance/import_text.h"
#include "measures/mealmaster_units.h"
#include "ui/screen.h"

namespace maintenance {

namespace {

constexpr std::size_t DirectionWidth = 76;
constexpr std::size_t LongestLine = 255;

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Tabs to the next multiple of 8, other control characters to spaces.
std::string Clean(std::string_view line) {
  std::string out;
  for (char c : line) {
    if (c == '\t') {
      do out += ' '; while (out.size() % 8 != 0);
    } else if (static_cast<unsigned char>(c) < 32) {
      out += ' ';
    } else {
      out += c;
    }
  }
  return TrimRight(out);
}

bool IsHeader(std::string_view line) {
  return (line.rfind("MMMMM-----", 0) == 0 || line.rfind("-----", 0) == 0) &&
         Lower(line).find("meal-master") != std::string::npos;
}

bool IsEnd(std::string_view line) {
  const std::string t = ui::Trim(line);
  return t == "MMMMM" || t == "-----";
}

// A heading inside the ingredients: "MMMMM-----FOR THE SAUCE-----" or
// "-----FOR THE SAUCE-----".
bool IsSectionHeading(std::string_view line) {
  const std::string t = ui::Trim(line);
  return (t.rfind("MMMMM-", 0) == 0 || t.rfind("-----", 0) == 0) && t.size() > 5;
}

// The unit codes of the form (two characters, blank for a count).
bool IsUnitCode(std::string_view code) {
  static const char* const codes[] = {"x",  "sm", "md", "lg", "cn", "pk", "pn", "dr", "ds", "ct",
                                      "bn", "sl", "ea", "t",  "ts", "T",  "tb", "fl", "c",  "pt",
                                      "qt", "ga", "oz", "lb", "ml", "cb", "cl", "dl", "l",  "mg",
                                      "cg", "dg", "g",  "kg"};
  const std::string c = ui::Trim(code);
  if (c.empty()) return true;
  for (const char* k : codes)
    if (c == k) return true;
  return false;
}

bool IsQuantityText(std::string_view text) {
  for (char c : text)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == ' ' || c == '/' || c == '.' || c == '-'))
      return false;
  return true;
}

struct Ingredient {
  std::string Quantity;
  std::string Unit;
  std::string Text;
};

// One column of an ingredient line (40 characters from its quantity):
// quantity in 1-7, a blank, the unit in 9-10, a blank, the text from 12.
// A measurement of three letters (as the export writes names without a
// code) stands in 9-11 with the text from 13.  False when the column is not
// in that form.
bool ReadColumn(std::string_view column, Ingredient& out) {
  std::string s(column);
  if (Blank(s)) return false;
  if (s.size() < 12) s.resize(12, ' ');
  const std::string_view v(s);
  if (!IsQuantityText(v.substr(0, 7)) || v[7] != ' ') return false;
  std::string unit(v.substr(8, 2));
  std::size_t textAt = 11;
  if (v[10] != ' ') {
    const std::string three(v.substr(8, 3));
    if (v[11] != ' ' || !std::all_of(three.begin(), three.end(), [](char c) {
          return std::isalpha(static_cast<unsigned char>(c)) != 0;
        }))
      return false;
    unit = three;
    textAt = 12;
  } else if (!IsUnitCode(unit)) {
    return false;
  }
  out.Quantity = ui::Trim(v.substr(0, 7));
  out.Unit = ui::Trim(unit);
  out.Text = ui::Trim(v.substr(textAt));
  return !(out.Quantity.empty() && out.Unit.empty() && out.Text.empty());
}

// The name of an ingredient: its text up to a note after ';'.
std::string ItemName(const std::string& text) {
  std::string name = ui::Trim(text.substr(0, text.find(';')));
  if (name.empty()) name = ui::Trim(text);
  return name;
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
  if (t.size() <= label.size() || Lower(t.substr(0, label.size())) != label) return false;
  value = ui::Trim(t.substr(label.size()));
  return true;
}

std::string LeadingNumber(const std::string& text) {
  std::size_t n = 0;
  while (n < text.size() && (std::isdigit(static_cast<unsigned char>(text[n])) || text[n] == '/' || text[n] == '.'))
    ++n;
  return text.substr(0, n);
}

// One recipe from its header (exclusive) to its end line (exclusive).
ReadRecipe BuildRecipe(const std::vector<std::string>& lines, bool ended) {
  ReadRecipe r;
  food::ZeroRecord(r.Record);
  food::RecipeRecord& rec = r.Record;
  std::size_t i = 0;
  bool sawHead = false;
  // Head lines: up to the first line that is neither empty nor a label.
  for (; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    std::string value;
    if (Blank(l)) {
      if (sawHead) { ++i; break; }
      continue;
    }
    if (HeadValue(l, "title:", value)) {
      std::string name = value.substr(0, 20);
      rec.Name = ui::Trim(name);
      if (value.size() > 20) r.Notes.push_back("  name cut to 20 characters from \"" + value + "\"");
    } else if (HeadValue(l, "categories:", value)) {
      rec.Cuisine = ui::Trim(value.substr(0, value.find(','))).substr(0, 15);
    } else if (HeadValue(l, "yield:", value) || HeadValue(l, "servings:", value)) {
      rec.Servings = LeadingNumber(value).substr(0, 3);
    } else if (!sawHead) {
      continue;  // a stray line before the head lines
    } else {
      break;
    }
    sawHead = true;
  }

  // Ingredients, until the first line in no ingredient form.
  std::vector<Ingredient> items;
  int lastLeft = -1, lastRight = -1;
  for (; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (Blank(l) || IsSectionHeading(l)) continue;
    Ingredient left, right;
    const std::string leftPart = l.substr(0, std::min<std::size_t>(l.size(), 40));
    const bool twoColumns = l.size() > 40 && l[39] == ' ' && ReadColumn(std::string_view(l).substr(40), right);
    if (!ReadColumn(twoColumns ? leftPart : l, left) && !(twoColumns && Blank(leftPart))) break;
    auto take = [&](Ingredient& item, int& last) {
      if (item.Quantity.empty() && item.Unit.empty() && !item.Text.empty() && item.Text[0] == '-' && last >= 0) {
        std::string more = ui::Trim(item.Text.substr(1));
        if (!more.empty()) items[static_cast<std::size_t>(last)].Text += " " + more;
        return;
      }
      items.push_back(item);
      last = static_cast<int>(items.size()) - 1;
    };
    if (!Blank(twoColumns ? leftPart : l)) take(left, lastLeft);
    if (twoColumns) take(right, lastRight);
  }

  int line = 0;
  std::vector<std::string> leftOut;
  for (const Ingredient& item : items) {
    const std::string name = ItemName(item.Text);
    if (name.empty()) continue;
    if (line == food::RecipeLines) {
      leftOut.push_back(name);
      continue;
    }
    rec.Quantities[line] = item.Quantity.substr(0, 5);
    std::string measure = measures::MeasurementOfMealMasterUnit(item.Unit);
    if (item.Unit.empty() && item.Quantity.empty()) measure.clear();
    rec.Measures[line] = measure.substr(0, 3);
    rec.ItemNames[line] = ui::Trim(name.substr(0, 20));
    ++line;
  }
  if (!leftOut.empty()) {
    std::string names;
    for (const std::string& n : leftOut) names += (names.empty() ? "" : ", ") + n;
    r.Notes.push_back("  " + std::to_string(items.size()) + " ingredients, only 20 kept; not imported: " + names);
  }

  const std::vector<std::string> rest(lines.begin() + static_cast<std::ptrdiff_t>(std::min(i, lines.size())), lines.end());
  const std::vector<std::string> directions = Directions(rest, r.Notes);
  for (std::size_t j = 0; j < directions.size(); ++j) rec.Directions[j] = directions[j].substr(0, DirectionWidth);
  if (!ended) r.Notes.push_back("  no end line: the recipe ends where the next begins or the file ends");
  if (rec.Name.empty()) r.Notes.push_back("  no title");
  return r;
}

}  // namespace

bool IsMealMasterText(std::string_view text) {
  TextCursor cursor{text, 0, LongestLine};
  std::string line;
  while (NextTextLine(cursor, line))
    if (IsHeader(line)) return true;
  return false;
}

bool NextMealMasterRecipe(MealMasterCursor& cursor, ReadRecipe& recipe) {
  cursor.Text.MaxLength = LongestLine;
  bool inRecipe = cursor.HeaderRead;
  cursor.HeaderRead = false;
  int outside = 0;
  std::vector<std::string> body;
  std::string raw;
  auto take = [&](bool ended) {
    recipe = BuildRecipe(body, ended);
    if (outside > 0) recipe.Notes.push_back("  " + std::to_string(outside) + " lines outside any recipe skipped");
    cursor.Skipped += outside;
    return true;
  };
  while (NextTextLine(cursor.Text, raw)) {
    const std::string l = Clean(raw);
    if (IsHeader(l)) {
      if (inRecipe) {
        cursor.HeaderRead = true;
        return take(false);
      }
      inRecipe = true;
      continue;
    }
    if (!inRecipe) {
      if (!Blank(l)) ++outside;
      continue;
    }
    if (IsEnd(l)) return take(true);
    body.push_back(l);
  }
  if (inRecipe) return take(false);
  cursor.Skipped += outside;
  return false;
}

std::vector<ReadRecipe> ReadMealMasterRecipes(std::string_view text, int* skipped) {
  std::vector<ReadRecipe> recipes;
  MealMasterCursor cursor{TextCursor{text}};
  ReadRecipe r;
  while (NextMealMasterRecipe(cursor, r)) recipes.push_back(r);
  if (skipped != nullptr) *skipped = cursor.Skipped;
  return recipes;
}

}  // namespace maintenance
