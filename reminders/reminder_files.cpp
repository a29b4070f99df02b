// The reminder dispatcher: opens the reminder files for one job (asking to
// create a missing data file or to rebuild a missing key), runs the job the
// state letter names and closes the files again; and the module's exit step.
#include <string>

#include "food/file_set.h"
#include "food/file_table.h"
#include "reminders/reminders.h"
#include "state/state.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "ui/screen.h"

namespace reminders {

std::uint8_t (*ConfirmLeaveHook)(bool& changed) = nullptr;

namespace {

using state::StateLetter;
using state::Unwinding;

bool& DataOpen() { return food::ReminderDataOpen; }
bool& KeyOpen() { return food::ReminderKeyOpen; }

void OpenKey() {
  KeyOpen() = store::OpenKeyFile(food::ReminderDateKey, food::FilePath(food::ReminderKeyFile),
                                 food::ReminderKeyLength, true);
}

// Opens the data file and the key file the job needs.  Returns when a file
// could not be opened or made (its flag stays false).
void OpenReminderFiles() {
  const store::OpenResult opened = store::OpenDataFileResult(
      food::ReminderData, food::FilePath(food::ReminderDataFile), static_cast<int>(food::ReminderRecordSize));
  if (opened == store::OpenResult::Opened) {
    DataOpen() = true;
    if (StateLetter == job::RebuildKey) {
      food::RebuildReminderKey();
      if (!Unwinding()) StateLetter = ' ';
      return;
    }
    OpenKey();
    if (!KeyOpen() &&
        ui::AskChoice("Reminder index file missing; Rebuild", ui::Choices::YesNo, "Key Files") == 'Y')
      food::RebuildReminderKey();  // sets the key's open flag when it made the file
    return;
  }
  if (opened == store::OpenResult::TooShort ? !food::SetDamagedFileAside(food::ReminderDataFile)
                                             : ui::AskChoice("Reminder file missing. Create new file",
                                                             ui::Choices::YesNo, "Data Files") != 'Y')
    return;
  if (!store::CreateDataFile(food::ReminderData, food::FilePath(food::ReminderDataFile),
                             static_cast<int>(food::ReminderRecordSize)))
    return;
  DataOpen() = true;
  KeyOpen() = store::CreateKeyFile(food::ReminderDateKey, food::FilePath(food::ReminderKeyFile),
                                   food::ReminderKeyLength, true);
}

void RunJob() {
  switch (StateLetter) {
    case job::Edit:
      if (food::Jobs.EditFileRecords == nullptr) {
        StateLetter = ' ';
        break;
      }
      food::Jobs.EditFileRecords(food::FileKind::Reminder, food::ReminderDateKey, food::ReminderData);
      break;
    case job::List:
      ListReminders();
      break;
    case job::PlayFromMenu:
    case job::PlayAtStart:
      PlayReminders();
      break;
    default:
      break;
  }
}

void CloseReminderFiles() {
  if (DataOpen()) store::CloseDataFile(food::ReminderData);
  if (KeyOpen()) store::CloseKeyFile(food::ReminderDateKey);
  DataOpen() = false;
  KeyOpen() = false;
}

}  // namespace

void ReminderDispatcher() {
  store::InitPagePool();
  OpenReminderFiles();
  // A hot key at one of the questions (Alt-X, Alt-R...) has chosen the next
  // command; otherwise no job runs on files that are not there.
  if ((!DataOpen() || !KeyOpen()) && !Unwinding()) StateLetter = ' ';
  if (DataOpen() && KeyOpen()) {
    do {
      state::PendingMessage.clear();
      state::LastExitKey = ' ';
      RunJob();
    } while (StateLetter == job::Edit || StateLetter == job::PlayFromMenu);
  }
  // A rebuild that had to create the data file first has nothing to rebuild.
  if (StateLetter == job::RebuildKey) StateLetter = ' ';
  CloseReminderFiles();
}

void InitReminders() {
  DataOpen() = false;
  KeyOpen() = false;
}

void ExitReminders() { CloseReminderFiles(); }

}  // namespace reminders
