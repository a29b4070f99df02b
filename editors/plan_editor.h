// The plan editor: a week of meals, for each of seven days a breakfast, a
// lunch and a dinner item and then three extra items, each item a quantity
// of an ingredient, a recipe (in servings, SER) or a meal (MLS).  The screen
// shows the items in two columns under the names of the days; the plan's
// total cost is figured through the plan roll-up.
//
// Fields: 1 name, 2 comment, 3 the items (item 1-24, column 1 quantity,
// 2 measurement, 3 name); field, column and item are kept in the settings
// block.  Besides the fields the editor carries out the commands that
// concern the plan on screen: print (the day-by-day list), nutrition
// display, field nutrition, the printout with conversion values, multiply,
// copy another plan, mouse clicks.
#pragma once

#include <string>

#include "editors/record_loop.h"
#include "food/records.h"
#include "ui/field.h"

namespace editors {

namespace planfield {
constexpr int Name = 1, Comment = 2, Items = 3;
}
namespace itemcolumn {
constexpr int Quantity = 1, Measure = 2, Name = 3;
}

// Plugged in by the shell: the printout of every item with its conversion
// value (from the listings).
struct PlanEditorHooks {
  void (*PrintLinesWithMultiplier)(const food::PlanRecord& plan);
};
extern PlanEditorHooks PlanHooks;

// An empty oldName starts a new plan (zero bytes, every conversion value
// "-1").  Left with anything but Esc, the plan becomes the current plan of
// the shopping list.  The fields end on exitKeys; enteredWith is the key that
// led to the plan (RecordEditor::Edit).  Returns the command the editor
// ended with and whether the plan changed.
ui::EditEnd EditPlan(food::PlanRecord& plan, std::string& oldName, const ui::KeySet& exitKeys,
                     std::uint8_t enteredWith = 0);
// The store steps: refigure the totals, then add or write back the record
// and its name key.
void AddPlan(food::PlanRecord& plan);
void UpdatePlan(food::PlanRecord& plan, int& recordNumber, std::string& oldName);

// The frame and fixed texts, and the record count and the record's values.
void DrawPlanLabels();
void DrawPlanFields(const food::PlanRecord& plan);

// Field 3, entered with the key enteredWith (a click picks the item and
// column, Shift-Tab and Up start on the last item, Enter on the first); the
// fields end on exitKeys and what the item conversions add to them.
// Returns the key or command that left the items; sets changed when an item
// changed.
std::uint8_t EditPlanItems(food::PlanRecord& plan, const ui::KeySet& exitKeys, std::uint8_t enteredWith,
                           bool& changed);

// Where item n (1-24) stands on the screen: its quantity's column and row.
int PlanItemColumn(int n);
int PlanItemRow(int n);
// The item a click on (column, row) picks.
int ClickedPlanItem(int column, int row);

// The record loop's steps of the plan file and the picker's Quick Look of a
// plan; the shell plugs them in.
extern const RecordEditor PlanEditorSteps;
void DrawPlanQuickLook(int recordNumber);

}  // namespace editors
