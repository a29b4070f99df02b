// The reminder editor in-process: what the date and flag fields store, the
// field order and mouse targets, its commands (Print, Copy Other Record,
// Esc), and the add and update steps of the reminder file.
#include <gtest/gtest.h>

#include <string>

#include "editors/record_loop.h"
#include "food/file_set.h"
#include "food/records.h"
#include "platform/script.h"
#include "reminders/reminders.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "tests/food/check_files.h"
#include "tests/support/scratch.h"
#include "tests/support/screen_session.h"
#include "ui/field.h"
#include "ui/keys.h"

namespace {

namespace key = ui::key;

// Each test gets a fresh fixture, so the key and data files start empty and record_ starts as the
// Christmas reminder. Settings and the other state:: values are global and live on from one test,
// and one Edit call, to the next.
class ReminderEditor : public ::testing::Test {
 protected:
  // A failed ASSERT here makes GoogleTest skip the test body, but TearDown still runs.
  void SetUp() override {
    testsupport::StartScreen("", true);
    store::InitPagePool();
    ASSERT_TRUE(store::CreateDataFile(food::ReminderData, "REMINDER.DAT", 93));
    ASSERT_TRUE(store::CreateKeyFile(food::ReminderDateKey, "REMINDER.KEY", 9, true));
    food::ReminderDataOpen = food::ReminderKeyOpen = true;
    // The hook is a global pointer that outlives the fixture, so TearDown clears it again.
    reminders::ConfirmLeaveHook = editors::ConfirmLeaveRecord;
    food::ZeroRecord(record_);
    record_.FromMonth = "12";
    record_.FromDay = "20";
    record_.UntilMonth = "01";
    record_.UntilDay = "05";
    record_.RepeatFlag = "D";
    record_.Message = "Christmas shopping";
  }
  void TearDown() override {
    reminders::ConfirmLeaveHook = nullptr;
    reminders::ExitReminders();
    CheckEveryFoodFile();
  }

  // Edits record_ (an existing record unless oldKey is empty) from the field
  // on the script; returns the field the editor ended on.  end_ is what the
  // editor returned.
  int Edit(int field, const std::string& script, const std::string& oldKey = "12200105D") {
    // The start field goes in through the global settings and the end field comes back the same
    // way, which is why the return value is read only after EditReminder is done.
    state::Settings.ReminderEditorField = static_cast<std::int16_t>(field);
    ui::KeySet keys = editors::BaseExitKeys();
    keys.reset(key::Multiply);
    keys.reset(key::ExportRecord);
    platform::AppendScript(script);
    reminders::DrawReminderScreen();
    end_ = reminders::EditReminder(oldKey, record_, keys);
    // A leftover token means the editor returned earlier than the script expects, so each script
    // has to end with the key that leaves the record.
    EXPECT_EQ(platform::ScriptTokensLeft(), 0) << script;
    return state::Settings.ReminderEditorField;
  }

  int Records() { return store::LiveRecords(food::ReminderData); }

  // Edit changes this in place: a later Edit in the same test starts from what the earlier one
  // stored.
  food::ReminderRecord record_;
  ui::EditEnd end_;
  testsupport::ScratchDir dir_;
};

TEST_F(ReminderEditor, DatesAreTwoDigitsAndTheFlagIsUpperCase) {
  // Two Dels empty "12", and the single digit is padded with a zero on the left.
  Edit(1, "Del Del \"3\" Enter PgDn");
  EXPECT_EQ(record_.FromMonth.str(), "03");
  Edit(2, "Del Del Enter PgDn");
  EXPECT_EQ(record_.FromDay.str(), "00");
  // The field holds "05" with the cursor at its start, so "7" replaces the 0 and gives "75".
  Edit(4, "\"7\" Enter PgDn");
  EXPECT_EQ(record_.UntilDay.str(), "75");  // a code field overwrites; digits are not checked
  EXPECT_TRUE(end_.Changed);

  // Typing the letter stores it and moves on to the message.
  EXPECT_EQ(Edit(5, "\"a\" PgDn"), 6);
  EXPECT_EQ(record_.RepeatFlag.str(), "A");
  EXPECT_EQ(Edit(5, "\"d\" PgDn"), 6);
  // Had "x" been taken, the cursor would have moved on to the message and Enter would have wrapped
  // to field 1. Ending on 6 with "A" shows that Del emptied the flag and Enter filled it in.
  EXPECT_EQ(record_.RepeatFlag.str(), "D");
  // Other letters are refused; an empty flag is annual.
  EXPECT_EQ(Edit(5, "\"x\" Del Enter PgDn"), 6);
  EXPECT_EQ(record_.RepeatFlag.str(), "A");

  EXPECT_EQ(Edit(6, "End \" now\" PgDn"), 6);
  EXPECT_EQ(record_.Message.str(), "Christmas shopping now");
  EXPECT_EQ(testsupport::ScreenText(20, 3, 22), "Christmas shopping now");
}

TEST_F(ReminderEditor, ANewRecordStartsEmptyAtTheFirstField) {
  state::Settings.ReminderEditorField = 4;
  // The empty old key marks a new record: the Christmas values are cleared and editing starts at
  // field 1 although 4 was asked for. "1" becomes "01", Enter moves to field 2, and PgDn stores
  // "05" without an Enter. With the end date still missing, the key is empty.
  EXPECT_EQ(Edit(4, "\"1\" Enter \"5\" PgDn", ""), 2);
  EXPECT_EQ(record_.FromMonth.str(), "01");
  EXPECT_EQ(record_.FromDay.str(), "05");
  EXPECT_TRUE(record_.Message.empty());
  EXPECT_EQ(food::ReminderKey(record_), "");
}

TEST_F(ReminderEditor, FieldsFollowEachOtherAndWrap) {
  struct Case {
    int From;
    const char* Script;
    int Ends;
  };
  // Going forward from 6 wraps to 1, and going back from 1 wraps to 6.
  const Case cases[] = {
      {1, "Enter PgDn", 2}, {4, "Enter PgDn", 5},     {6, "Enter PgDn", 1},
      {1, "Shift-Tab PgDn", 6}, {5, "Up PgDn", 4},     {3, "Tab Tab PgDn", 5},
  };
  for (const Case& c : cases) EXPECT_EQ(Edit(c.From, c.Script), c.Ends) << c.From << " " << c.Script;
}

TEST_F(ReminderEditor, AClickChoosesTheFieldUnderThePointer) {
  struct Case {
    int Line, Column, Field;
  };
  const Case cases[] = {
      {6, 10, 1}, {7, 26, 1}, {7, 27, 2}, {6, 60, 2}, {9, 20, 3}, {10, 40, 4},
      {13, 5, 5}, {15, 70, 5}, {19, 3, 6}, {21, 78, 6}, {3, 40, 4}, {17, 10, 4},
  };
  for (const Case& c : cases) {
    const std::string script =
        "click " + std::to_string(c.Line) + " " + std::to_string(c.Column) + " PgDn";
    EXPECT_EQ(Edit(4, script), c.Field) << c.Line << "," << c.Column;
  }
}

TEST_F(ReminderEditor, CopyOtherRecordIsRefusedAndPrintStaysInTheRecord) {
  Edit(1, "Alt-C PgDn");
  EXPECT_NE(platform::ScreenLine(25).find("cannot copy reminder records"), std::string::npos)
      << platform::ScreenLine(25);

  // The Esc is used up by the printing and does not leave the record, so PgDn still ends on field
  // 3.
  EXPECT_EQ(Edit(3, "Ctrl-P Esc PgDn"), 3);
  const auto lines = testsupport::TextLines(testsupport::ReadFileBytes(dir_.file("TAV.TMP")));
  // The size is asserted first because the lines are then read by index.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[2], "Start date:12/20  End Date:01/05      Will Delete");
  EXPECT_EQ(lines[3], "Christmas shopping");
  // The screen is drawn again after the output.
  EXPECT_EQ(testsupport::ScreenText(7, 25, 2), "12");
}

TEST_F(ReminderEditor, EscAsksBeforeAChangeIsDropped) {
  // The typed "x" makes the record changed, so Esc asks first; "N" then leaves with the unwind
  // code and Changed false.
  Edit(6, "\"x\" Esc \"N\"");
  EXPECT_EQ(end_.Key, state::UnwindCode);
  EXPECT_EQ(state::LastExitKey, state::UnwindCode);
  EXPECT_EQ(state::StateLetter, ' ');
  EXPECT_FALSE(end_.Changed);
  // Esc at the question stays in the record.
  state::LastExitKey = ' ';
  // The second Esc answers the question, and PgDn then ends the edit normally with the change
  // still counted.
  EXPECT_EQ(Edit(6, "\"x\" Esc Esc PgDn"), 6);
  EXPECT_EQ(end_.Key, key::NextRecord);
  EXPECT_TRUE(end_.Changed);
}

TEST_F(ReminderEditor, OnlyAReminderWithCompleteDatesIsAdded) {
  // Two refusals are tried: a one-digit day, then complete dates with an empty flag. The editor
  // turns an empty flag into "A", but AddReminder does not.
  food::ReminderRecord incomplete = record_;
  incomplete.UntilDay = "5";
  reminders::AddReminder(incomplete);
  EXPECT_NE(platform::ScreenLine(25).find("Insufficient information to add"), std::string::npos);
  incomplete.UntilDay = "05";
  incomplete.RepeatFlag.clear();
  reminders::AddReminder(incomplete);
  EXPECT_EQ(Records(), 0);

  reminders::AddReminder(record_);
  EXPECT_NE(platform::ScreenLine(25).find("Record added to Reminder file"), std::string::npos);
  EXPECT_EQ(Records(), 1);
  int ref = 0;
  std::string k = "12200105D";
  // The key is the four date parts followed by the flag: 12, 20, 01, 05 and D.
  ASSERT_TRUE(store::LookUpKey(food::ReminderDateKey, ref, k));
  EXPECT_EQ(ref, 1);
}

TEST_F(ReminderEditor, AnUpdateRefilesTheReminderUnderItsNewDates) {
  reminders::AddReminder(record_);
  food::ReminderRecord r = record_;
  r.FromMonth = "11";
  r.RepeatFlag = "A";
  std::string oldKey = "12200105D";
  // oldKey is rewritten to the new key, so the caller can go on using it. Month 12 to 11 and flag
  // D to A turn "12200105D" into "11200105A".
  reminders::UpdateReminder(oldKey, 1, r);
  EXPECT_EQ(oldKey, "11200105A");
  EXPECT_EQ(state::Settings.LastReminderKey.str(), "11200105A");
  EXPECT_NE(platform::ScreenLine(25).find("Record Updated in Reminder file"), std::string::npos);
  const auto entries = KeyFileEntries("REMINDER.KEY", 9, true);
  // A single entry shows that the old key was removed, and it still points to record 1.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Key, "11200105A");
  EXPECT_EQ(entries[0].Record, 1);
}

}  // namespace
