// The field loop of the plan editor, its screen, its commands and its store
// steps.
#include "editors/plan_editor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "editors/quick_look.h"
#include "editors/record_loop.h"
#include "food/file_set.h"
#include "food/picker.h"
#include "food/records.h"
#include "nutrition/nutrient_block.h"
#include "nutrition/nutrition_display.h"
#include "nutrition/plan_roll_up.h"
#include "nutrition/recipe_printout.h"
#include "nutrition/roll_up.h"
#include "platform/screen.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "ui/field.h"
#include "ui/keys.h"
#include "ui/output.h"
#include "ui/screen.h"

namespace editors {

// Runs the editing of one weekly plan: EditPlan goes round the name, the comment and the items,
// passes command keys to the command functions and ends once a key leads out of the record. The
// plan is changed in place, and a changed flag gathers over the session to tell the caller whether
// it was altered. Storing is a separate step, in which AddPlan and UpdatePlan refigure the totals,
// write the record and then keep its name key in step. The current field is kept in the settings
// block, so a stored plan opens on the field last used.
PlanEditorHooks PlanHooks{};

namespace {

namespace key = ui::key;
using state::Unwinding;

int Colour() { return state::Settings.PlanColour; }

void ValueColours() { ui::SetColours(ui::White, ui::Black, ui::Mono::Normal); }

std::string Padded(std::string text, int width) {
  text.resize(static_cast<std::size_t>(width), ' ');
  return text;
}

// Text already as wide as the column comes back trimmed but not cut, so the caller's column can be
// overrun.
std::string RightAligned(const std::string& text, int width) {
  const std::string t = ui::Trim(text);
  return static_cast<int>(t.size()) >= width ? t : std::string(width - t.size(), ' ') + t;
}

// The plan's cost: 2 decimals below 10000, none from there on, a power of
// ten when even that is too wide.
std::string CostText(const food::PlanRecord& plan) {
  // Example: 12.5 gives "  12.50" and 12345 gives "  12345", while 12345678 needs eight columns
  // and so becomes "1.2e+07".
  const float cost = nutrition::PlanTotals(plan).Basic[nutrition::slot::Cost];
  char text[32];
  std::snprintf(text, sizeof text, cost < 10000 ? "%7.2f" : "%7.0f", static_cast<double>(cost));
  // Beyond seven columns the figure would write over the frame.
  if (std::strlen(text) > 7) std::snprintf(text, sizeof text, "%7.1e", static_cast<double>(cost));
  return text;
}

// What the field steps share while the editor is on one plan: the exit keys
// of its fields and whether the plan changed.
struct Session {
  // Held by reference: the key set given to EditPlan has to outlive the session.
  const ui::KeySet& Keys;
  bool Changed = false;
};

// Edits one text in its place; returns the key it ended with.
template <std::size_t N>
std::uint8_t EditText(platform::ShortString<N>& text, int column, int line, const std::string& help, Session& session,
                      std::uint8_t enteredWith) {
  // The field works on a copy, which is written back whatever key ended it. The changed flag is
  // only ever set here, so an earlier change is not lost when a later field is left untouched.
  std::string s = text.str();
  ValueColours();
  const ui::EditEnd end =
      ui::EditField(s, column, line, static_cast<int>(N), ui::PrintableChars(), help, session.Keys, enteredWith);
  text.clear();
  text = s;
  if (end.Changed) session.Changed = true;
  return end.Key;
}

void PositionOn(const std::string& name) {
  if (name.empty()) return;
  int ref = 0;
  // SeekKey takes the name by reference, so it gets a copy and the caller's name stays as it was.
  std::string at = name;
  (void)store::SeekKey(food::PlanNameKey, ref, at);  // the position only
}

void Redraw(const food::PlanRecord& plan) {
  DrawPlanLabels();
  DrawPlanFields(plan);
}

// The field the editor is on, kept in the (packed) settings block by value.
int FieldSetting() { return state::Settings.PlanEditorPosition1; }
void SetFieldSetting(int field) { state::Settings.PlanEditorPosition1 = static_cast<std::int16_t>(field); }

// The name is asked again for as long as CheckRecordName wants it, each round starting with the
// key that ended the last. An unwind with an empty name skips the check, as there is no name to
// check.
std::uint8_t EditName(food::PlanRecord& plan, const std::string& oldName, Session& s, std::uint8_t enteredWith) {
  std::uint8_t key = enteredWith;
  do {
    key = EditText(plan.Name, 8, 5, "Plan File", s, key);
    if (key == state::UnwindCode && plan.Name.empty()) break;
  } while (CheckRecordName(food::PlanNameKey, oldName, plan.Name.str(), key, s.Changed));
  return key;
}

// The commands return the command the editor goes on with: their own code,
// or the unwind code.
std::uint8_t PrintCommand(food::PlanRecord& plan, bool& changed) {
  // Starting at 'Y' lets the printout go ahead when the question is switched off; DisplayNutrition
  // then keeps its earlier value. Esc at the question skips the printout.
  char shown = 'Y';
  if (state::Settings.NutritionAsk) {
    shown = ui::AskChoice("Display Nutritional Information", ui::Choices::YesNo, "Display Nutrition");
    if (shown != key::Quit && !Unwinding()) state::DisplayNutrition = shown == 'Y';
  }
  if (shown != key::Quit && !Unwinding() && ui::OpenTempOutput()) {
    if (nutrition::PlanRollUp(plan, state::Settings.StartDay, nutrition::PlanPrintout::List)) changed = true;
    ui::OutputDestination("");
  }
  Redraw(plan);
  return Unwinding() ? state::UnwindCode : key::Print;
}

std::uint8_t NutritionCommand(food::PlanRecord& plan, bool& changed) {
  // A negative cost marks totals with an item not found. Those, and totals older than an edit, are
  // figured again before they are shown.
  if (nutrition::PlanTotals(plan).Basic[nutrition::slot::Cost] < 0 || changed) {
    if (nutrition::PlanRollUp(plan, 1, nutrition::PlanPrintout::None)) changed = true;
  }
  Redraw(plan);
  // The nutrition screen takes a recipe record, so the plan's name and totals are lent to an
  // otherwise zeroed one. The totals are copied as raw bytes, which is why the sizes are compared
  // at compile time.
  food::RecipeRecord work;
  food::ZeroRecord(work);
  work.Name = plan.Name;
  static_assert(sizeof work.Totals == sizeof plan.Totals);
  std::memcpy(work.Totals, plan.Totals, sizeof work.Totals);
  nutrition::NutritionScreen(work, FileKind::Plan);
  Redraw(plan);
  return Unwinding() ? state::UnwindCode : key::Nutrition;
}

std::uint8_t FieldNutritionCommand(food::PlanRecord& plan, int field) {
  if (field != planfield::Items) {
    ui::ShowMessage("Must be on an ingredient field", "", 10);
    return key::FieldNutrition;
  }
  // The item number in the settings is 1-based; it is clamped before it becomes an array index, so
  // a stored 0 gives the first item.
  const int i = std::clamp<int>(state::Settings.PlanEditorLine, 1, food::PlanLines) - 1;
  nutrition::LineNutrition(plan.Quantities[i].str(), plan.Measures[i].str(), plan.ItemNames[i].str(),
                           plan.ConversionTexts[i].str(), FileKind::Plan);
  Redraw(plan);
  return Unwinding() ? state::UnwindCode : key::FieldNutrition;
}

std::uint8_t ConversionPrintoutCommand(food::PlanRecord& plan) {
  if (PlanHooks.PrintLinesWithMultiplier != nullptr && ui::OpenTempOutput()) {
    PlanHooks.PrintLinesWithMultiplier(plan);
    ui::OutputDestination("");
  }
  Redraw(plan);
  return Unwinding() ? state::UnwindCode : key::OutputWithConversion;
}

std::uint8_t MultiplyCommand(food::PlanRecord& plan, bool& changed) {
  std::string answer;
  const std::uint8_t ended =
      ui::PromptLine(answer, "Number to multiply old values:", 4, ui::NumberChars(), "", "Multiply Information");
  if (Unwinding()) return state::UnwindCode;
  const float m = ui::NumberValue(answer);
  // Written as !(m > 0) so that zero, negative numbers and a NaN all leave the plan untouched.
  if (ended == key::Quit || !(m > 0)) return key::Multiply;
  changed = true;
  for (int i = 0; i < food::PlanLines; ++i) {
    // Blank quantities stay blank instead of turning into a figure.
    if (ui::Trim(plan.Quantities[i].view()).empty()) continue;
    const float q =
        nutrition::LineQuantity(plan.Quantities[i].str(), plan.Measures[i].str(), plan.ItemNames[i].str());
    plan.Quantities[i].clear();
    plan.Quantities[i] = ui::FormatNumber(q * m, 5);
  }
  DrawPlanFields(plan);
  return key::Multiply;
}

std::uint8_t CopyCommand(food::PlanRecord& plan, bool& changed) {
  if (const int ref = PickRecordToCopy(food::PickerList::Plans, plan.Name.str(), food::PlanNameKey)) {
    // Reading the other plan overwrites the whole record, its name included, so this plan's name
    // is put aside first and restored after.
    const platform::ShortString<20> kept = plan.Name;
    store::ReadRecord(food::PlanData, ref, &plan);
    plan.Name = kept;
    changed = true;
    ui::ShowMessage("Information copied from " + Loop.FindText.str(), "", 0);
    Redraw(plan);
  }
  return Unwinding() ? state::UnwindCode : key::CopyRecord;
}

// Column 29 is where the "Comment:" label starts, so clicks left of it go to the name. Rows
// outside both areas keep the current field. The click key then goes on to the field, where
// EditPlanItems uses it to pick the item.
int ClickedField(int field) {
  const int row = ui::MouseRow;
  if (row >= 2 && row <= 6) return ui::MouseColumn < 29 ? planfield::Name : planfield::Comment;
  if (row >= 7 && row <= 24) return planfield::Items;
  return field;
}

// The callers have written the record by this point; what is lacking is the key that finds it by
// name.
void ReportKeyRefused(const std::string& name) {
  ui::ShowMessage("Cannot store the key of " + name + ", rebuild the key files", "", 100);
}

}  // namespace

// Items 1-12 start at column 5 and items 13-24 at column 44.
int PlanItemColumn(int n) { return (n / 13) * 39 + 5; }
// Every third item is followed by a free row for the next heading, and the count starts over after
// 16 rows. Item 3 is on row 11, item 4 on row 13, item 12 on row 23, and item 13 is back on row 9.
int PlanItemRow(int n) { return ((n - 1) + (n - 1) / 3) % 16 + 9; }

// Undoes PlanItemRow by taking off one row for each heading passed: row 13 gives 5 - 1 = 4. A
// click on a heading between two groups picks the item above it, as row 12 gives 4 - 1 = 3.
int ClickedPlanItem(int column, int row) {
  row = std::clamp(row, 9, 23);
  return std::clamp((column / 40) * 12 + (row - 8) - (row - 8) / 4, 1, food::PlanLines);
}

void DrawPlanLabels() {
  ui::DrawRecordFrame("PLAN FILE", Colour());
  ui::SetColours(Colour() + 8, ui::Black, ui::Mono::Dim);
  ui::WriteAt(3, 5, "Name:");
  ui::WriteAt(29, 5, "Comment:");
  ui::WriteAt(68, 5, "Cost:");
  ui::DrawSeparator(6);
  ui::SetColours(Colour() + 8, ui::Black, ui::Mono::Dim);
  ui::WriteAt(6, 7, "Qty  Meas Ingred/Recipe/Meal           Qty  Meas Ingred/Recipe/Meal");
  for (int n = 1; n <= food::PlanLines; ++n) {
    const int column = PlanItemColumn(n) - 2;
    // Items 1, 4, 7 and so on open a group of three, whose heading goes on the row above. The
    // weekday depends on the start day in the settings, so the labels must be drawn again when
    // that changes.
    if (n % 3 == 1) {
      const std::string heading = n == food::PlanDayLines + 1
                                      ? "Extra Recipes/Meals/Ingredients"
                                      : ui::Trim(food::WeekdayName(food::PlanLineWeekday(n, state::Settings.StartDay)));
      ui::WriteAt(column, PlanItemRow(n) - 1, Padded(heading, 31));
    }
    if (n <= food::PlanDayLines)
      ui::WriteAt(column, PlanItemRow(n), std::string(1, food::MealName(food::PlanLineMeal(n))[0]) + ":");
  }
}

void DrawPlanFields(const food::PlanRecord& plan) {
  ui::HideMouse();
  // The count shows 0 when the plan file is not open, as there is no file to ask.
  const int count = food::PlanData.Handle.IsOpen() ? store::LiveRecords(food::PlanData) : 0;
  ui::SetColours(ui::Black, Colour(), ui::Mono::Reverse);
  ui::WriteAt(40, 3, RightAligned(std::to_string(count), 5));
  ValueColours();
  ui::WriteAt(8, 5, Padded(plan.Name.str(), 20));
  ui::WriteAt(37, 5, Padded(plan.Comment.str(), 30));
  ui::WriteAt(73, 5, CostText(plan));
  // Values are padded to their full width so that shorter ones wipe out what stood there before.
  for (int n = 1; n <= food::PlanLines; ++n) {
    const int i = n - 1, column = PlanItemColumn(n), row = PlanItemRow(n);
    ui::WriteAt(column, row, RightAligned(plan.Quantities[i].str(), 5));
    ui::WriteAt(column + 6, row, Padded(plan.Measures[i].str(), 3));
    ui::WriteAt(column + 10, row, Padded(plan.ItemNames[i].str(), 20));
  }
}

ui::EditEnd EditPlan(food::PlanRecord& plan, std::string& oldName, const ui::KeySet& exitKeys,
                     std::uint8_t enteredWith) {
  Session s{exitKeys};
  int field = std::clamp<int>(FieldSetting(), planfield::Name, planfield::Items);
  if (oldName.empty()) {
    // Zeroing comes first, as it would wipe out the "-1" texts. A new plan starts on its name,
    // whatever field the settings remember.
    food::ZeroRecord(plan);
    for (auto& conversion : plan.ConversionTexts) conversion.assign("-1");
    field = planfield::Name;
  }
  Redraw(plan);
  bool leftWithEsc = false;
  std::uint8_t k = enteredWith;
  do {
    SetFieldSetting(field);
    switch (field) {
      case planfield::Name: k = EditName(plan, oldName, s, k); break;
      case planfield::Comment: k = EditText(plan.Comment, 37, 5, "Plan Comment Field", s, k); break;
      default: k = EditPlanItems(plan, s.Keys, k, s.Changed); break;
    }
    // Cleared on each pass, so an Esc the user then takes back does not count when the plan is
    // later left another way.
    leftWithEsc = false;
    switch (k) {
      // The fields form a ring: the next field after the items is the name, and the one before the
      // name is the items.
      case key::NextField: field = field == planfield::Items ? planfield::Name : field + 1; break;
      case key::PreviousField: field = field == planfield::Name ? planfield::Items : field - 1; break;
      case key::Click: field = ClickedField(field); break;
      case key::Print: k = PrintCommand(plan, s.Changed); break;
      case key::Nutrition: k = NutritionCommand(plan, s.Changed); break;
      case key::FieldNutrition: k = FieldNutritionCommand(plan, field); break;
      case key::OutputWithConversion: k = ConversionPrintoutCommand(plan); break;
      case key::Multiply: k = MultiplyCommand(plan, s.Changed); break;
      case key::CopyRecord: k = CopyCommand(plan, s.Changed); break;
      case key::Quit:
        leftWithEsc = true;
        // The answer replaces the key, so the loop condition decides from it whether editing goes
        // on.
        k = ConfirmLeaveRecord(s.Changed);
        break;
      default: break;
    }
  } while (key::StaysInRecord(k) && !Unwinding());

  // Esc leaves the plan aside; any other way out (paging, a menu command of
  // the Planner) makes it the plan the shopping list works on.
  if (!leftWithEsc) nutrition::CurrentPlan = plan;
  // The key file still holds the plan under its old name, since a new name is only written by
  // UpdatePlan.
  if (!oldName.empty()) PositionOn(oldName);
  SetFieldSetting(field);
  return {Unwinding() ? state::UnwindCode : k, s.Changed};
}

void AddPlan(food::PlanRecord& plan) {
  nutrition::PlanRollUp(plan, 1, nutrition::PlanPrintout::None);
  int n = 0;
  // The record is stored before its key, because the key needs the record number that storing
  // hands back in n.
  store::StoreNewRecord(food::PlanData, n, &plan);
  std::string name = plan.Name.str();
  if (!store::InsertKey(food::PlanNameKey, n, name)) ReportKeyRefused(plan.Name.str());
  food::ReopenFiles(FileKind::Plan);
  ui::ShowMessage(plan.Name.str() + " added to Plan file", "", 0);
}

void UpdatePlan(food::PlanRecord& plan, int& recordNumber, std::string& oldName) {
  // The totals are figured in the caller's record; RefigureRecordThatAsked reads the cost from it
  // afterwards.
  nutrition::PlanRollUp(plan, 1, nutrition::PlanPrintout::None);
  store::WriteRecord(food::PlanData, recordNumber, &plan);
  const std::string name = plan.Name.str();
  // The key is touched only when the name differs. The old key goes out and the new one in under
  // the same record number, so the record keeps its place.
  if (name != oldName) {
    std::string old = oldName;
    store::RemoveKey(food::PlanNameKey, recordNumber, old);
    std::string fresh = name;
    if (!store::InsertKey(food::PlanNameKey, recordNumber, fresh)) ReportKeyRefused(name);
  }
  food::ReopenFiles(FileKind::Plan);
  ui::ShowMessage(name + " updated in Plan file", "", 0);
  PositionOn(name);
  // Later updates compare with the name now stored; without this a second one would try to remove
  // a key already gone.
  oldName = name;
}

void DrawPlanQuickLook(int recordNumber) {
  // A plan of its own is read here, so looking at another record leaves the one being edited
  // alone.
  food::PlanRecord plan;
  store::ReadRecord(food::PlanData, recordNumber, &plan);
  DrawInsideQuickLook([&] { Redraw(plan); });
}

namespace {

// EditPlan draws the whole screen as it starts on a record.  Drawing it here
// too would run the frame twice: the second pass clears line 25, where the
// first has just shown what the shopping list left for the plan editor to
// say ("No records on list", "No more records on list").
void DrawScreen(FileKind) {}
ui::EditEnd Edit(RecordBuffer& record, FileKind, std::string& oldName, const ui::KeySet& exitKeys,
                 std::uint8_t enteredWith) {
  return EditPlan(record.Plan, oldName, exitKeys, enteredWith);
}
void Add(RecordBuffer& record) { AddPlan(record.Plan); }
void Update(RecordBuffer& record, int& recordNumber, std::string& oldName) {
  UpdatePlan(record.Plan, recordNumber, oldName);
}

}  // namespace

// The steps are given by position: draw, edit, add, update. The extern declaration in the header
// makes this const object visible to other files.
const RecordEditor PlanEditorSteps{DrawScreen, Edit, Add, Update};

}  // namespace editors
