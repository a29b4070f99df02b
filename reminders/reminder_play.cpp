// Listing and playing the reminders, and today's date text.
#include <cstdio>
#include <string>

#include "food/file_set.h"
#include "food/records.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "reminders/reminders.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "ui/output.h"
#include "ui/screen.h"

namespace reminders {

namespace {

using state::StateLetter;

constexpr char Bell = 7;
// At most this many reminders are played to the screen before a key is
// waited for.
constexpr int RemindersPerScreen = 10;
// The part of a deleted reminder's message that is shown.
constexpr std::size_t DeletedMessageShown = 50;

store::KeyFile& Key() { return food::ReminderDateKey; }

// A key entry of REMINDER.KEY.
struct Entry {
  int Record = 0;
  std::string Key;
};

bool Next(Entry& e) { return store::NextEntry(Key(), e.Record, e.Key); }

bool Prior(Entry& e) { return store::PriorEntry(Key(), e.Record, e.Key); }

// Puts the key position on the entry (key and record number), so that the
// next step goes on after it.
void FindEntry(const Entry& e) {
  Entry found;
  found.Key = e.Key;
  bool onEntry = store::SeekKey(Key(), found.Record, found.Key);
  while (onEntry && found.Record != e.Record && found.Key == e.Key) onEntry = Next(found);
}

void WaitAfterBell() {
  platform::WriteChar(Bell);
  ui::WaitKey("");
}

// Deletes the played reminder of entry e, which is the key position's
// current entry, and leaves the position where the next step lands on the
// entry after it.  The previous entry is found again by key and record
// number, so no reminder is visited twice among equal keys.
void DeletePlayed(const Entry& e, const food::ReminderRecord& record) {
  Entry previous;
  const bool hasPrevious = Prior(previous);
  if (hasPrevious) {
    Entry again;
    Next(again);
  }
  std::string k = e.Key;
  store::RemoveKey(Key(), e.Record, k);
  store::FreeRecord(food::ReminderData, e.Record);
  ui::WriteToOutput(record.Message.str().substr(0, DeletedMessageShown) +
                    " deleted from Reminder file." + std::string(1, Bell));
  if (hasPrevious)
    FindEntry(previous);
  else
    store::ResetKeyPosition(Key());
}

}  // namespace

std::string TodayText() {
  const platform::Date today = platform::Today();
  char text[8];
  std::snprintf(text, sizeof text, "%02d%02d", today.Month % 100, today.Day % 100);
  return text;
}

bool ReminderDue(std::string_view key, std::string_view today) {
  if (key.size() < 8) return false;
  const std::string_view start = key.substr(0, 4), end = key.substr(4, 4);
  if (end >= start) return start <= today && today <= end;
  // The range runs over the end of the year.
  return today >= start || today <= end;
}

void ListReminders() {
  StateLetter = job::Edit;
  if (!ui::OpenTempOutput()) return;
  ui::WriteLineToOutput("Listing of Reminders");
  store::ResetKeyPosition(Key());
  Entry e;
  while (Next(e)) {
    food::ReminderRecord record;
    store::ReadRecord(food::ReminderData, e.Record, &record);
    PrintReminder(record);
    if (ui::PollKey("OUTPUT") == ui::Polled::Stop) break;
  }
  ui::OutputDestination("");
  ui::ShowCursor();
}

void PlayReminders() {
  const bool toScreen = StateLetter == job::PlayAtStart;
  int count = 0;
  const std::string today = TodayText();
  store::ResetKeyPosition(Key());
  ui::SetColours(ui::Yellow, ui::Black, ui::Mono::Normal);
  if (toScreen) {
    platform::ClrScr();
    ui::OutputToScreen();
  } else if (!ui::OpenTempOutput()) {
    StateLetter = ' ';
    return;
  }

  bool changed = false;
  Entry e;
  while (Next(e)) {
    const char flagWhenKeyed = e.Key.size() >= 9 ? e.Key[8] : ' ';
    if (ReminderDue(e.Key, today)) {
      food::ReminderRecord record;
      store::ReadRecord(food::ReminderData, e.Record, &record);
      ui::SetColours(ui::White, state::Settings.ReminderColour, ui::Mono::Reverse);
      ui::WriteToOutput(record.Message.str());
      ui::SetColours(ui::Yellow, ui::Black, ui::Mono::Normal);
      ++count;
      ui::WriteLineToOutput();
      ui::WriteLineToOutput();
      if (record.RepeatFlag.str() == std::string(1, DeleteFlag)) {
        record.RepeatFlag = std::string(1, PlayedFlag);
        store::WriteRecord(food::ReminderData, e.Record, &record);
        changed = true;
      }
    } else if (flagWhenKeyed != AnnualFlag) {
      food::ReminderRecord record;
      store::ReadRecord(food::ReminderData, e.Record, &record);
      if (record.RepeatFlag.str() == std::string(1, PlayedFlag)) {
        DeletePlayed(e, record);
        changed = true;
        ++count;
        ui::WriteLineToOutput();
        ui::WriteLineToOutput();
      }
    }
    if (toScreen && count >= RemindersPerScreen) {
      WaitAfterBell();
      count = 0;
    }
  }

  // As after every stored change, the headers and key pages go to disk.
  if (changed) food::ReopenFiles(food::FileKind::Reminder);

  if (!toScreen) {
    StateLetter = job::Edit;
    ui::OutputDestination("");
  } else if (count >= 1) {
    WaitAfterBell();
  }
  ui::ShowCursor();
}

}  // namespace reminders
