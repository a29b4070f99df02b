// Reminders: the file of dated messages (REMINDER.DAT with its date key
// REMINDER.KEY), its editor, the listing, the playing of the reminders due
// today and the rebuild of the key.
//
// A reminder runs from a start day to an end day of the year (MMDD texts,
// compared as texts, so a range whose end is below its start runs over the
// new year).  Its flag says what playing does: 'A' plays it every year, 'D'
// plays it and becomes 'P', and a 'P' reminder is deleted the first time the
// reminders are played outside its range.
//
// The reminder files are food::ReminderData and food::ReminderDateKey, with
// their open flags food::ReminderDataOpen and food::ReminderKeyOpen (the file
// set reopens them after every stored change); they are open only while
// ReminderDispatcher runs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "food/file_table.h"
#include "food/records.h"
#include "ui/field.h"

namespace reminders {

// The state letters of the module: edit, list, play from the menu, play
// straight to the screen (the command letter Y) and rebuild the key.
namespace job {
constexpr char Edit = 'E', List = 'L', PlayFromMenu = 'Y', PlayAtStart = 'P', RebuildKey = '5';
}

// The flags of a reminder.
constexpr char AnnualFlag = 'A', DeleteFlag = 'D', PlayedFlag = 'P';

// The record loop's Esc check (ConfirmLeaveRecord), plugged in at start-up
// by the shell; unset, Esc simply leaves the file.  It returns the command
// the editor goes on with and may clear changed.
extern std::uint8_t (*ConfirmLeaveHook)(bool& changed);

// Runs the job named by the state letter (E, L, Y, P or 5) on the reminder
// files, which it opens (offering to create or rebuild them) and closes.
void ReminderDispatcher();

// Today's date as MMDD, from the system clock.
std::string TodayText();

// Whether a reminder of the key (start MMDD, end MMDD, flag) is due on the
// day `today` (MMDD).
bool ReminderDue(std::string_view key, std::string_view today);

// The editor screen: frame and labels; the record's values and the number
// of reminders in the file.
void DrawReminderScreen();
void ShowReminder(const food::ReminderRecord& record);

// The editor the record loop runs for 'D', its fields ending on exitKeys;
// enteredWith is the key that led to the record.  An empty oldKey means a
// new record (which starts from zero bytes).  Returns the command it ended
// with and whether the record changed.
ui::EditEnd EditReminder(const std::string& oldKey, food::ReminderRecord& record,
                         const ui::KeySet& exitKeys, std::uint8_t enteredWith = 0);

// The record loop's store steps.  AddReminder refuses a reminder whose dates
// or flag are incomplete ("Insufficient information to add").
// UpdateReminder writes the record under recordNumber, replaces its key when
// it differs from oldKey and sets oldKey to the record's key.
void AddReminder(food::ReminderRecord& record);
void UpdateReminder(std::string& oldKey, int recordNumber, food::ReminderRecord& record);

// One reminder on the current output: its dates and flag, then its message.
void PrintReminder(const food::ReminderRecord& record);

// The jobs.  ListReminders and PlayReminders (from the menu) serve their
// output and leave the state letter at 'E', so the editor opens next.
void ListReminders();
void PlayReminders();

// The module's start-up step (both files closed) and its exit step, which
// the shell chains: it closes whichever is still open when the program ends.
void InitReminders();
void ExitReminders();

}  // namespace reminders
