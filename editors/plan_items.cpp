// Field 3 of the plan editor: the 24 items of quantity, measurement and
// ingredient, recipe or meal name, with the conversion value of each
// ingredient item found (or asked) as the item is entered.
#include <algorithm>
#include <string>

#include "editors/plan_editor.h"
#include "food/file_set.h"
#include "food/picker.h"
#include "food/records.h"
#include "measures/conversion.h"
#include "nutrition/roll_up.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "ui/field.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace editors {

namespace {

namespace key = ui::key;
using state::Unwinding;

constexpr int Items = food::PlanLines;

void ValueColours() { ui::SetColours(ui::White, ui::Black, 'N'); }

std::string Padded(std::string text, int width) {
  text.resize(static_cast<std::size_t>(width), ' ');
  return text;
}

void DrawItem(const food::PlanRecord& plan, int n) {
  const int i = n - 1, column = PlanItemColumn(n), row = PlanItemRow(n);
  const std::string q = ui::Trim(plan.Quantities[i].view());
  ValueColours();
  ui::WriteAt(column, row, std::string(5 - std::min<std::size_t>(5, q.size()), ' ') + q);
  ui::WriteAt(column + 6, row, Padded(plan.Measures[i].str(), 3));
  ui::WriteAt(column + 10, row, Padded(plan.ItemNames[i].str(), 20));
}

template <std::size_t N>
void EditItemText(platform::ShortString<N>& text, int column, int n, const ui::FieldChars& chars,
                  const char* help) {
  std::string s = text.str();
  ValueColours();
  ui::EditField(s, column, PlanItemRow(n), static_cast<int>(N), chars, help);
  text.clear();
  text = s;
}

char ItemKind(const food::PlanRecord& plan, int n) { return measures::LineKind(plan.Measures[n - 1].view()); }

const char* KindWords(char kind) {
  switch (kind) {
    case 'R': return "recipes";
    case 'M': return "meals";
    default: return "ingredients";
  }
}

const char* FileWord(char kind) {
  switch (kind) {
    case 'R': return "Recipe";
    case 'M': return "Meal";
    default: return "Ingredient";
  }
}

void AskConversionAgain(food::PlanRecord& plan, int n) {
  if (n < 1 || n > Items || plan.ItemNames[n - 1].empty() || ItemKind(plan, n) != 'I') return;
  measures::AskConversion = true;
  measures::LineConversion(plan.ItemNames[n - 1].str(), plan.Measures[n - 1].str(), plan.ConversionTexts[n - 1],
                           true);
}

// Enter on a name: the recipe or meal looked up, the ingredient's conversion
// found or asked.  False when the user left the conversion question with
// Esc (the name is edited again).
bool LookUpItemName(food::PlanRecord& plan, int n) {
  const int i = n - 1;
  const std::string name = plan.ItemNames[i].str();
  const char kind = ItemKind(plan, n);
  if (kind == 'R' || kind == 'M') {
    if (nutrition::FindFoodRecord(kind, name) != 0) {
      ui::ShowMessage(name + " found in " + FileWord(kind) + " file and will be posted", "", 0);
      return true;
    }
  } else {
    measures::LineConversion(name, plan.Measures[i].str(), plan.ConversionTexts[i], true);
    if (state::LastExitKey == key::Quit) return false;
    if (Unwinding() || nutrition::FindFoodRecord('I', name) != 0) return true;
  }
  food::HandedOverName.clear();
  food::HandedOverName = name;
  food::HandedOverKind = kind == 'R' || kind == 'M' ? kind : 'I';
  ui::ExitKeys.set(key::EditLineRecord);
  ui::ShowMessage(name + " not found. Press Alt A to Add, or ^G in field for list", "", 5);
  return true;
}

int ClickedColumn(int mouseColumn) {
  const int c = mouseColumn >= 40 ? mouseColumn - 39 : mouseColumn;
  if (c <= 10) return itemcolumn::Quantity;
  return c <= 14 ? itemcolumn::Measure : itemcolumn::Name;
}

}  // namespace

void EditPlanItems(food::PlanRecord& plan) {
  state::SettingsBlock& s = state::Settings;
  int n = std::clamp<int>(s.PlanEditorLine, 1, Items);
  int c = std::clamp<int>(s.PlanEditorPosition2, itemcolumn::Quantity, itemcolumn::Name);
  const std::uint8_t entry = state::LastExitKey;
  if (entry == key::Click) {
    n = ClickedPlanItem(ui::MouseColumn, ui::MouseRow);
    c = ClickedColumn(ui::MouseColumn);
  } else if (entry == key::PreviousField) {
    n = Items;
    c = itemcolumn::Quantity;
  } else if (entry == key::NextField) {
    n = 1;
    c = itemcolumn::Quantity;
  }
  measures::AskConversion = false;

  while (n >= 1 && n <= Items) {
    s.PlanEditorLine = static_cast<std::int16_t>(n);
    const int i = n - 1;
    if (c == itemcolumn::Quantity) {
      EditItemText(plan.Quantities[i], PlanItemColumn(n), n, ui::NumberChars(), "Quantity Field");
      if (n != 1) ui::ExitKeys.reset(key::RejectConversion);
    } else if (c == itemcolumn::Measure) {
      const std::string before = ui::Trim(plan.Measures[i].view());
      EditItemText(plan.Measures[i], PlanItemColumn(n) + 6, n, ui::PrintableChars(), "Measurement Field");
      const std::string measure = ui::Trim(plan.Measures[i].view());
      const char kind = measures::LineKind(measure);
      if (!Unwinding()) {
        if (!plan.ItemNames[i].empty() && kind == 'I' && ui::UpperCase(measure) != ui::UpperCase(before)) {
          const std::uint8_t k = state::LastExitKey;
          measures::LineConversion(plan.ItemNames[i].str(), measure, plan.ConversionTexts[i], true);
          if (state::LastExitKey == key::Quit) state::LastExitKey = key::NextField;
          else if (!Unwinding()) state::LastExitKey = k;
        } else if (kind != 'M' && !measures::IsKnownMeasurement(measure)) {
          ui::ShowMessage("Not a standard measurement", "", 10);
        }
      }
    } else {
      const char kind = ItemKind(plan, n);
      const bool hadGetList = ui::ExitKeys.test(key::GetList);
      ui::ExitKeys.set(key::GetList);
      ui::ShowMessage(std::string("press ^G to Get a list of ") + KindWords(kind), "", 5);
      EditItemText(plan.ItemNames[i], PlanItemColumn(n) + 10, n, ui::PrintableChars(), "Ingredient Field");
      std::uint8_t k = state::LastExitKey;
      if (!hadGetList) ui::ExitKeys.reset(key::GetList);
      if (k != key::RejectConversion) ui::ShowMessage("", "", 0);
      if (k == key::RejectConversion) {
        AskConversionAgain(plan, n);
        if (Unwinding()) break;
        state::LastExitKey = key::NextField;
        c = itemcolumn::Quantity;
        ++n;
        continue;
      }
      if (k == key::GetList) {
        const std::string picked = food::PickRecord(kind == 'R' || kind == 'M' ? kind : 'I', plan.ItemNames[i].str());
        if (Unwinding()) break;
        if (picked.empty()) continue;  // nothing picked: the name again
        plan.ItemNames[i].clear();
        plan.ItemNames[i] = picked;
        DrawItem(plan, n);
        k = key::NextField;
        state::LastExitKey = k;
      }
      if (k == key::NextField && plan.ItemNames[i].empty()) break;  // an empty name ends the items
      if (k == key::NextField) {
        if (!LookUpItemName(plan, n)) continue;  // Esc at the conversion: the name again
        if (Unwinding()) break;
        state::LastExitKey = key::NextField;
      }
    }
    if (!Unwinding()) DrawItem(plan, n);

    const std::uint8_t k = state::LastExitKey;
    if (k == key::NextField) {
      if (++c > itemcolumn::Name) {
        c = itemcolumn::Quantity;
        ++n;
      }
    } else if (k == key::PreviousField) {
      if (--c < itemcolumn::Quantity) {
        c = itemcolumn::Name;
        --n;
      }
    } else if (k == key::RejectConversion) {
      // In a quantity: the item just left; in a measurement: this item.
      AskConversionAgain(plan, c == itemcolumn::Quantity ? n - 1 : n);
      if (Unwinding()) break;
      c = c == itemcolumn::Measure ? itemcolumn::Name : itemcolumn::Quantity;
    } else if (k == key::EditLineRecord) {
      state::StateLetter = 'a';
      state::LastExitKey = state::UnwindCode;
      break;
    } else {
      break;  // any other key leaves the items with that key
    }
  }
  s.PlanEditorLine = static_cast<std::int16_t>(std::clamp(n, 1, Items));
  s.PlanEditorPosition2 = static_cast<std::int16_t>(c == 0 ? itemcolumn::Quantity : c);
}

}  // namespace editors
