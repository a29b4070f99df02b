// Field 4 of the recipe and meal editor: the 20 lines of quantity,
// measurement and ingredient, sub-recipe or meal name, with the conversion
// value of each ingredient line found (or asked) as the line is entered.
#include <algorithm>
#include <string>

#include "editors/recipe_editor.h"
#include "food/file_set.h"
#include "food/picker.h"
#include "food/records.h"
#include "measures/conversion.h"
#include "nutrition/report_text.h"
#include "nutrition/roll_up.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "store/key_file.h"
#include "ui/field.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace editors {

namespace {

namespace key = ui::key;
using state::Unwinding;

constexpr int Lines = food::RecipeLines;

int Row(int n) { return (n - 1) % 10 + 11; }
int LeftColumn(int n) { return n <= 10 ? 5 : 44; }
int QuantityColumn(int n) { return LeftColumn(n); }
int MeasureColumn(int n) { return LeftColumn(n) + 6; }
int NameColumn(int n) { return LeftColumn(n) + 10; }

char LineKindOf(const food::RecipeRecord& r, int n) { return measures::LineKind(r.Measures[n - 1].view()); }

bool NameEmpty(const food::RecipeRecord& r, int n) { return r.ItemNames[n - 1].empty(); }
bool QuantityEmpty(const food::RecipeRecord& r, int n) { return ui::Trim(r.Quantities[n - 1].view()).empty(); }

int FirstEmptyName(const food::RecipeRecord& r) {
  for (int n = 1; n <= Lines; ++n)
    if (NameEmpty(r, n)) return n;
  return Lines;
}

void ValueColours() { ui::SetColours(ui::White, ui::Black, 'N'); }

// Field texts never pass their widths.
std::string Padded(const std::string& text, int width) {
  return nutrition::PadRight(text, static_cast<std::size_t>(width));
}
std::string RightAligned(const std::string& text, int width) {
  return nutrition::PadLeft(ui::Trim(text), static_cast<std::size_t>(width));
}

void DrawLine(const food::RecipeRecord& r, int n) {
  ValueColours();
  ui::WriteAt(QuantityColumn(n), Row(n), RightAligned(r.Quantities[n - 1].str(), 5));
  ui::WriteAt(MeasureColumn(n), Row(n), Padded(r.Measures[n - 1].str(), 3));
  ui::WriteAt(NameColumn(n), Row(n), Padded(r.ItemNames[n - 1].str(), 20));
}

// Edits one text of line n in its place.
template <std::size_t N>
void EditLineText(platform::ShortString<N>& text, int column, int n, const ui::FieldChars& chars,
                  const char* help) {
  std::string s = text.str();
  ValueColours();
  ui::EditField(s, column, Row(n), static_cast<int>(N), chars, help);
  text.clear();
  text = s;
}

// What Ctrl-G lists on a line and the hint for it.
char PickerMode(char kind) { return kind == 'R' || kind == 'M' ? kind : 'I'; }
const char* ListHint(char kind) {
  switch (kind) {
    case 'R': return "recipes";
    case 'M': return "meals";
    default: return "ingredients (^L to Locate)";
  }
}

const char* FileWord(char kind) {
  switch (kind) {
    case 'R': return "Recipe";
    case 'M': return "Meal";
    default: return "Ingredient";
  }
}

// The conversion of line n asked again (Ctrl-R), the user being asked even
// when a value is known.
void AskLineConversionAgain(food::RecipeRecord& r, int n) {
  if (n < 1 || n > Lines || NameEmpty(r, n)) return;
  if (LineKindOf(r, n) != 'I') return;
  measures::AskConversion = true;
  measures::LineConversion(r.ItemNames[n - 1].str(), r.Measures[n - 1].str(), r.ConversionTexts[n - 1],
                           true);
}

// The line's name looked up with Enter: the conversion of an ingredient line
// (asked when it is not known), the recipe of a sub-recipe line.  Says when
// the record named is not there (Alt-A then adds it).  False when the user
// left the conversion question with Esc (the name is edited again).
bool LookUpLineName(food::RecipeRecord& r, int n) {
  const int i = n - 1;
  const std::string name = r.ItemNames[i].str();
  const char kind = LineKindOf(r, n);
  bool found = false;
  if (kind == 'R' || kind == 'M') {
    found = nutrition::FindFoodRecord(kind, name) != 0;
  } else {
    measures::LineConversion(name, r.Measures[i].str(), r.ConversionTexts[i], true);
    if (state::LastExitKey == key::Quit) return false;
    if (Unwinding()) return true;
    if (nutrition::FindFoodRecord('I', name) != 0) return true;  // the conversion's message stands
  }
  if (found) {
    ui::ShowMessage(name + " found in " + FileWord(kind) + " file and will be posted", "", 0);
    return true;
  }
  food::HandedOverName.clear();
  food::HandedOverName = name;
  food::HandedOverKind = kind;
  ui::ExitKeys.set(key::EditLineRecord);
  ui::ShowMessage(name + " not found. Press Alt A to Add, or ^G in field for list", "", 5);
  return true;
}

// The column a click picks on line n.
int ClickedColumn(const food::RecipeRecord& r, int n, int mouseColumn) {
  const int c = mouseColumn >= 40 ? mouseColumn - 39 : mouseColumn;
  if (QuantityEmpty(r, n) || c <= 10) return linecolumn::Quantity;
  return c <= 14 ? linecolumn::Measure : linecolumn::Name;
}

}  // namespace

void DrawRecipeLines(const food::RecipeRecord& record) {
  ui::HideMouse();
  for (int n = 1; n <= Lines; ++n) DrawLine(record, n);
}

bool BlankLine(food::RecipeRecord& r, int n) {
  char answer = '1';
  bool asked = false;
  const std::uint8_t k = state::LastExitKey;
  if (!(k == key::Quit || k == state::UnwindCode || n == Lines || NameEmpty(r, n + 1))) {
    answer = ui::AskChoice("Clear ALL remaining ingredient fields or just this 1", 'A', "Blank Fields");
    state::LastExitKey = 0;
    asked = true;
  }
  if (answer == key::Quit || answer == state::UnwindCode) {
    if (answer == state::UnwindCode) state::LastExitKey = state::UnwindCode;
    return asked;
  }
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
  if (anything) ui::RecordChanged = true;
  if (!RecipeEditor.Importing) DrawRecipeLines(r);
  return asked;
}

void EditRecipeLines(food::RecipeRecord& r) {
  int n = std::clamp(RecipePosition(PlaceLine), 1, Lines);
  int c = std::clamp<int>(RecipePosition(PlaceColumn), linecolumn::Quantity, linecolumn::Name);
  const std::uint8_t entry = state::LastExitKey;
  if (entry == key::Click) {
    const int row = std::clamp(ui::MouseRow, 11, 20);
    n = std::clamp((ui::MouseColumn / 40) * 10 + row - 10, 1, Lines);
    c = ClickedColumn(r, n, ui::MouseColumn);
  } else if (entry == key::PreviousField) {
    c = linecolumn::Quantity;
    n = Lines;
  } else if (entry == key::NextField) {
    c = linecolumn::Quantity;
    n = 1;
  }
  if (n >= 2 && NameEmpty(r, n - 1)) n = FirstEmptyName(r);
  measures::AskConversion = false;

  while (n >= 1 && n <= Lines) {
    const int i = n - 1;
    bool leave = false;
    if (c == linecolumn::Quantity) {
      if (n >= 2 && NameEmpty(r, n - 1)) n = FirstEmptyName(r);
      const int j = n - 1;
      EditLineText(r.Quantities[j], QuantityColumn(n), n, ui::NumberChars(), "Quantity Field");
      const std::uint8_t k = state::LastExitKey;
      if (n != 1) ui::ExitKeys.reset(key::RejectConversion);
      if (ui::Trim(r.Quantities[j].view()).empty() && !Unwinding()) {
        const bool lastLine = n == Lines || QuantityEmpty(r, n + 1);
        const bool asked = BlankLine(r, n);
        if (Unwinding()) break;
        if (asked) continue;  // this quantity again
        state::LastExitKey = k;
        if (k == key::NextField && lastLine) {
          leave = true;
        }
      }
      if (leave) break;
    } else if (c == linecolumn::Measure) {
      const std::string before = r.Measures[i].str();
      EditLineText(r.Measures[i], MeasureColumn(n), n, ui::PrintableChars(), "Measurement Field");
      const std::string measure = ui::Trim(r.Measures[i].view());
      const char kind = measures::LineKind(measure);
      if (!Unwinding()) {
        if (!NameEmpty(r, n) && kind == 'I' && measure != ui::Trim(before)) {
          const std::uint8_t k = state::LastExitKey;
          measures::LineConversion(r.ItemNames[i].str(), measure, r.ConversionTexts[i], true);
          if (state::LastExitKey == key::Quit) state::LastExitKey = key::NextField;
          else if (!Unwinding()) state::LastExitKey = k;
        } else if (kind != 'C' && !measures::IsKnownMeasurement(measure)) {
          ui::ShowMessage("Not a standard measurement", "", 10);
        }
      }
    } else {
      const char kind = LineKindOf(r, n);
      const ui::KeySet before = ui::ExitKeys;
      ui::ExitKeys.set(key::GetList);
      if (kind == 'I') ui::ExitKeys.set(key::Locate);
      if (kind != 'C')
        ui::ShowMessage(std::string("press ^G to Get a list of ") + ListHint(kind), "", 5);
      EditLineText(r.ItemNames[i], NameColumn(n), n, ui::PrintableChars(), "Ingredient Field");
      std::uint8_t k = state::LastExitKey;
      if (!before.test(key::GetList)) ui::ExitKeys.reset(key::GetList);
      if (!before.test(key::Locate)) ui::ExitKeys.reset(key::Locate);
      if (kind == 'C') {
        if (!NameEmpty(r, n))
          ui::ShowMessage(r.ItemNames[i].str() + " is a comment and will not be posted", "", 5);
      } else if (k != key::RejectConversion) {
        ui::ShowMessage("", "", 0);
      }
      if (k == key::RejectConversion) {
        AskLineConversionAgain(r, n);
        if (Unwinding()) break;
        state::LastExitKey = key::NextField;
        c = linecolumn::Quantity;
        ++n;
        continue;
      }
      if (k == key::GetList || k == key::Locate) {
        const char mode = k == key::Locate ? 'i' : PickerMode(kind);
        const std::string picked = food::PickRecord(mode, r.ItemNames[i].str());
        if (Unwinding()) break;
        if (!picked.empty()) {
          r.ItemNames[i].clear();
          r.ItemNames[i] = picked;
          DrawLine(r, n);
          k = key::NextField;
        } else {
          continue;  // nothing picked: the name again
        }
        state::LastExitKey = k;
      }
      if (k == key::PreviousField) {
        // to the measurement
      } else if (NameEmpty(r, n) && !Unwinding()) {
        BlankLine(r, n);
        if (Unwinding()) break;
        state::LastExitKey = k;
        if (NameEmpty(r, n)) break;         // the lines end here
        if (k == key::NextField) continue;  // the next line moved up: its name
      } else if (k == key::NextField && kind != 'C') {
        if (!LookUpLineName(r, n)) continue;  // Esc at the conversion: the name again
        if (Unwinding()) break;
        state::LastExitKey = key::NextField;
      }
    }

    const std::uint8_t k = state::LastExitKey;
    if (k == key::NextField) {
      if (++c > linecolumn::Name) {
        c = linecolumn::Quantity;
        ++n;
      }
    } else if (k == key::PreviousField) {
      if (--c < linecolumn::Quantity) {
        if (n > 1) {
          --n;
          c = linecolumn::Name;
        } else {
          n = FirstEmptyName(r);
          c = linecolumn::Quantity;
          if (n == 1) {
            n = 0;  // out of the lines, to the field before
            break;
          }
        }
      }
    } else if (k == key::RejectConversion) {
      // In a quantity: the line just left; in a measurement: this line.
      AskLineConversionAgain(r, c == linecolumn::Quantity ? n - 1 : n);
      if (Unwinding()) break;
      if (c == linecolumn::Measure) c = linecolumn::Name;
      else c = linecolumn::Quantity;
    } else if (k == key::EditLineRecord) {
      state::StateLetter = 'a';
      state::LastExitKey = state::UnwindCode;
      break;
    } else {
      break;  // any other key leaves the lines with that key
    }
  }
  SetRecipePosition(PlaceLine, std::clamp(n, 1, Lines));
  SetRecipePosition(PlaceColumn, c);
}

}  // namespace editors
