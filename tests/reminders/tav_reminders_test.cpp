// The reminders through the real program: `tav Y` at start, the TAV menu's
// Reminder File entries, Find by date and the refused incomplete reminder,
// the key rebuild and the questions for missing files.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "food/records.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "tests/food/check_files.h"
#include "tests/support/scratch.h"
#include "tests/support/tav_run.h"

namespace fs = std::filesystem;

namespace {

bool Shows(const testsupport::TavScreen& screen, const std::string& text) {
  return screen.All().find(text) != std::string::npos;
}

// The TAV menu's Reminder File entry, then the entry `below` lines under
// "Edit Reminder file" (the menus as they open with the factory settings).
std::string ReminderMenu(int below) {
  // `below` is 0 for the editor, 1 for the listing, 2 for playing and 3 for the key rebuild. The
  // text ends in a blank so that callers can append more keys directly.
  std::string keys = "F10";
  for (int i = 0; i < 8; ++i) keys += " Down";
  keys += " Enter";
  for (int i = 0; i < below; ++i) keys += " Down";
  return keys + " Enter ";
}

// The dates are MMDD text. A date may hold the month alone, such as "05", to make an incomplete
// reminder.
struct Reminder {
  const char* From;
  const char* Until;
  char Flag;
  const char* Message;
};

// Writes the reminder files into the directory as the program keeps them
// (a reminder with a date left short gets no key).
void WriteReminders(const std::vector<Reminder>& list) {
  store::InitPagePool();
  store::DataFile data;
  store::KeyFile key;
  ASSERT_TRUE(store::CreateDataFile(data, "REMINDER.DAT", 93));
  ASSERT_TRUE(store::CreateKeyFile(key, "REMINDER.KEY", 9, true));
  for (const Reminder& r : list) {
    food::ReminderRecord record;
    food::ZeroRecord(record);
    const std::string from = r.From, until = r.Until;
    record.FromMonth = from.substr(0, 2);
    record.FromDay = from.substr(2);
    record.UntilMonth = until.substr(0, 2);
    record.UntilDay = until.substr(2);
    record.RepeatFlag = std::string(1, r.Flag);
    record.Message = r.Message;
    int n = 0;
    store::StoreNewRecord(data, n, &record);
    std::string k = food::ReminderKey(record);
    if (!k.empty()) store::InsertKey(key, n, k);
  }
  store::CloseDataFile(data);
  store::CloseKeyFile(key);
}

// The date is a full YYYY-MM-DD, so a test can run the program in different years.
testsupport::TavOptions OnDay(const char* date, std::vector<std::string> arguments = {}) {
  testsupport::TavOptions o;
  o.Date = date;
  o.Arguments = std::move(arguments);
  return o;
}

TEST(TavReminders, PlayedAtStartTheProgramEndsWithItsFileUnchanged) {
  testsupport::ScratchDir dir;
  WriteReminders({{"1220", "0105", 'D', "Buy the tree"}, {"0601", "0630", 'A', "Summer"}});
  const std::string program = testsupport::TavCopy(dir);
  // The bytes of the program copy are kept so that the test can show that playing at start writes
  // nothing back into it.
  const std::string before = testsupport::ReadFileBytes(program);

  // 25 December lies in the range 1220 to 0105. The dump comes before Enter, so it catches the
  // screen while the program waits.
  auto run = testsupport::RunTav(dir, "dump Enter", OnDay("2026-12-25", {"Y"}));
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  ASSERT_EQ(run.Dumps.size(), 1u) << run.Output;
  EXPECT_EQ(run.Dumps[0].Text(1, 1, 12), "Buy the tree") << run.Dumps[0].All();
  EXPECT_FALSE(Shows(run.Dumps[0], "Summer"));
  EXPECT_EQ(testsupport::ReadFileBytes(program), before);
  CheckEveryFoodFile();

  // Played outside its range it goes; the next day nothing is due, and no
  // key is waited for.
  run = testsupport::RunTav(dir, "dump Enter", OnDay("2027-01-10", {"Y"}));
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  ASSERT_EQ(run.Dumps.size(), 1u) << run.Output;
  EXPECT_EQ(run.Dumps[0].Text(1, 1, 40), "Buy the tree deleted from Reminder file.");
  run = testsupport::RunTav(dir, "", OnDay("2027-01-11", {"Y"}));
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_EQ(testsupport::ReadFileBytes(program), before);
  // Only the summer reminder is left in the key; the entry of the deleted one went with its
  // record.
  const auto entries = KeyFileEntries("REMINDER.KEY", 9, true);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Key, "06010630A");
  CheckEveryFoodFile();
}

// Eleven due: a wait after the tenth, with the first ten on the screen, and
// one after the eleventh; a third wait would find the script used up.
TEST(TavReminders, PlayedAtStartWithElevenDueTheScreenWaitsAfterTheTenthAndTheLast) {
  testsupport::ScratchDir dir;
  std::vector<std::string> messages;
  std::vector<Reminder> list;
  std::vector<std::string> starts;
  for (int i = 1; i <= 11; ++i) {
    char text[16];
    std::snprintf(text, sizeof text, "Reminder %02d", i);
    messages.push_back(text);
    std::snprintf(text, sizeof text, "01%02d", i);
    starts.push_back(text);
  }
  for (int i = 0; i < 11; ++i)
    list.push_back({starts[static_cast<std::size_t>(i)].c_str(), "1231", 'A', messages[static_cast<std::size_t>(i)].c_str()});
  WriteReminders(list);
  auto run = testsupport::RunTav(dir, "dump Enter dump Enter", OnDay("2026-06-15", {"Y"}));
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  ASSERT_EQ(run.Dumps.size(), 2u) << run.Output;
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(run.Dumps[0].Text(1 + 2 * i, 1, 11), messages[static_cast<std::size_t>(i)]) << run.Dumps[0].All();
  EXPECT_FALSE(Shows(run.Dumps[0], "Reminder 11")) << run.Dumps[0].All();
  EXPECT_TRUE(Shows(run.Dumps[1], "Reminder 11")) << run.Dumps[1].All();
}

// Paging visits each of several reminders of one date once, both ways.
// Deleting one of them keeps the others: the first reminder not below the
// deleted one's key is shown, and a round of paging meets each of the rest
// once.
TEST(TavReminders, PagingAndDeletingAmongRemindersOfOneDate) {
  testsupport::ScratchDir dir;
  WriteReminders({{"0201", "0201", 'A', "before"},
                  {"0301", "0301", 'A', "first"},
                  {"0301", "0301", 'A', "second"},
                  {"0301", "0301", 'A', "third"},
                  {"0401", "0401", 'A', "after"}});
  std::string keys = ReminderMenu(0) + "dump";
  for (int i = 0; i < 5; ++i) keys += " PgDn dump";
  for (int i = 0; i < 4; ++i) keys += " PgUp dump";
  keys += " PgDn Ctrl-D \"Y\" dump";
  for (int i = 0; i < 4; ++i) keys += " PgDn dump";
  auto run = testsupport::RunTav(dir, keys + " Alt-X", OnDay("2026-01-02"));
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  const std::vector<std::string> expected = {"before", "first",  "second", "third", "after", "before",
                                             "after",  "third",  "second", "first",
                                             "first",  "third",  "after",  "before", "first"};
  ASSERT_EQ(run.Dumps.size(), expected.size()) << run.Output;
  for (std::size_t i = 0; i < expected.size(); ++i)
    EXPECT_EQ(run.Dumps[i].Text(20, 3, 7), (expected[i] + "       ").substr(0, 7)) << "screen " << i << "\n"
                                                                                   << run.Dumps[i].All();
  const auto entries = KeyFileEntries("REMINDER.KEY", 9, true);
  EXPECT_EQ(entries.size(), 4u);
  CheckEveryFoodFile();
}

TEST(TavReminders, ListAndPlayFromTheMenuThenOpenTheEditor) {
  testsupport::ScratchDir dir;
  // On 2 January only the tree is in its range. The listing must still show both reminders, while
  // playing must leave out "Spring".
  WriteReminders({{"1220", "0105", 'A', "Buy the tree"}, {"0301", "0301", 'D', "Spring"}});
  for (int entry : {1, 2}) {
    // Each run with the factory settings, so the menus open as they do first.
    fs::remove("tav");
    // "S" answers the output question and the first dump shows the result. The two Esc keys then
    // lead on to the editor, which the second dump must show.
    auto run = testsupport::RunTav(dir, ReminderMenu(entry) + "\"S\" dump Esc Esc dump Alt-X",
                                   OnDay("2026-01-02"));
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    ASSERT_EQ(run.Dumps.size(), 2u) << run.Output;
    if (entry == 1) {
      EXPECT_TRUE(Shows(run.Dumps[0], "Listing of Reminders")) << run.Dumps[0].All();
      EXPECT_TRUE(Shows(run.Dumps[0], "Start date:03/01  End Date:03/01      Will Delete"));
      EXPECT_TRUE(Shows(run.Dumps[0], "Spring"));
    } else {
      EXPECT_TRUE(Shows(run.Dumps[0], "Buy the tree")) << run.Dumps[0].All();
      EXPECT_FALSE(Shows(run.Dumps[0], "Spring"));
    }
    EXPECT_TRUE(Shows(run.Dumps[1], "REMINDER FILE")) << run.Dumps[1].All();
    CheckEveryFoodFile();
  }
}

TEST(TavReminders, FindLandsOnTheFirstReminderStartingOnOrAfterTheDay) {
  testsupport::ScratchDir dir;
  // In key order the start dates are 0101, 0105, 0301 and 1220, unlike the order they are written
  // here. "January" also covers the 5th but starts earlier, so a search for 0105 must land on
  // "Epiphany".
  WriteReminders({{"1220", "0105", 'A', "Christmas"},
                  {"0101", "0131", 'A', "January"},
                  {"0301", "0301", 'A', "Spring"},
                  {"0105", "0110", 'D', "Epiphany"}});
  // The first dump is taken while the question is open, before any digits are typed.
  auto run = testsupport::RunTav(
      dir, ReminderMenu(0) + "Ctrl-F dump \"0105\" Enter dump Ctrl-F \"1231\" Enter dump Alt-X",
      OnDay("2026-01-02"));
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  ASSERT_EQ(run.Dumps.size(), 3u) << run.Output;
  EXPECT_TRUE(Shows(run.Dumps[0], "Enter month, day of record to look up (e.g.0105)"))
      << run.Dumps[0].All();
  EXPECT_EQ(run.Dumps[1].Text(20, 3, 8), "Epiphany") << run.Dumps[1].All();
  // Past the last start date: the last reminder.
  EXPECT_EQ(run.Dumps[2].Text(20, 3, 9), "Christmas") << run.Dumps[2].All();
  CheckEveryFoodFile();
}

TEST(TavReminders, AReminderWithIncompleteDatesIsNotAdded) {
  testsupport::ScratchDir dir;
  // A new file is made; the empty file opens on a blank record.
  auto run = testsupport::RunTav(
      dir, ReminderMenu(0) + "\"Y\" \"12\" Enter \"20\" Enter Ctrl-A dump "
                             "\"1\" Enter \"5\" Enter \"2\" Enter \"1\" Enter \"d\" \"Dentist\" Ctrl-A "
                             "dump Esc Alt-X",
      OnDay("2026-01-02"));
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  ASSERT_EQ(run.Dumps.size(), 2u) << run.Output;
  EXPECT_TRUE(Shows(run.Dumps[0], "Insufficient information to add")) << run.Dumps[0].All();
  EXPECT_TRUE(Shows(run.Dumps[0], "0 records in file")) << run.Dumps[0].All();
  EXPECT_TRUE(Shows(run.Dumps[1], "Record added to Reminder file")) << run.Dumps[1].All();
  const auto entries = KeyFileEntries("REMINDER.KEY", 9, true);
  ASSERT_EQ(entries.size(), 1u);
  // Single digits are padded and the flag is made upper case: 1, 5, 2, 1 and "d" become 01050201D.
  // With one entry in the file, the refused attempt left no key.
  EXPECT_EQ(entries[0].Key, "01050201D");
  CheckEveryFoodFile();
}

TEST(TavReminders, TheKeyIsRebuiltFromTheMenuOrWhenItIsMissing) {
  testsupport::ScratchDir dir;
  WriteReminders({{"0301", "0301", 'A', "Spring"}, {"05", "0601", 'A', "No start day"},
                  {"0101", "0102", 'D', "New year"}});
  fs::remove("REMINDER.KEY");
  // Entry 3 rebuilds the key. The dump shows the opening screen again, so the job ends without
  // going into the editor.
  auto run = testsupport::RunTav(dir, ReminderMenu(3) + "dump Alt-X", OnDay("2026-01-02"));
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  ASSERT_EQ(run.Dumps.size(), 1u) << run.Output;
  EXPECT_TRUE(Shows(run.Dumps[0], "Press F10 for Menu - F1 for Help")) << run.Dumps[0].All();
  auto entries = KeyFileEntries("REMINDER.KEY", 9, true);
  // Three records give two keys, because the one without a start day is left out by the rebuild as
  // well. The entries come out in date order, although "New year" was stored last.
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].Key, "01010102D");
  EXPECT_EQ(entries[1].Key, "03010301A");
  CheckEveryFoodFile();

  fs::remove("REMINDER.KEY");
  // Removing the program copy brings back the factory settings. ReminderMenu counts its Down keys
  // from the menu positions those settings give.
  fs::remove("tav");
  run = testsupport::RunTav(dir, ReminderMenu(0) + "dump \"Y\" dump Alt-X", OnDay("2026-01-02"));
  ASSERT_EQ(run.Dumps.size(), 2u) << run.Output;
  EXPECT_TRUE(Shows(run.Dumps[0], "Reminder index file missing; Rebuild")) << run.Dumps[0].All();
  // The count follows the key and not the data file, which still holds three records.
  EXPECT_TRUE(Shows(run.Dumps[1], "2 records in file")) << run.Dumps[1].All();
  EXPECT_EQ(KeyFileEntries("REMINDER.KEY", 9, true).size(), 2u);
  CheckEveryFoodFile();
}

TEST(TavReminders, DecliningAMissingFileRunsNoJob) {
  testsupport::ScratchDir dir;
  // "N" refuses to create the file. The program must return to its opening screen, and neither
  // file may be left behind.
  auto run = testsupport::RunTav(dir, ReminderMenu(0) + "dump \"N\" dump Alt-X", OnDay("2026-01-02"));
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  ASSERT_EQ(run.Dumps.size(), 2u) << run.Output;
  EXPECT_TRUE(Shows(run.Dumps[0], "Reminder file missing. Create new file")) << run.Dumps[0].All();
  EXPECT_TRUE(Shows(run.Dumps[1], "Press F10 for Menu - F1 for Help")) << run.Dumps[1].All();
  EXPECT_FALSE(fs::exists("REMINDER.DAT"));
  EXPECT_FALSE(fs::exists("REMINDER.KEY"));
}

}  // namespace
