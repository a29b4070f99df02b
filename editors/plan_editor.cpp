// The field loop of the plan editor, its screen, its commands and its store
// steps.
#include "editors/plan_editor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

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

PlanEditorHooks PlanHooks{};

namespace {

namespace key = ui::key;
using state::Unwinding;

int Colour() { return state::Settings.PlanColour; }

void ValueColours() { ui::SetColours(ui::White, ui::Black, 'N'); }

std::string Padded(std::string text, int width) {
  text.resize(static_cast<std::size_t>(width), ' ');
  return text;
}

std::string RightAligned(const std::string& text, int width) {
  const std::string t = ui::Trim(text);
  return static_cast<int>(t.size()) >= width ? t : std::string(width - t.size(), ' ') + t;
}

// The plan's cost: 2 decimals below 10000, none from there on, a power of
// ten when even that is too wide.
std::string CostText(const food::PlanRecord& plan) {
  const float cost = nutrition::PlanTotals(plan).Basic[nutrition::slot::Cost];
  char text[32];
  std::snprintf(text, sizeof text, cost < 10000 ? "%7.2f" : "%7.0f", static_cast<double>(cost));
  // Beyond seven columns the figure would write over the frame.
  if (std::strlen(text) > 7) std::snprintf(text, sizeof text, "%7.1e", static_cast<double>(cost));
  return text;
}

template <std::size_t N>
void EditText(platform::ShortString<N>& text, int column, int line, const std::string& help) {
  std::string s = text.str();
  ValueColours();
  ui::EditField(s, column, line, static_cast<int>(N), ui::PrintableChars(), help);
  text.clear();
  text = s;
}

void PositionOn(const std::string& name) {
  if (name.empty()) return;
  int ref = 0;
  std::string at = name;
  (void)store::SeekKey(food::PlanNameKey, ref, at);  // the position only
}

void Redraw(const food::PlanRecord& plan) {
  DrawPlanLabels(PlanLetter);
  DrawPlanFields(plan, PlanLetter);
}

// The field the editor is on, kept in the (packed) settings block by value.
int FieldSetting() { return state::Settings.PlanEditorPosition1; }
void SetFieldSetting(int field) { state::Settings.PlanEditorPosition1 = static_cast<std::int16_t>(field); }

void EditName(food::PlanRecord& plan, const std::string& oldName) {
  do {
    EditText(plan.Name, 8, 5, "Plan File");
    if (Unwinding() && plan.Name.empty()) break;
  } while (CheckRecordName(food::PlanNameKey, oldName, plan.Name.str()));
}

void PrintCommand(food::PlanRecord& plan) {
  char shown = 'Y';
  if (state::Settings.NutritionAsk) {
    shown = ui::AskChoice("Display Nutritional Information", 'Y', "Display Nutrition");
    if (shown != key::Quit && !Unwinding()) state::DisplayNutrition = shown == 'Y';
  }
  if (shown != key::Quit && !Unwinding() && ui::OpenTempOutput()) {
    nutrition::PlanRollUp(plan, state::Settings.StartDay, nutrition::planmode::List);
    ui::OutputDestination("");
  }
  Redraw(plan);
  if (!Unwinding()) state::LastExitKey = key::Print;
}

void NutritionCommand(food::PlanRecord& plan) {
  if (nutrition::PlanTotals(plan).Basic[nutrition::slot::Cost] < 0 || ui::RecordChanged)
    nutrition::PlanRollUp(plan, 1, nutrition::planmode::Figure);
  Redraw(plan);
  food::RecipeRecord work;
  food::ZeroRecord(work);
  work.Name = plan.Name;
  static_assert(sizeof work.Totals == sizeof plan.Totals);
  std::memcpy(work.Totals, plan.Totals, sizeof work.Totals);
  nutrition::NutritionScreen(work, PlanLetter);
  Redraw(plan);
  if (!Unwinding()) state::LastExitKey = key::Nutrition;
}

void FieldNutritionCommand(food::PlanRecord& plan, int field) {
  if (field != planfield::Items) {
    ui::ShowMessage("Must be on an ingredient field", "", 10);
    return;
  }
  const int i = std::clamp<int>(state::Settings.PlanEditorLine, 1, food::PlanLines) - 1;
  nutrition::LineNutrition(plan.Quantities[i].str(), plan.Measures[i].str(), plan.ItemNames[i].str(),
                           plan.ConversionTexts[i].str(), 'p');
  Redraw(plan);
  if (!Unwinding()) state::LastExitKey = key::FieldNutrition;
}

void ConversionPrintoutCommand(food::PlanRecord& plan) {
  if (PlanHooks.PrintLinesWithMultiplier != nullptr && ui::OpenTempOutput()) {
    PlanHooks.PrintLinesWithMultiplier(plan);
    ui::OutputDestination("");
  }
  Redraw(plan);
  if (!Unwinding()) state::LastExitKey = key::OutputWithConversion;
}

void MultiplyCommand(food::PlanRecord& plan) {
  std::string answer;
  ui::PromptLine(answer, "Number to multiply old values:", 4, ui::NumberChars(), "", "Multiply Information");
  if (Unwinding()) return;
  const bool abandoned = state::LastExitKey == key::PromptAbandoned;
  state::LastExitKey = key::Multiply;
  const float m = ui::NumberValue(answer);
  if (abandoned || !(m > 0)) return;
  ui::RecordChanged = true;
  for (int i = 0; i < food::PlanLines; ++i) {
    if (ui::Trim(plan.Quantities[i].view()).empty()) continue;
    const float q =
        nutrition::LineQuantity(plan.Quantities[i].str(), plan.Measures[i].str(), plan.ItemNames[i].str());
    plan.Quantities[i].clear();
    plan.Quantities[i] = ui::FormatNumber(q * m, 5);
  }
  DrawPlanFields(plan, PlanLetter);
}

void CopyCommand(food::PlanRecord& plan) {
  std::string chosen = food::PickRecord('P', plan.Name.str());
  if (state::LastExitKey == key::Quit)
    ui::PromptLine(chosen, "Enter name of record to copy from", 20, ui::PrintableChars(), "", "Copy Record");
  Loop.FindText.clear();
  Loop.FindText = chosen;
  if (!Loop.FindText.empty() && !Unwinding()) {
    int ref = 0;
    std::string name = Loop.FindText.str();
    if (store::LookUpKey(food::PlanNameKey, ref, name)) {
      const platform::ShortString<20> kept = plan.Name;
      store::ReadRecord(food::PlanData, ref, &plan);
      plan.Name = kept;
      ui::RecordChanged = true;
      ui::ShowMessage("Information copied from " + Loop.FindText.str(), "", 0);
      Redraw(plan);
    } else {
      ui::ShowMessage("record not found", "", 10);
    }
  }
  if (!Unwinding()) state::LastExitKey = key::CopyRecord;
}

int ClickedField(int field) {
  const int row = ui::MouseRow;
  if (row >= 2 && row <= 6) return ui::MouseColumn < 29 ? planfield::Name : planfield::Comment;
  if (row >= 7 && row <= 24) return planfield::Items;
  return field;
}

void ReportKeyRefused(const std::string& name) {
  ui::ShowMessage("Cannot store the key of " + name + ", rebuild the key files", "", 100);
}

}  // namespace

int PlanItemColumn(int n) { return (n / 13) * 39 + 5; }
int PlanItemRow(int n) { return ((n - 1) + (n - 1) / 3) % 16 + 9; }

int ClickedPlanItem(int column, int row) {
  row = std::clamp(row, 9, 23);
  return std::clamp((column / 40) * 12 + (row - 8) - (row - 8) / 4, 1, food::PlanLines);
}

void DrawPlanLabels(char letter) {
  if (letter >= 'A' && letter <= 'Z') ui::DrawRecordFrame("PLAN FILE", Colour());
  ui::SetColours(Colour() + 8, ui::Black, 'L');
  ui::WriteAt(3, 5, "Name:");
  ui::WriteAt(29, 5, "Comment:");
  ui::WriteAt(68, 5, "Cost:");
  ui::DrawSeparator(6);
  ui::SetColours(Colour() + 8, ui::Black, 'L');
  ui::WriteAt(6, 7, "Qty  Meas Ingred/Recipe/Meal           Qty  Meas Ingred/Recipe/Meal");
  for (int n = 1; n <= food::PlanLines; ++n) {
    const int column = PlanItemColumn(n) - 2;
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

void DrawPlanFields(const food::PlanRecord& plan, char letter) {
  ui::HideMouse();
  if (letter >= 'A' && letter <= 'Z') {
    const int count = food::PlanData.Handle.IsOpen() ? store::LiveRecords(food::PlanData) : 0;
    ui::SetColours(ui::Black, Colour(), 'R');
    ui::WriteAt(40, 3, RightAligned(std::to_string(count), 5));
  }
  ValueColours();
  ui::WriteAt(8, 5, Padded(plan.Name.str(), 20));
  ui::WriteAt(37, 5, Padded(plan.Comment.str(), 30));
  ui::WriteAt(73, 5, CostText(plan));
  for (int n = 1; n <= food::PlanLines; ++n) {
    const int i = n - 1, column = PlanItemColumn(n), row = PlanItemRow(n);
    ui::WriteAt(column, row, RightAligned(plan.Quantities[i].str(), 5));
    ui::WriteAt(column + 6, row, Padded(plan.Measures[i].str(), 3));
    ui::WriteAt(column + 10, row, Padded(plan.ItemNames[i].str(), 20));
  }
}

void EditPlan(food::PlanRecord& plan, std::string& oldName) {
  int field = std::clamp<int>(FieldSetting(), planfield::Name, planfield::Items);
  if (oldName.empty()) {
    food::ZeroRecord(plan);
    for (auto& conversion : plan.ConversionTexts) conversion.assign("-1");
    field = planfield::Name;
  }
  Redraw(plan);
  bool leftWithEsc = false;
  do {
    SetFieldSetting(field);
    switch (field) {
      case planfield::Name: EditName(plan, oldName); break;
      case planfield::Comment: EditText(plan.Comment, 37, 5, "Plan Comment Field"); break;
      default:
        EditPlanItems(plan);
        for (std::uint8_t k : {key::GetList, key::RejectConversion, key::EditLineRecord}) ui::ExitKeys.reset(k);
        break;
    }
    leftWithEsc = false;
    switch (state::LastExitKey) {
      case key::NextField: field = field == planfield::Items ? planfield::Name : field + 1; break;
      case key::PreviousField: field = field == planfield::Name ? planfield::Items : field - 1; break;
      case key::Click: field = ClickedField(field); break;
      case key::Print: PrintCommand(plan); break;
      case key::Nutrition: NutritionCommand(plan); break;
      case key::FieldNutrition: FieldNutritionCommand(plan, field); break;
      case key::OutputWithConversion: ConversionPrintoutCommand(plan); break;
      case key::Multiply: MultiplyCommand(plan); break;
      case key::CopyRecord: CopyCommand(plan); break;
      case key::Quit:
        leftWithEsc = true;
        ConfirmLeaveRecord();
        break;
      default: break;
    }
  } while (key::StaysInRecord(state::LastExitKey));

  // Esc leaves the plan aside; any other way out (paging, a menu command of
  // the Planner) makes it the plan the shopping list works on.
  if (!leftWithEsc) nutrition::CurrentPlan = plan;
  if (!oldName.empty()) PositionOn(oldName);
  SetFieldSetting(field);
}

void AddPlan(food::PlanRecord& plan) {
  nutrition::PlanRollUp(plan, 1, nutrition::planmode::Figure);
  int n = 0;
  store::StoreNewRecord(food::PlanData, n, &plan);
  std::string name = plan.Name.str();
  if (!store::InsertKey(food::PlanNameKey, n, name)) ReportKeyRefused(plan.Name.str());
  food::ReopenFiles('P');
  ui::ShowMessage(plan.Name.str() + " added to Plan file", "", 0);
}

void UpdatePlan(food::PlanRecord& plan, int& recordNumber, std::string& oldName) {
  nutrition::PlanRollUp(plan, 1, nutrition::planmode::Figure);
  store::WriteRecord(food::PlanData, recordNumber, &plan);
  const std::string name = plan.Name.str();
  if (name != oldName) {
    std::string old = oldName;
    store::RemoveKey(food::PlanNameKey, recordNumber, old);
    std::string fresh = name;
    if (!store::InsertKey(food::PlanNameKey, recordNumber, fresh)) ReportKeyRefused(name);
  }
  food::ReopenFiles('P');
  ui::ShowMessage(name + " updated in Plan file", "", 0);
  PositionOn(name);
  oldName = name;
}

namespace {

// EditPlan draws the whole screen as it starts on a record.  Drawing it here
// too would run the frame twice: the second pass clears line 25, where the
// first has just shown what the shopping list left for the plan editor to
// say ("No records on list", "No more records on list").
void DrawScreen(char) {}
void Edit(RecordBuffer& record, char, std::string& oldName) { EditPlan(record.Plan, oldName); }
void Add(RecordBuffer& record) { AddPlan(record.Plan); }
void Update(RecordBuffer& record, int& recordNumber, std::string& oldName) {
  UpdatePlan(record.Plan, recordNumber, oldName);
}

}  // namespace

const RecordEditor PlanEditorSteps{DrawScreen, Edit, Add, Update};

}  // namespace editors
