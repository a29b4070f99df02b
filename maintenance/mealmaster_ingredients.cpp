// The ingredient lines of a MealMaster recipe: columns, headings,
// continuation lines, and the quantities made to fit the record.
//
// A column is 41 characters: the quantity right-aligned in its first 7, a
// blank, the unit code in the next 2, a blank, the text.  The right column
// of a two-column line stands 41 characters after the left one in the
// files of most writers; some put it a column or two off, and the left
// text may run up to it.  So the right column is looked for at a few places
// around the 42nd character, and taken where its fields stand exactly as
// the form puts them (quantity right-aligned, unit and text in their
// places) after a blank.
#include "maintenance/mealmaster_lines.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "maintenance/import_text.h"
#include "measures/mealmaster_units.h"
#include "ui/field.h"
#include "ui/screen.h"

namespace maintenance {

namespace {

using Chars = std::u32string;
using CharsView = std::u32string_view;

constexpr std::size_t ColumnWidth = 41;
constexpr std::size_t QuantityWidth = 7;
constexpr std::size_t UnitAt = 8;
constexpr std::size_t TextAt = 11;
constexpr std::size_t RecordQuantityWidth = 5;

Chars Trimmed(CharsView s) {
  const std::size_t first = s.find_first_not_of(U' ');
  if (first == CharsView::npos) return {};
  return Chars(s.substr(first, s.find_last_not_of(U' ') - first + 1));
}

// The text when it is plain ASCII; ok is cleared when it is not.
std::string Ascii(CharsView s, bool& ok) {
  std::string out;
  for (char32_t c : s) {
    if (c >= 0x80) ok = false;
    out += static_cast<char>(c < 0x80 ? c : '?');
  }
  return out;
}

bool IsLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

// A heading inside the ingredients: "MMMMM-----FOR THE SAUCE-----" or
// "-----FOR THE SAUCE-----", spaces and hyphens inside the name allowed.
bool IsHeadingText(CharsView part) {
  const Chars t = Trimmed(part);
  const CharsView v(t);
  return t.size() > 5 && (v.substr(0, 5) == U"-----" || v.substr(0, 6) == U"MMMMM-");
}

// One column of an ingredient line read.
struct Column {
  Chars Quantity;
  std::string Unit;
  Chars Text;
  bool TextOnly() const { return Quantity.empty() && Unit.empty(); }
  bool Continues() const { return TextOnly() && !Text.empty() && Text[0] == U'-'; }
};

// Reads one column of a line.  Strict (the right column) asks the fields to
// stand exactly where the form puts them and the unit to be a code of the
// form; otherwise a text-only column may begin a character late.  False when the column is blank or in no
// ingredient form.
bool ReadColumn(CharsView column, bool strict, Column& out) {
  if (Blank(column)) return false;
  Chars s(column);
  if (s.size() < TextAt + 1) s.resize(TextAt + 1, U' ');
  const CharsView v(s);
  const CharsView quantity = v.substr(0, QuantityWidth);
  if (!ReadQuantity(quantity).Valid || v[QuantityWidth] != U' ') return false;
  bool ascii = true;
  std::string unit;
  std::size_t textAt = TextAt;
  if (v[UnitAt + 2] == U' ') {
    // A code of the form; outside the right column any letters (a unit the
    // form does not know is kept as it is written).
    unit = ui::Trim(Ascii(v.substr(UnitAt, 2), ascii));
    if (!ascii) return false;
    for (char c : unit)
      if (!IsLetter(static_cast<unsigned char>(c))) return false;
    if (strict && !unit.empty() && (v[UnitAt] == U' ' || !measures::IsMealMasterUnitCode(unit))) return false;
  } else {
    // Three letters in the unit's place and the one after: a measurement
    // without a code as an older export of ours wrote it.
    const CharsView three = v.substr(UnitAt, 3);
    if (v.size() <= TextAt + 1 || v[TextAt + 1] != U' ') return false;
    for (char32_t c : three)
      if (!IsLetter(c)) return false;
    unit = Ascii(three, ascii);
    textAt = TextAt + 1;
  }
  out.Quantity = Trimmed(quantity);
  out.Unit = unit;
  const CharsView text = v.substr(textAt);
  const std::size_t lead = text.find_first_not_of(U' ');
  out.Text = Trimmed(text);
  if (out.Quantity.empty() && out.Unit.empty() && out.Text.empty()) return false;
  if (strict) {
    if (!out.Quantity.empty() && v[QuantityWidth - 1] == U' ') return false;  // right-aligned
    if (!out.Text.empty() && lead != 0) return false;
  } else if (out.TextOnly() && lead > 1) {
    return false;
  }
  return true;
}

// What a line of the ingredients holds.
struct LineRead {
  enum class Kind { None, Blank, Heading, Columns } What = Kind::None;
  bool HasLeft = false, HasRight = false;
  Column Left, Right;
};

// The places (from the line's start) where a right column is looked for,
// the form's own first.
constexpr std::array<std::size_t, 5> RightColumnPlaces = {ColumnWidth, ColumnWidth - 1, ColumnWidth + 1,
                                                          ColumnWidth - 2, ColumnWidth + 2};

// The left part of a two-column line: an ingredient, a heading or nothing.
bool ReadLeftPart(CharsView left, LineRead& read) {
  if (Blank(left) || IsHeadingText(left)) return true;
  read.HasLeft = ReadColumn(left, false, read.Left);
  return read.HasLeft;
}

LineRead ReadLine(CharsView line) {
  LineRead read;
  if (Blank(line)) {
    read.What = LineRead::Kind::Blank;
    return read;
  }
  read.What = LineRead::Kind::Columns;
  // An ingredient in the right column, after a blank.
  for (std::size_t at : RightColumnPlaces) {
    if (line.size() <= at) continue;
    const CharsView right = line.substr(at);
    if (line[at - 1] != U' ' && right[0] != U' ') continue;
    Column column;
    if (!ReadColumn(right, true, column)) continue;
    LineRead both;
    both.What = LineRead::Kind::Columns;
    if (!ReadLeftPart(line.substr(0, at), both)) continue;
    both.HasRight = true;
    both.Right = column;
    return both;
  }
  // A heading in the right column, after a blank.
  for (std::size_t at = ColumnWidth - 3; at < line.size() && at <= ColumnWidth + 20; ++at) {
    if (line[at - 1] != U' ' || line[at] == U' ' || !IsHeadingText(line.substr(at))) continue;
    LineRead left;
    left.What = LineRead::Kind::Columns;
    if (!Blank(line.substr(0, at)) && ReadLeftPart(line.substr(0, at), left) && left.HasLeft) return left;
  }
  if (IsHeadingText(line)) {
    read.What = LineRead::Kind::Heading;
    return read;
  }
  read.HasLeft = ReadColumn(line, false, read.Left);
  if (!read.HasLeft) read.What = LineRead::Kind::None;
  return read;
}

}  // namespace

std::size_t ReadIngredientLines(const std::vector<std::u32string>& lines, std::size_t from,
                                std::vector<MealMasterItem>& items, std::vector<std::string>& notes) {
  // The block being read, column by column.
  std::vector<MealMasterItem> left, right;
  auto flush = [&] {
    items.insert(items.end(), left.begin(), left.end());
    items.insert(items.end(), right.begin(), right.end());
    left.clear();
    right.clear();
  };
  auto take = [&](const Column& column, std::vector<MealMasterItem>& own, std::vector<MealMasterItem>& other) {
    if (!column.Continues()) {
      own.push_back({column.Quantity, column.Unit, column.Text});
      return;
    }
    MealMasterItem* last = !own.empty() ? &own.back()
                           : !other.empty() ? &other.back()
                           : !items.empty() ? &items.back()
                                            : nullptr;
    const Chars more = Trimmed(CharsView(column.Text).substr(1));
    if (last == nullptr) {
      notes.push_back("  continuation line without an ingredient before it left out: " + StoredText(column.Text));
    } else if (!more.empty()) {
      last->Text += U' ';
      last->Text += more;
    }
  };
  bool afterBlank = false;
  std::size_t i = from;
  for (; i < lines.size(); ++i) {
    const LineRead read = ReadLine(lines[i]);
    if (read.What == LineRead::Kind::None) break;
    if (read.What != LineRead::Kind::Columns) {
      flush();
      afterBlank = read.What == LineRead::Kind::Blank;
      continue;
    }
    // After a blank line, a line of text alone begins the directions.
    if (afterBlank && !read.HasRight && read.HasLeft && read.Left.TextOnly() && !read.Left.Continues()) break;
    afterBlank = false;
    if (read.HasLeft) take(read.Left, left, right);
    if (read.HasRight) take(read.Right, right, left);
  }
  flush();
  return i;
}

Quantity ReadQuantity(std::u32string_view field) {
  Quantity q;
  // The field in ASCII: fraction characters as kitchen fractions (after a
  // blank when a whole number stands before them), dashes as '-', the
  // words of a range as '-'.
  std::string t;
  std::string word;
  auto endWord = [&] {
    if (word.empty()) return true;
    const std::string w = ui::UpperCase(word);
    word.clear();
    if (w != "TO" && w != "OR") return false;
    t += " - ";
    return true;
  };
  for (char32_t c : field) {
    if (IsLetter(c)) {
      word += static_cast<char>(c);
      continue;
    }
    if (!endWord()) {
      q.Valid = false;
      return q;
    }
    if ((c >= U'0' && c <= U'9') || c == U' ' || c == U'/' || c == U'.' || c == U'-') {
      t += static_cast<char>(c);
    } else if (c == U',') {
      t += '.';  // a decimal comma
    } else if (c == U'\u2044' || c == U'\u2215') {
      t += '/';
    } else if (c == U'\u2010' || c == U'\u2012' || c == U'\u2013' || c == U'\u2014' || c == U'\u2212') {
      t += '-';
    } else {
      const std::string_view fraction = platform::AsciiStandIn(c);
      const bool isFraction = (c == U'\u00BD' || c == U'\u00BC' || c == U'\u00BE' ||
                               (c >= U'\u2150' && c <= U'\u215E'));
      if (!isFraction) {
        q.Valid = false;
        return q;
      }
      if (!t.empty() && t.back() >= '0' && t.back() <= '9') t += ' ';
      t += c == U'\u00BD' ? std::string_view("1/2") : c == U'\u00BC' ? std::string_view("1/4") : fraction;
    }
  }
  if (!endWord()) {
    q.Valid = false;
    return q;
  }
  // Blanks closed up around a dash, runs of blanks made one.
  std::string s;
  for (char c : t) {
    if (c == ' ' && (s.empty() || s.back() == ' ' || s.back() == '-')) continue;
    if (c == '-' && !s.empty() && s.back() == ' ') s.pop_back();
    s += c;
  }
  while (!s.empty() && (s.back() == ' ' || s.back() == '-')) s.pop_back();
  while (!s.empty() && s.front() == '-') s.erase(0, 1);
  if (s.empty()) return q;

  auto readable = [](const std::string& text, float& value) {
    std::string check = text;
    ui::ParseNumber(check, value);
    return check != "err" && text.find(' ') == text.rfind(' ');
  };
  std::string amount = s;
  const std::size_t dash = s.find('-');
  if (dash != std::string::npos) {
    const std::string first = s.substr(0, dash), second = s.substr(dash + 1);
    float b = 0;
    const bool whole = first.find_first_not_of("0123456789") == std::string::npos;
    const bool fraction = second.find('/') != std::string::npos && second.find(' ') == std::string::npos;
    if (whole && fraction && readable(second, b) && b < 1) {
      amount = first + " " + second;  // 1-1/2: one and a half
    } else {
      amount = first;
      q.Range = true;
      if (!readable(second.substr(0, second.find('-')), b)) {
        q.Valid = false;
        return q;
      }
    }
  }
  float value = 0;
  if (!readable(amount, value)) {
    q.Valid = false;
    return q;
  }
  if (amount.size() <= RecordQuantityWidth) {
    q.Text = amount;
    return q;
  }
  q.Refitted = true;
  q.Text = ui::FormatNumber(value, static_cast<int>(RecordQuantityWidth));
  return q;
}

}  // namespace maintenance
