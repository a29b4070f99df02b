// Field 4 of the recipe and meal editor: the 20 lines of quantity,
// measurement and ingredient, sub-recipe or meal name, with the conversion
// value of each ingredient line found (or asked) as the line is entered.
#include <algorithm>
#include <string>

#include "editors/line_columns.h"
#include "editors/recipe_editor.h"
#include "food/file_set.h"
#include "food/picker.h"
#include "food/records.h"
#include "measures/conversion.h"
#include "nutrition/report_text.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "store/key_file.h"
#include "ui/field.h"
#include "ui/keys.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace editors {

using measures::LineKind;

namespace {

namespace key = ui::key;
using state::Unwinding;

constexpr int Lines = food::RecipeLines;

int Row(int n) { return (n - 1) % 10 + 11; }
// On the left a line takes columns 5-9, 11-13 and 15-34, on the right 44-48, 50-52 and 54-73.
// ClickedColumn relies on the same offsets and has to change with them.
int LeftColumn(int n) { return n <= 10 ? 5 : 44; }
int QuantityColumn(int n) { return LeftColumn(n); }
int MeasureColumn(int n) { return LeftColumn(n) + 6; }
int NameColumn(int n) { return LeftColumn(n) + 10; }

LineKind LineKindOf(const food::RecipeRecord& r, int n) {
  return measures::KindOfLine(r.Measures[n - 1].view());
}

// A name made of blanks counts as filled, but a quantity made of blanks counts as empty, because
// only the quantity is trimmed.
bool NameEmpty(const food::RecipeRecord& r, int n) { return r.ItemNames[n - 1].empty(); }
bool QuantityEmpty(const food::RecipeRecord& r, int n) { return ui::Trim(r.Quantities[n - 1].view()).empty(); }

// When all names are filled the last line is returned, so the result can be used as a line number
// without a further check.
int FirstEmptyName(const food::RecipeRecord& r) {
  for (int n = 1; n <= Lines; ++n)
    if (NameEmpty(r, n)) return n;
  return Lines;
}

// Field texts never pass their widths.
std::string Padded(const std::string& text, int width) {
  return nutrition::PadRight(text, static_cast<std::size_t>(width));
}
std::string RightAligned(const std::string& text, int width) {
  return nutrition::PadLeft(ui::Trim(text), static_cast<std::size_t>(width));
}

void DrawLine(const food::RecipeRecord& r, int n) {
  LineValueColours();
  ui::WriteAt(QuantityColumn(n), Row(n), RightAligned(r.Quantities[n - 1].str(), 5));
  ui::WriteAt(MeasureColumn(n), Row(n), Padded(r.Measures[n - 1].str(), 3));
  ui::WriteAt(NameColumn(n), Row(n), Padded(r.ItemNames[n - 1].str(), 20));
}

// The hint for what Ctrl-G lists on a line.
const char* ListHint(LineKind kind) {
  switch (kind) {
    case LineKind::SubRecipe: return "recipes";
    case LineKind::Meal: return "meals";
    default: return "ingredients (^L to Locate)";
  }
}


// The column a click picks on line n.
int ClickedColumn(const food::RecipeRecord& r, int n, int mouseColumn) {
  // The right half is mapped onto the left one: column 52 becomes 13, which is the measurement. A
  // line without a quantity takes the click in its quantity, wherever on the line it fell.
  const int c = mouseColumn >= 40 ? mouseColumn - 39 : mouseColumn;
  if (QuantityEmpty(r, n) || c <= 10) return linecolumn::Quantity;
  return c <= 14 ? linecolumn::Measure : linecolumn::Name;
}

}  // namespace

void DrawRecipeLines(const food::RecipeRecord& record) {
  ui::HideMouse();
  for (int n = 1; n <= Lines; ++n) DrawLine(record, n);
}

bool BlankLine(food::RecipeRecord& r, int n, std::uint8_t endedWith, bool& changed) {
  char answer = '1';
  bool asked = false;
  if (!(endedWith == key::Quit || endedWith == state::UnwindCode || n == Lines || NameEmpty(r, n + 1))) {
    answer = ui::AskChoice("Clear ALL remaining ingredient fields or just this 1", ui::Choices::AllOrOne,
                           "Blank Fields");
    asked = true;
  }
  // Esc, or a hot key at the question (which goes on unwinding).
  if (answer == key::Quit) return asked;
  bool anything = false;
  for (int i = n - 1; i < Lines; ++i)
    anything = anything || !r.Quantities[i].empty() || !r.Measures[i].empty() || !r.ItemNames[i].empty();
  if (answer == 'A') {
    for (int i = n - 1; i < Lines; ++i) {
      r.Quantities[i].clear();
      r.Measures[i].clear();
      r.ItemNames[i].clear();
      r.ConversionTexts[i].clear();
    }
  } else {
    for (int i = n - 1; i < Lines - 1; ++i) {
      r.Quantities[i] = r.Quantities[i + 1];
      r.Measures[i] = r.Measures[i + 1];
      r.ItemNames[i] = r.ItemNames[i + 1];
      r.ConversionTexts[i] = r.ConversionTexts[i + 1];
    }
    r.Quantities[Lines - 1].clear();
    r.Measures[Lines - 1].clear();
    r.ItemNames[Lines - 1].clear();
    // An empty line knows no conversion.
    r.ConversionTexts[Lines - 1].assign("-1");
  }
  if (anything) changed = true;
  if (!RecipeEditor.Importing) DrawRecipeLines(r);
  return asked;
}

namespace {

// The lines while they are edited: the record, the lines' own keys (the
// editor's, and Ctrl-R and Alt-A while a line offers them), the line and
// column, and the key or command the lines go on with (what ended the last
// field or question).
struct LinesEdit {
  food::RecipeRecord& R;
  ui::KeySet Keys;
  bool& Changed;
  int N;
  int C;
  std::uint8_t Last;
};

ColumnEnd EditQuantity(LinesEdit& e) {
  if (e.N >= 2 && NameEmpty(e.R, e.N - 1)) e.N = FirstEmptyName(e.R);
  const int n = e.N;
  const std::uint8_t k = EditLineText(e.R.Quantities[n - 1], QuantityColumn(n), Row(n), ui::NumberChars(),
                                      "Quantity Field", e.Keys, e.Last, e.Changed);
  if (n != 1) e.Keys.reset(key::RejectConversion);
  if (!ui::Trim(e.R.Quantities[n - 1].view()).empty() || Unwinding()) return {k};
  const bool lastLine = n == Lines || QuantityEmpty(e.R, n + 1);
  const bool asked = BlankLine(e.R, n, k, e.Changed);
  if (Unwinding()) return Unwound();
  if (asked) return {0, Then::Stay};  // this quantity again
  if (k == key::NextField && lastLine) return {k, Then::Leave};
  return {k};
}

ColumnEnd EditMeasure(LinesEdit& e) {
  const int n = e.N, i = n - 1;
  const std::string before = e.R.Measures[i].str();
  const std::uint8_t k = EditLineText(e.R.Measures[i], MeasureColumn(n), Row(n), ui::PrintableChars(),
                                      "Measurement Field", e.Keys, e.Last, e.Changed);
  const std::string measure = ui::Trim(e.R.Measures[i].view());
  const LineKind kind = measures::KindOfLine(measure);
  if (Unwinding()) return {k};
  if (!NameEmpty(e.R, n) && kind == LineKind::Ingredient && measure != ui::Trim(before)) {
    // Esc at the conversion question goes on to the name.
    if (ConvertLine(e.R, n, measure, e.Keys, e.Changed).Answer == key::Quit) return {key::NextField};
  } else if (kind != LineKind::Comment && !measures::IsKnownMeasurement(measure)) {
    ui::ShowMessage("Not a standard measurement", "", 10);
  }
  return {k};
}

ColumnEnd EditName(LinesEdit& e) {
  const int n = e.N, i = n - 1;
  const LineKind kind = LineKindOf(e.R, n);
  ui::KeySet nameKeys = e.Keys;
  nameKeys.set(key::GetList);
  if (kind == LineKind::Ingredient) nameKeys.set(key::Locate);
  if (kind != LineKind::Comment)
    ui::ShowHint(std::string("press ^G to Get a list of ") + ListHint(kind), 5);
  std::uint8_t k = EditLineText(e.R.ItemNames[i], NameColumn(n), Row(n), ui::PrintableChars(), "Ingredient Field",
                                nameKeys, e.Last, e.Changed);
  if (kind == LineKind::Comment) {
    if (!NameEmpty(e.R, n)) ui::ShowMessage(e.R.ItemNames[i].str() + " is a comment and will not be posted", "", 5);
  } else if (k != key::RejectConversion) {
    ui::ShowMessage("", "", 0);
  }
  if (k == key::RejectConversion) {
    AskConversionAgain(e.R, n, e.Keys, e.Changed);
    if (Unwinding()) return Unwound();
    // On to the quantity of the next line.
    e.C = linecolumn::Quantity;
    ++e.N;
    return {key::NextField, Then::Stay};
  }
  if (k == key::GetList || k == key::Locate) {
    const food::PickerList list =
        k == key::Locate ? food::PickerList::LocatedIngredients : food::NamesOf(measures::FileOfLine(kind));
    const food::Picked picked = food::PickRecord(list, e.R.ItemNames[i].str());
    if (picked.Chosen()) e.Changed = true;
    if (Unwinding()) return Unwound();
    if (picked.Name.empty()) return {picked.Key, Then::Stay};  // nothing picked: the name again
    e.R.ItemNames[i].clear();
    e.R.ItemNames[i] = picked.Name;
    DrawLine(e.R, n);
    k = key::NextField;
  }
  if (k == key::PreviousField) return {k};  // to the measurement
  if (NameEmpty(e.R, n) && !Unwinding()) {
    BlankLine(e.R, n, k, e.Changed);
    if (Unwinding()) return Unwound();
    if (NameEmpty(e.R, n)) return {k, Then::Leave};                  // the lines end here
    if (k == key::NextField) return {k, Then::Stay};                // the next line moved up: its name
    return {k};
  }
  if (k == key::NextField && kind != LineKind::Comment) {
    LineLookUp look = LookUpLineName(e.R, n, e.Keys, e.Changed);
    const bool onward = OfferNamesContaining(e.R, n, kind, look, e.Keys, e.Changed, [&] { DrawLine(e.R, n); });
    if (!onward) return {key::Quit, Then::Stay};  // Esc in the list: the name again
    if (look.Answer == key::Quit) return {look.Answer, Then::Stay};  // Esc at the conversion: the name again
    if (Unwinding()) return Unwound();
    return {key::NextField};
  }
  if (k == key::EditLineRecord && !NameEmpty(e.R, n)) HandOver(e.R.ItemNames[i].str(), measures::FileOfLine(kind));
  return {k};
}

// Goes to the column the last command leads to; false when it leaves the
// lines.
bool MoveOn(LinesEdit& e) {
  const std::uint8_t k = Unwinding() ? state::UnwindCode : e.Last;
  switch (k) {
    case key::NextField:
      if (++e.C > linecolumn::Name) {
        e.C = linecolumn::Quantity;
        ++e.N;
      }
      return true;
    case key::PreviousField:
      if (--e.C >= linecolumn::Quantity) return true;
      if (e.N > 1) {
        --e.N;
        e.C = linecolumn::Name;
        return true;
      }
      e.N = FirstEmptyName(e.R);
      e.C = linecolumn::Quantity;
      if (e.N != 1) return true;
      e.N = 0;  // out of the lines, to the field before
      return false;
    case key::RejectConversion: {
      // In a quantity: the line just left; in a measurement: this line.
      const int line = e.C == linecolumn::Quantity ? e.N - 1 : e.N;
      if (const std::uint8_t answer = AskConversionAgain(e.R, line, e.Keys, e.Changed)) e.Last = answer;
      if (Unwinding()) return false;
      e.C = e.C == linecolumn::Measure ? linecolumn::Name : linecolumn::Quantity;
      return true;
    }
    case key::EditLineRecord:
      OpenLineRecord(RecipeEditor.File, e.R.Name.str());
      return false;
    default:
      return false;  // any other key leaves the lines with that key
  }
}

}  // namespace

std::uint8_t EditRecipeLines(food::RecipeRecord& r, const ui::KeySet& exitKeys, std::uint8_t enteredWith,
                             bool& changed) {
  LinesEdit e{r, exitKeys, changed, std::clamp(RecipePosition(PlaceLine), 1, Lines),
              std::clamp<int>(RecipePosition(PlaceColumn), linecolumn::Quantity, linecolumn::Name), enteredWith};
  const ui::OfferedKeys offered(e.Keys);
  if (enteredWith == key::Click) {
    const int row = std::clamp(ui::MouseRow, 11, 20);
    e.N = std::clamp((ui::MouseColumn / 40) * 10 + row - 10, 1, Lines);
    e.C = ClickedColumn(r, e.N, ui::MouseColumn);
  } else if (enteredWith == key::PreviousField) {
    e.C = linecolumn::Quantity;
    e.N = Lines;
  } else if (enteredWith == key::NextField) {
    e.C = linecolumn::Quantity;
    e.N = 1;
  }
  if (e.N >= 2 && NameEmpty(r, e.N - 1)) e.N = FirstEmptyName(r);
  measures::AskConversion = false;

  while (e.N >= 1 && e.N <= Lines) {
    const ColumnEnd end = e.C == linecolumn::Quantity ? EditQuantity(e)
                          : e.C == linecolumn::Measure ? EditMeasure(e)
                                                        : EditName(e);
    e.Last = end.Command;
    if (end.Next == Then::Stay) continue;
    if (end.Next == Then::Leave || !MoveOn(e)) break;
  }
  SetRecipePosition(PlaceLine, std::clamp(e.N, 1, Lines));
  SetRecipePosition(PlaceColumn, e.C);
  return Unwinding() ? state::UnwindCode : e.Last;
}

}  // namespace editors
