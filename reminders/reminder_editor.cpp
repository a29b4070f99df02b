// The reminder editor: its screen, the field loop with the mouse targets
// and the Print command, and the add and update steps of the reminder file.
#include <cstdint>
#include <string>

#include "food/file_set.h"
#include "food/records.h"
#include "reminders/reminders.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "ui/field.h"
#include "ui/output.h"
#include "ui/screen.h"

namespace reminders {

namespace {

namespace key = ui::key;

// The fields, 1 to 6.
constexpr int FieldCount = 6;
namespace field {
// The numbers double as indexes into Places and follow the order of NextField. The four dates must
// stay together as 1 to 4: ShowReminder loops from FromMonth to UntilDay, and EditReminder treats
// whatever is neither Flag nor Message as a date.
constexpr int FromMonth = 1, FromDay = 2, UntilMonth = 3, UntilDay = 4, Flag = 5, Message = 6;
}

struct FieldPlace {
  int Line, Column, Width;
};
constexpr FieldPlace Places[FieldCount + 1] = {
    {0, 0, 0}, {7, 25, 2}, {7, 32, 2}, {9, 25, 2}, {9, 32, 2}, {14, 18, 1}, {20, 3, 76},
};

int Colour() { return state::Settings.ReminderColour; }
// The field the editor is on, kept in the (packed) settings block by value.
int CurrentField() { return state::Settings.ReminderEditorField; }
void SetCurrentField(int f) { state::Settings.ReminderEditorField = static_cast<std::int16_t>(f); }

// Returns a reference, so EditDate can assign through it, while ShowReminder reads a const record
// through the same code. The four members must share one type, or the return type cannot be
// deduced.
template <typename Record>
auto& DateText(Record& record, int f) {
  switch (f) {
    case field::FromMonth: return record.FromMonth;
    case field::FromDay: return record.FromDay;
    case field::UntilMonth: return record.UntilMonth;
    default: return record.UntilDay;
  }
}

// Fills up with blanks so that a shorter value wipes what stood there before: "A" in width 3
// becomes "A" and two blanks. Longer text is not cut.
std::string Padded(std::string text, int width) {
  if (static_cast<int>(text.size()) < width) text.append(static_cast<std::size_t>(width) - text.size(), ' ');
  return text;
}

std::string RightAligned(const std::string& text, int width) {
  if (static_cast<int>(text.size()) >= width) return text;
  return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

void ValueColours() { ui::SetColours(ui::White, ui::Brown, ui::Mono::Reverse); }

const ui::FieldChars& DateChars() {
  static const ui::FieldChars set = [] {
    ui::CharSet s;
    for (char c : std::string(" 0123456789")) s.set(static_cast<unsigned char>(c));
    return ui::FieldChars(s);
  }();
  return set;
}

const ui::FieldChars& FlagChars() {
  static const ui::FieldChars set = [] {
    ui::CharSet s;
    for (char c : std::string("ADad")) s.set(static_cast<unsigned char>(c));
    return ui::FieldChars(s);
  }();
  return set;
}

// The same four letters are in FlagChars and in the extra exit keys of EditFlag; a change to one
// needs the others.
bool IsFlagLetter(std::uint8_t k) { return k == 'A' || k == 'D' || k == 'a' || k == 'd'; }

// What the field steps share while the editor is on one record: the exit
// keys of its fields and whether the record changed.
struct Session {
  // Refers to the caller's key set, which has to outlive the session; it does, as the session is
  // local to EditReminder.
  const ui::KeySet& Keys;
  bool Changed = false;
};

// The field steps return the key their field ended with.
std::uint8_t EditDate(food::ReminderRecord& record, int f, Session& s, std::uint8_t enteredWith) {
  const FieldPlace& p = Places[f];
  std::string text = DateText(record, f).str();
  ValueColours();
  const ui::EditEnd end = ui::EditField(text, p.Column, p.Line, p.Width, DateChars(),
                                        f == field::FromMonth ? "Reminder File" : "Date FIELDS", s.Keys,
                                        enteredWith);
  if (end.Changed) s.Changed = true;
  // A date is always two characters: 3 is 03, nothing is 00.
  if (text.size() < 2) text.insert(0, 2 - text.size(), '0');
  DateText(record, f) = text;
  // Draws the record again so that the filled-up date is seen, not just what was typed.
  ShowReminder(record);
  return end.Key;
}

std::uint8_t EditFlag(food::ReminderRecord& record, Session& s, std::uint8_t enteredWith) {
  const FieldPlace& p = Places[field::Flag];
  // Typing a flag letter ends the field as well.
  const ui::KeySet keys = s.Keys | ui::MakeKeySet({'A', 'D', 'a', 'd'});
  std::string text = record.RepeatFlag.str();
  ValueColours();
  const ui::EditEnd end =
      ui::EditField(text, p.Column, p.Line, p.Width, FlagChars(), "Annual or Delete", keys, enteredWith);
  if (end.Changed) s.Changed = true;
  // A flag left empty becomes annual, and a small letter is stored as its capital, so d is kept as
  // D; PrintReminder compares with the capital form.
  text = text.empty() ? std::string(1, AnnualFlag) : ui::UpperCase(text);
  record.RepeatFlag = text;
  ValueColours();
  ui::WriteAt(p.Column, p.Line, text);
  // Typing the letter stores it and moves on.
  return IsFlagLetter(end.Key) ? key::NextField : end.Key;
}

std::uint8_t EditMessage(food::ReminderRecord& record, Session& s, std::uint8_t enteredWith) {
  const FieldPlace& p = Places[field::Message];
  std::string text = record.Message.str();
  ValueColours();
  const ui::EditEnd end =
      ui::EditField(text, p.Column, p.Line, p.Width, ui::PrintableChars(), "Message Field", s.Keys, enteredWith);
  if (end.Changed) s.Changed = true;
  record.Message = text;
  return end.Key;
}

std::uint8_t PrintCommand(const food::ReminderRecord& record) {
  if (ui::OpenTempOutput()) {
    PrintReminder(record);
    ui::OutputDestination("");
    // Frame and labels come first, since ShowReminder writes only the values.
    DrawReminderScreen();
    ShowReminder(record);
  }
  // The output is served until Esc; the editor then stays in the record.
  return state::Unwinding() ? state::UnwindCode : key::Print;
}

// The field a click on (line, column) selects, or 0 for none.
int ClickedField(int line, int column) {
  if (line == 6 || line == 7) return column < 27 ? field::FromMonth : field::FromDay;
  if (line == 9 || line == 10) return column < 27 ? field::UntilMonth : field::UntilDay;
  if (line >= 13 && line <= 15) return field::Flag;
  if (line >= 19 && line <= 21) return field::Message;
  return 0;
}

// The files were closed and opened again: paging goes on from the key.
void SeekFrom(const std::string& k) {
  int ref = 0;
  std::string found = k;
  (void)store::SeekKey(food::ReminderDateKey, ref, found);  // the position only
}

}  // namespace

// Draws only the fixed part; ShowReminder adds the values. WriteAt takes the column first, the
// reverse of FieldPlace. The gaps in the labels are the fields: the text at column 3 runs through
// "Month:" to column 24, and the month field starts at 25.
void DrawReminderScreen() {
  ui::DrawRecordFrame("REMINDER FILE", Colour());
  ui::SetColours(Colour() + 8, ui::Black, ui::Mono::Dim);
  const std::string quote = "\"";
  ui::WriteAt(3, 7, "Starting Date - Month:   Day:");
  ui::WriteAt(38, 8, "Please use numbers for dates!");
  ui::WriteAt(5, 9, "Ending Date - Month:   Day:");
  ui::WriteAt(17, 13, quote + AnnualFlag + quote + " = Annual (replay each year)");
  ui::WriteAt(12, 14, "Enter:");
  ui::WriteAt(17, 15, quote + DeleteFlag + quote + " = Delete (delete after ending date)");
  ui::WriteAt(3, 19, "Message to Play:");
  ui::DrawSeparator(11);
  ui::DrawSeparator(17);
}

void ShowReminder(const food::ReminderRecord& record) {
  ui::HideMouse();
  // With the data file closed the count shows as 0 rather than being asked of the file.
  const int count =
      food::ReminderData.Handle.IsOpen() ? store::LiveRecords(food::ReminderData) : 0;
  ui::SetColours(ui::White, Colour(), ui::Mono::Normal);
  ui::WriteAt(40, 3, RightAligned(std::to_string(count), 5));
  ValueColours();
  for (int f = field::FromMonth; f <= field::UntilDay; ++f) {
    const FieldPlace& p = Places[f];
    ui::WriteAt(p.Column, p.Line, Padded(DateText(record, f).str(), p.Width));
  }
  const FieldPlace& flag = Places[field::Flag];
  ui::WriteAt(flag.Column, flag.Line, Padded(record.RepeatFlag.str(), flag.Width));
  const FieldPlace& message = Places[field::Message];
  ui::WriteAt(message.Column, message.Line, Padded(record.Message.str(), message.Width));
  ui::ShowMouse();
}

// Runs one field at a time until a key leaves the record or the program unwinds. The key that
// ended one field is handed to the next as enteredWith. An empty oldKey means a new record, which
// is zeroed and begun at the first field; otherwise editing resumes in the field last used.
ui::EditEnd EditReminder(const std::string& oldKey, food::ReminderRecord& record,
                         const ui::KeySet& exitKeys, std::uint8_t enteredWith) {
  Session s{exitKeys};
  if (oldKey.empty()) {
    food::ZeroRecord(record);
    SetCurrentField(field::FromMonth);
  }
  ShowReminder(record);
  std::uint8_t command = enteredWith;
  do {
    int f = CurrentField();
    // The number comes from the settings block, and one outside 1 to 6 would index past Places.
    if (f < 1 || f > FieldCount) f = field::FromMonth;
    if (f == field::Flag)
      command = EditFlag(record, s, command);
    else if (f == field::Message)
      command = EditMessage(record, s, command);
    else
      command = EditDate(record, f, s, command);
    switch (command) {
      case key::NextField:
        f = f == FieldCount ? 1 : f + 1;
        break;
      case key::PreviousField:
        f = f == 1 ? FieldCount : f - 1;
        break;
      case key::Print:
        command = PrintCommand(record);
        break;
      case key::Quit:
        if (ConfirmLeaveHook != nullptr) {
          // The hook's answer replaces Quit, so a key that stays in the record keeps the loop
          // going.
          command = ConfirmLeaveHook(s.Changed);
        } else {
          state::LastExitKey = state::UnwindCode;
          command = state::UnwindCode;
        }
        break;
      case key::Click:
        // A click outside the areas gives 0 and leaves the field as it was.
        if (const int clicked = ClickedField(ui::MouseRow, ui::MouseColumn)) f = clicked;
        break;
      case key::CopyRecord:
        ui::ShowMessage("cannot copy reminder records", "", 10);
        break;
      default:
        break;
    }
    // Stored before the loop test, so the field is also remembered on leaving and the next
    // existing record opens on it.
    SetCurrentField(f);
  } while (key::StaysInRecord(command) && !state::Unwinding());
  // Unwinding can begin inside a field, so it overrides whatever key that field returned.
  return {state::Unwinding() ? state::UnwindCode : command, s.Changed};
}

void AddReminder(food::ReminderRecord& record) {
  std::string k = food::ReminderKey(record);
  if (k.empty()) {
    ui::ShowMessage("Insufficient information to add", "", 10);
    return;
  }
  int n = 0;
  // The record goes in first, because the key is filed under the record number n.
  store::StoreNewRecord(food::ReminderData, n, &record);
  store::InsertKey(food::ReminderDateKey, n, k);
  food::ReopenFiles(food::FileKind::Reminder);
  ui::ShowMessage("Record added to Reminder file", "", 0);
}

void UpdateReminder(std::string& oldKey, int recordNumber, food::ReminderRecord& record) {
  std::string k = food::ReminderKey(record);
  if (k.empty()) {
    // Only a complete reminder has a key to be found by; the stored one
    // stays as it was.
    ui::ShowMessage("Insufficient information to add", "", 10);
    return;
  }
  store::WriteRecord(food::ReminderData, recordNumber, &record);
  // The record keeps its number, so the index changes only when the key does; the old key is then
  // removed before the new one goes in.
  if (k != oldKey) {
    std::string old = oldKey;
    store::RemoveKey(food::ReminderDateKey, recordNumber, old);
    std::string fresh = k;
    store::InsertKey(food::ReminderDateKey, recordNumber, fresh);
  }
  food::ReopenFiles(food::FileKind::Reminder);
  SeekFrom(k);
  // The caller's key must follow the stored one, or the next update would try to remove a key that
  // is already gone.
  oldKey = k;
  state::Settings.LastReminderKey = k;
  ui::ShowMessage("Record Updated in Reminder file", "", 0);
}

void PrintReminder(const food::ReminderRecord& record) {
  ui::WriteLineToOutput();
  ui::WriteLineToOutput();
  // Only exactly the annual flag prints as "Annual"; other text prints as "Will Delete".
  const bool annual = record.RepeatFlag.str() == std::string(1, AnnualFlag);
  ui::WriteLineToOutput("Start date:" + record.FromMonth.str() + "/" + record.FromDay.str() +
                        "  End Date:" + record.UntilMonth.str() + "/" + record.UntilDay.str() +
                        std::string(6, ' ') + (annual ? "Annual" : "Will Delete"));
  ui::WriteLineToOutput(record.Message.str());
}

}  // namespace reminders
