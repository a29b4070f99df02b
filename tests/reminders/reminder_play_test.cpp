// Playing and listing the reminders, in-process on a small reminder file:
// which ranges are due on a day, what playing does to the D, P and A flags,
// the deletions among equal keys, the wait after ten reminders on the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "food/file_set.h"
#include "food/records.h"
#include "platform/script.h"
#include "reminders/reminders.h"
#include "state/state.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "tests/food/check_files.h"
#include "tests/support/scratch.h"
#include "tests/support/screen_session.h"

namespace {

// Each key is a start date and an end date, both MMDD, followed by the flag letter. "12200105D"
// ends before it starts, so it runs over the new year: 0102 and 1225 are due, 0110 is not. Both
// end days count, as 1220 and 0105 show, while 1219 is a day too early. "00004545A" spans every
// real date and is therefore due on 1231.
TEST(ReminderDue, RangesWithinTheYearAndOverItsEnd) {
  struct Case {
    const char* Key;
    const char* Today;
    bool Due;
  };
  const Case cases[] = {
      {"12200105D", "0102", true},  {"12200105D", "1225", true},  {"12200105D", "0110", false},
      {"12200105A", "1220", true},  {"12200105A", "0105", true},  {"12200105A", "1219", false},
      {"03010301D", "0301", true},  {"03010301D", "0302", false}, {"03010301D", "0228", false},
      {"06010630A", "0615", true},  {"06010630A", "0701", false}, {"00004545A", "1231", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(reminders::ReminderDue(c.Key, c.Today), c.Due) << c.Key << " on " << c.Today;
}

// Sets TAV_DATE for the test and puts it back afterwards.
class FixedDate {
 public:
  FixedDate() {
    const char* saved = std::getenv("TAV_DATE");
    // getenv returns null for an unset variable. That is remembered apart from an empty value, so
    // the destructor can remove the variable instead of leaving it empty. The text is copied
    // because a later setenv may invalidate the returned pointer.
    set_ = saved != nullptr;
    if (set_) saved_ = saved;
  }
  ~FixedDate() {
    if (set_) ::setenv("TAV_DATE", saved_.c_str(), 1);
    else ::unsetenv("TAV_DATE");
  }
  // Takes four digits, so "0105" becomes 2026-01-05. The year is fixed, and only the month and day
  // differ between tests.
  void Day(const std::string& mmdd) {
    ::setenv("TAV_DATE", ("2026-" + mmdd.substr(0, 2) + "-" + mmdd.substr(2, 2)).c_str(), 1);
  }

 private:
  bool set_ = false;
  std::string saved_;
};

TEST(TodayText, MonthAndDayOfTheClockWithLeadingZeros) {
  FixedDate date;
  // "0105" would show a zero lost from either half; "1009" has one only in the day.
  for (const char* day : {"0105", "1225", "1009"}) {
    date.Day(day);
    EXPECT_EQ(reminders::TodayText(), day);
  }
}

class ReminderFile : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::StartScreen("");
    store::InitPagePool();
    ASSERT_TRUE(store::CreateDataFile(food::ReminderData, "REMINDER.DAT", 93));
    ASSERT_TRUE(store::CreateKeyFile(food::ReminderDateKey, "REMINDER.KEY", 9, true));
    food::ReminderDataOpen = food::ReminderKeyOpen = true;
  }
  void TearDown() override {
    reminders::ExitReminders();
    CheckEveryFoodFile();
  }

  // A reminder keyed as the program keys it; returns its record number.
  int Add(const std::string& from, const std::string& until, char flag, const std::string& message) {
    food::ReminderRecord r;
    food::ZeroRecord(r);
    r.FromMonth = from.substr(0, 2);
    r.FromDay = from.substr(2, 2);
    r.UntilMonth = until.substr(0, 2);
    r.UntilDay = until.substr(2, 2);
    r.RepeatFlag = std::string(1, flag);
    r.Message = message;
    int n = 0;
    // The record is stored first because this call sets n, and the key entry made below refers to
    // the record by that number.
    store::StoreNewRecord(food::ReminderData, n, &r);
    std::string k = food::ReminderKey(r);
    store::InsertKey(food::ReminderDateKey, n, k);
    return n;
  }

  // The flag of a live record, or "" when the record was deleted.
  std::string FlagOf(int n) {
    food::ReminderRecord r;
    store::ReadRecord(food::ReminderData, n, &r);
    // A deleted record can still be read by its number; a nonzero slot status tells it apart from
    // a live one.
    if (store::SlotStatus(&r) != 0) return "";
    return r.RepeatFlag.str();
  }

  // Plays from the menu on the day (MMDD); the output is left in TAV.TMP
  // (Esc at the output question) and returned.
  std::string PlayFromMenu(const std::string& day) {
    date_.Day(day);
    state::StateLetter = reminders::job::PlayFromMenu;
    platform::AppendScript("Esc");
    reminders::PlayReminders();
    EXPECT_EQ(state::StateLetter, reminders::job::Edit);
    return testsupport::ReadFileBytes(dir_.file("TAV.TMP"));
  }

  int KeyEntries() {
    store::ResetKeyPosition(food::ReminderDateKey);
    int n = 0, ref = 0;
    std::string k;
    for (;;) {
      if (!store::NextEntry(food::ReminderDateKey, ref, k)) return n;
      ++n;
    }
  }

  testsupport::ScratchDir dir_;
  FixedDate date_;
};

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

int Count(const std::string& text, const std::string& part) {
  int n = 0;
  // The search moves on by one character, so overlapping matches count too: "aa" is found twice in
  // "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST_F(ReminderFile, ADeleteReminderIsMarkedWhenPlayedAndDeletedWhenPlayedOutsideItsRange) {
  // Sixty characters are more than the deletion line shows, so the cut at 50 can be seen on the
  // second day.
  const std::string longMessage(60, 'x');
  const int once = Add("0301", "0301", 'D', longMessage);
  const int annual = Add("0301", "0301", 'A', "Annual one");
  const int missed = Add("0201", "0210", 'D', "Never played in its range");

  std::string out = PlayFromMenu("0301");
  EXPECT_EQ(Count(out, longMessage), 1) << out;
  EXPECT_TRUE(Contains(out, "Annual one")) << out;
  EXPECT_FALSE(Contains(out, "Never played")) << out;
  // Only the D reminder that was played changes, to P. The annual one keeps its A, and the one
  // outside its range stays D and so is not yet up for deletion.
  EXPECT_EQ(FlagOf(once), "P");
  EXPECT_EQ(FlagOf(annual), "A");
  EXPECT_EQ(FlagOf(missed), "D");

  out = PlayFromMenu("0302");
  EXPECT_TRUE(Contains(out, std::string(50, 'x') + " deleted from Reminder file.\a")) << out;
  // Fails if the deletion line is cut later than 50 characters, and also if the full message is
  // played again.
  EXPECT_FALSE(Contains(out, std::string(51, 'x'))) << out;
  EXPECT_FALSE(Contains(out, "Annual one")) << out;
  EXPECT_EQ(FlagOf(once), "");
  EXPECT_EQ(FlagOf(annual), "A");
  EXPECT_EQ(FlagOf(missed), "D");
  EXPECT_EQ(KeyEntries(), 2);

  // The annual reminder plays again; the missed one waits for its range.
  EXPECT_TRUE(Contains(PlayFromMenu("0301"), "Annual one"));
  EXPECT_TRUE(Contains(PlayFromMenu("0205"), "Never played in its range"));
  EXPECT_EQ(FlagOf(missed), "P");
}

// Five reminders share the key 03010301D, with one neighbour on each side. Deleting an entry
// during the walk must neither skip the next equal key nor visit one twice.
TEST_F(ReminderFile, EveryPlayedReminderAmongEqualKeysIsDeletedOnce) {
  std::vector<int> played;
  Add("0101", "0101", 'A', "before");
  for (int i = 0; i < 5; ++i)
    played.push_back(Add("0301", "0301", 'D', "same day " + std::to_string(i)));
  Add("0401", "0401", 'A', "after");
  PlayFromMenu("0301");
  const std::string out = PlayFromMenu("0302");
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(Count(out, "same day " + std::to_string(i) + " deleted"), 1) << out;
    EXPECT_EQ(FlagOf(played[static_cast<std::size_t>(i)]), "");
  }
  EXPECT_EQ(KeyEntries(), 2);
}

// Among reminders of one key the played ones go and the others stay, in
// whatever order they come: each played one is deleted once, the others
// keep their records and keys and are not shown.
TEST_F(ReminderFile, AmongEqualKeysOnlyThePlayedRemindersAreDeleted) {
  Add("0101", "0101", 'A', "before");
  struct Case {
    const char* Message;
    bool Played;  // played in its range before: its flag is P
  };
  const Case cases[] = {{"kept one", false},    {"played two", true},  {"kept three", false},
                        {"played four", true},  {"played five", true}, {"kept six", false}};
  std::vector<int> numbers;
  for (const Case& c : cases) {
    const int n = Add("0301", "0301", 'D', c.Message);
    numbers.push_back(n);
    if (!c.Played) continue;
    food::ReminderRecord r;
    store::ReadRecord(food::ReminderData, n, &r);
    r.RepeatFlag = "P";
    store::WriteRecord(food::ReminderData, n, &r);
  }
  Add("0401", "0401", 'A', "after");
  const std::string out = PlayFromMenu("0302");
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    EXPECT_EQ(Count(out, c.Message), c.Played ? 1 : 0) << c.Message << "\n" << out;
    EXPECT_EQ(FlagOf(numbers[i]), c.Played ? "" : "D") << c.Message;
  }
  EXPECT_EQ(Count(out, " deleted from Reminder file."), 3) << out;
  EXPECT_EQ(KeyEntries(), 5);
}

TEST_F(ReminderFile, TheFirstAndLastEntriesCanBeDeleted) {
  Add("0101", "0301", 'D', "first of all");
  Add("0601", "0601", 'A', "middle");
  // This range wraps over the year end, so on 0201 it is due together with the first reminder. By
  // 0601 both have ended, and the deletions fall on the first and the last key.
  Add("1201", "0301", 'D', "last of all");
  PlayFromMenu("0201");
  const std::string out = PlayFromMenu("0601");
  EXPECT_TRUE(Contains(out, "first of all deleted")) << out;
  EXPECT_TRUE(Contains(out, "last of all deleted")) << out;
  EXPECT_EQ(Count(out, "middle"), 1) << out;
  EXPECT_EQ(KeyEntries(), 1);
}

TEST_F(ReminderFile, PlayedAtStartTheScreenWaitsAfterEveryTenAndAtTheEnd) {
  for (int i = 0; i < 12; ++i) Add("1220", "0105", 'A', "due " + std::to_string(i));
  date_.Day("0102");
  state::StateLetter = reminders::job::PlayAtStart;
  // Exactly two waits: a third would find the script used up and end the
  // test program.
  platform::AppendScript("Enter Enter");
  reminders::PlayReminders();
  EXPECT_EQ(platform::ScriptTokensLeft(), 0);
  EXPECT_TRUE(Contains(platform::ScreenText(), "due 11")) << platform::ScreenText();
}

TEST_F(ReminderFile, PlayedAtStartWithNothingDueTheScreenIsClearedWithoutAWait) {
  Add("0601", "0630", 'A', "summer");
  testsupport::FillScreen('#', 0x07);
  date_.Day("0102");
  state::StateLetter = reminders::job::PlayAtStart;
  reminders::PlayReminders();
  EXPECT_EQ(platform::ScreenText().find('#'), std::string::npos);
}

TEST_F(ReminderFile, TheListingHasEveryReminderInDateOrder) {
  Add("1220", "0105", 'D', "Christmas");
  Add("0301", "0301", 'A', "Spring");
  state::StateLetter = reminders::job::List;
  platform::AppendScript("Esc");
  reminders::ListReminders();
  EXPECT_EQ(state::StateLetter, reminders::job::Edit);
  const auto lines = testsupport::TextLines(testsupport::ReadFileBytes(dir_.file("TAV.TMP")));
  const std::vector<std::string> expected = {
      "Listing of Reminders",
      "",
      "",
      "Start date:03/01  End Date:03/01      Annual",
      "Spring",
      "",
      "",
      "Start date:12/20  End Date:01/05      Will Delete",
      "Christmas",
  };
  EXPECT_EQ(lines, expected);
}

}  // namespace
