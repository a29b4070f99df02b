// Field 3 of the plan editor: the 24 items of quantity, measurement and
// ingredient, recipe or meal name, with the conversion value of each
// ingredient item found (or asked) as the item is entered.
#include <algorithm>
#include <string>

#include "editors/line_columns.h"
#include "editors/plan_editor.h"
#include "food/file_set.h"
#include "food/picker.h"
#include "food/records.h"
#include "measures/conversion.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "ui/field.h"
#include "ui/keys.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace editors {

using measures::LineKind;

namespace {

namespace key = ui::key;
using state::Unwinding;

// The item editor is a loop over an item number n and a column c. Each pass edits one text of the
// plan in place, then reads shell::LastExitKey to decide where to go next. The measurement decides
// whether an item is an ingredient, a recipe or a meal, and so which file its name is looked up
// in. Running off either end of the items, or a key the loop has no use for, ends it, and that key
// is left in LastExitKey for the caller.
constexpr int Items = food::PlanLines;

// Pads short text with blanks so that a longer earlier value is wiped from the screen, and cuts
// text beyond the width.
std::string Padded(std::string text, int width) {
  text.resize(static_cast<std::size_t>(width), ' ');
  return text;
}

void DrawItem(const food::PlanRecord& plan, int n) {
  const int i = n - 1, column = PlanItemColumn(n), row = PlanItemRow(n);
  const std::string q = ui::Trim(plan.Quantities[i].view());
  LineValueColours();
  ui::WriteAt(column, row, std::string(5 - std::min<std::size_t>(5, q.size()), ' ') + q);
  ui::WriteAt(column + 6, row, Padded(plan.Measures[i].str(), 3));
  ui::WriteAt(column + 10, row, Padded(plan.ItemNames[i].str(), 20));
}

LineKind ItemKind(const food::PlanRecord& plan, int n) {
  return measures::KindOfLine(plan.Measures[n - 1].view());
}

const char* KindWords(LineKind kind) {
  switch (kind) {
    case LineKind::SubRecipe: return "recipes";
    case LineKind::Meal: return "meals";
    default: return "ingredients";
  }
}


int ClickedColumn(int mouseColumn) {
  // Maps the right half of the screen onto the left: a click in column 50 counts as 11, a
  // measurement, and one in column 54 as 15, a name.
  const int c = mouseColumn >= 40 ? mouseColumn - 39 : mouseColumn;
  if (c <= 10) return itemcolumn::Quantity;
  return c <= 14 ? itemcolumn::Measure : itemcolumn::Name;
}

// The items while they are edited: the plan, the items' own keys (the
// editor's, and Ctrl-R and Alt-A while an item offers them), the item and
// column, and the key or command the items go on with (what ended the last
// field or question).
struct ItemsEdit {
  food::PlanRecord& Plan;
  ui::KeySet Keys;
  bool& Changed;
  int N;
  int C;
  std::uint8_t Last;
};

ColumnEnd EditQuantity(ItemsEdit& e) {
  const int n = e.N;
  const std::uint8_t k = EditLineText(e.Plan.Quantities[n - 1], PlanItemColumn(n), PlanItemRow(n),
                                      ui::NumberChars(), "Quantity Field", e.Keys, e.Last, e.Changed);
  if (n != 1) e.Keys.reset(key::RejectConversion);
  return {k};
}

ColumnEnd EditMeasure(ItemsEdit& e) {
  const int n = e.N, i = n - 1;
  food::PlanRecord& plan = e.Plan;
  const std::string before = ui::Trim(plan.Measures[i].view());
  const std::uint8_t k = EditLineText(plan.Measures[i], PlanItemColumn(n) + 6, PlanItemRow(n),
                                      ui::PrintableChars(), "Measurement Field", e.Keys, e.Last, e.Changed);
  const std::string measure = ui::Trim(plan.Measures[i].view());
  const LineKind kind = measures::KindOfLine(measure);
  if (Unwinding()) return {k};
  if (!plan.ItemNames[i].empty() && kind == LineKind::Ingredient &&
      ui::UpperCase(measure) != ui::UpperCase(before)) {
    // Esc at the conversion question goes on to the name.
    if (ConvertLine(plan, n, measure, e.Keys, e.Changed).Answer == key::Quit) return {key::NextField};
  } else if (kind != LineKind::Meal && !measures::IsKnownMeasurement(measure)) {
    ui::ShowMessage("Not a standard measurement", "", 10);
  }
  return {k};
}

ColumnEnd EditName(ItemsEdit& e) {
  const int n = e.N, i = n - 1;
  food::PlanRecord& plan = e.Plan;
  const LineKind kind = ItemKind(plan, n);
  ui::KeySet nameKeys = e.Keys;
  nameKeys.set(key::GetList);
  ui::ShowHint(std::string("press ^G to Get a list of ") + KindWords(kind), 5);
  std::uint8_t k = EditLineText(plan.ItemNames[i], PlanItemColumn(n) + 10, PlanItemRow(n),
                                ui::PrintableChars(), "Ingredient Field", nameKeys, e.Last, e.Changed);
  if (k != key::RejectConversion) ui::ShowMessage("", "", 0);
  if (k == key::RejectConversion) {
    AskConversionAgain(plan, n, e.Keys, e.Changed);
    if (Unwinding()) return Unwound();
    // On to the quantity of the next item.
    e.C = itemcolumn::Quantity;
    ++e.N;
    return {key::NextField, Then::Stay};
  }
  if (k == key::GetList) {
    const food::Picked picked =
        food::PickRecord(food::NamesOf(measures::FileOfLine(kind)), plan.ItemNames[i].str());
    if (picked.Chosen()) e.Changed = true;
    if (Unwinding()) return Unwound();
    if (picked.Name.empty()) return {picked.Key, Then::Stay};  // nothing picked: the name again
    plan.ItemNames[i].clear();
    plan.ItemNames[i] = picked.Name;
    DrawItem(plan, n);
    k = key::NextField;
  }
  if (k == key::NextField && plan.ItemNames[i].empty()) return {k, Then::Leave};  // an empty name ends the items
  if (k == key::NextField) {
    LineLookUp look = LookUpLineName(plan, n, e.Keys, e.Changed);
    const bool onward = OfferNamesContaining(plan, n, kind, look, e.Keys, e.Changed, [&] { DrawItem(plan, n); });
    if (!onward) return {key::Quit, Then::Stay};  // Esc in the list: the name again
    if (look.Answer == key::Quit) return {look.Answer, Then::Stay};  // Esc at the conversion: the name again
    if (Unwinding()) return Unwound();
  }
  if (k == key::EditLineRecord && !plan.ItemNames[i].empty())
    HandOver(plan.ItemNames[i].str(), measures::FileOfLine(kind));
  return {k};
}

// Goes to the column the last command leads to; false when it leaves the
// items.
bool MoveOn(ItemsEdit& e) {
  const std::uint8_t k = Unwinding() ? state::UnwindCode : e.Last;
  switch (k) {
    case key::NextField:
      if (++e.C > itemcolumn::Name) {
        e.C = itemcolumn::Quantity;
        ++e.N;
      }
      return true;
    case key::PreviousField:
      if (--e.C < itemcolumn::Quantity) {
        e.C = itemcolumn::Name;
        --e.N;
      }
      return true;
    case key::RejectConversion: {
      // In a quantity: the item just left; in a measurement: this item.
      const int item = e.C == itemcolumn::Quantity ? e.N - 1 : e.N;
      if (const std::uint8_t answer = AskConversionAgain(e.Plan, item, e.Keys, e.Changed)) e.Last = answer;
      if (Unwinding()) return false;
      e.C = e.C == itemcolumn::Measure ? itemcolumn::Name : itemcolumn::Quantity;
      return true;
    }
    case key::EditLineRecord:
      OpenLineRecord(FileKind::Plan, e.Plan.Name.str());
      return false;
    default:
      return false;  // any other key leaves the items with that key
  }
}

}  // namespace

std::uint8_t EditPlanItems(food::PlanRecord& plan, const ui::KeySet& exitKeys, std::uint8_t enteredWith,
                           bool& changed) {
  state::SettingsBlock& s = state::Settings;
  ItemsEdit e{plan, exitKeys, changed, std::clamp<int>(s.PlanEditorLine, 1, Items),
              std::clamp<int>(s.PlanEditorPosition2, itemcolumn::Quantity, itemcolumn::Name), enteredWith};
  const ui::OfferedKeys offered(e.Keys);
  if (enteredWith == key::Click) {
    e.N = ClickedPlanItem(ui::MouseColumn, ui::MouseRow);
    e.C = ClickedColumn(ui::MouseColumn);
  } else if (enteredWith == key::PreviousField) {
    e.N = Items;
    e.C = itemcolumn::Quantity;
  } else if (enteredWith == key::NextField) {
    e.N = 1;
    e.C = itemcolumn::Quantity;
  }
  measures::AskConversion = false;

  while (e.N >= 1 && e.N <= Items) {
    s.PlanEditorLine = static_cast<std::int16_t>(e.N);
    const ColumnEnd end = e.C == itemcolumn::Quantity ? EditQuantity(e)
                          : e.C == itemcolumn::Measure ? EditMeasure(e)
                                                        : EditName(e);
    e.Last = end.Command;
    if (end.Next == Then::Stay) continue;
    if (end.Next == Then::Leave) break;
    if (!Unwinding()) DrawItem(plan, e.N);
    if (!MoveOn(e)) break;
  }
  s.PlanEditorLine = static_cast<std::int16_t>(std::clamp(e.N, 1, Items));
  s.PlanEditorPosition2 = static_cast<std::int16_t>(e.C == 0 ? itemcolumn::Quantity : e.C);
  return Unwinding() ? state::UnwindCode : e.Last;
}

}  // namespace editors
