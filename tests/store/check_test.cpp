// The checker against a data file, and the tavcheck tool on a directory.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>

#include "food/records.h"
#include "store_support.h"
#include "tests/support/other_copy.h"

using namespace store;

namespace {

class CheckTest : public storetest::StoreTest {
 protected:
  // RECIPE.DAT with the recipes in slots 1.., and RECIPE.KEY on their names.
  void MakeRecipes(const std::vector<std::string>& names) {
    DataFile data;
    KeyFile key;
    ASSERT_TRUE(CreateDataFile(data, "RECIPE.DAT", 2187));
    ASSERT_TRUE(CreateKeyFile(key, "RECIPE.KEY", 20, false));
    for (const std::string& name : names) {
      food::RecipeRecord r;
      std::memset(&r, 0, sizeof r);
      r.Name.assign(name);
      int n = 0;
      StoreNewRecord(data, n, &r);
      std::string k = name;
      InsertKey(key, n, k);
    }
    CloseDataFile(data);
    CloseKeyFile(key);
  }

  struct Run {
    int Code;
    std::vector<std::string> Lines;
  };
  // A tavcheck that waits on something is a fault: it is stopped after 60 s
  // (code 124).
  Run Tavcheck(const std::string& args) {
    std::string command = "timeout 60 " + std::string(LARDERON_BINARY_DIR) + "/tavcheck " + args;
    Run run{-1, {}};
    FILE* out = ::popen(command.c_str(), "r");
    if (out == nullptr) return run;
    std::array<char, 512> line;
    while (std::fgets(line.data(), line.size(), out) != nullptr) {
      std::string s = line.data();
      if (!s.empty() && s.back() == '\n') s.pop_back();
      run.Lines.push_back(s);
    }
    int status = ::pclose(out);
    run.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
  }
};

std::string RecipeKeyOf(const std::uint8_t* record) {
  return reinterpret_cast<const food::RecipeRecord*>(record)->Name.str();
}

TEST_F(CheckTest, KeysAreCheckedAgainstTheirRecords) {
  struct Case {
    const char* What;
    std::function<void()> Damage;
    std::vector<std::string> Problems;
  };
  auto rename = [](int slot, const char* name) {
    DataFile data;
    ASSERT_TRUE(OpenDataFile(data, "RECIPE.DAT", 2187));
    food::RecipeRecord r;
    ReadRecord(data, slot, &r);
    r.Name.assign(name);
    WriteRecord(data, slot, &r);
    CloseDataFile(data);
  };
  const Case cases[] = {
      {"sound", [] {}, {}},
      {"record renamed without its key", [&] { rename(2, "Stew"); },
       {"RECIPE.KEY  slot 1: key \"Soup\" does not match record 2, whose key is \"Stew\""}},
      {"record freed, key left behind",
       [] {
         DataFile data;
         ASSERT_TRUE(OpenDataFile(data, "RECIPE.DAT", 2187));
         FreeRecord(data, 3);
         CloseDataFile(data);
       },
       {"RECIPE.KEY  slot 1: key \"Toast\" points at freed record 3"}},
      {"record without a key",
       [] {
         KeyFile key;
         ASSERT_TRUE(OpenKeyFile(key, "RECIPE.KEY", 20, false));
         std::string k = "Bread";
         RemoveKey(key, 1, k);
         CloseKeyFile(key);
       },
       {"RECIPE.DAT  slot 1: live record has no entry in RECIPE.KEY"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    MakeRecipes({"Bread", "Soup", "Toast"});
    c.Damage();
    std::vector<CheckProblem> problems;
    KeyFileCheck check;
    check.KeyPath = "RECIPE.KEY";
    check.DataPath = "RECIPE.DAT";
    check.DataRecordSize = 2187;
    check.KeyOf = RecipeKeyOf;
    check.EveryRecordKeyed = true;
    EXPECT_EQ(CheckKeyFile(check, problems), c.Problems.empty());
    EXPECT_EQ(storetest::ProblemLines(problems), c.Problems);
  }
}

TEST_F(CheckTest, TavcheckReportsEachProblemAndASummary) {
  MakeRecipes({"Bread", "Soup"});
  Run sound = Tavcheck(dir.path().string());
  EXPECT_EQ(sound.Code, 0);
  EXPECT_EQ(sound.Lines, std::vector<std::string>{"tavcheck: 2 files checked, 0 problems"});

  // A stale header (the file was not closed after slot 2 was freed) and a
  // torn last slot.
  std::string bytes = testsupport::ReadFileBytes("RECIPE.DAT");
  bytes.replace(2 * 2187, 2, storetest::Word(-1));
  bytes += "xx";
  testsupport::WriteFileBytes("RECIPE.DAT", bytes);
  Run damaged = Tavcheck(dir.path().string());
  EXPECT_EQ(damaged.Code, 1);
  std::string prefix = dir.path().string() + "/";
  EXPECT_EQ(damaged.Lines,
            (std::vector<std::string>{
                prefix + "RECIPE.DAT  slot 3: size is not a whole number of slots (6563 bytes, slot size 2187)",
                prefix + "RECIPE.DAT  slot 2: freed slot is not on the free chain",
                prefix + "RECIPE.KEY  slot 1: key \"Soup\" points at freed record 2",
                "tavcheck: 2 files checked, 3 problems"}));

  Run missing = Tavcheck(dir.file("nowhere"));
  EXPECT_EQ(missing.Code, 1);
}

// tavcheck only reads: beside a TAV at work it says that a change being
// written may show, and after an unclean end (a marker nobody holds) that
// the last run did not end normally.
TEST_F(CheckTest, TavcheckSaysWhenTavIsAtWorkOrEndedUncleanly) {
  MakeRecipes({"Bread"});
  {
    testsupport::OtherCopy tav(dir.path().string());
    ASSERT_TRUE(tav.Holds());
    Run running = Tavcheck(dir.path().string());
    EXPECT_EQ(running.Code, 0);
    EXPECT_EQ(running.Lines,
              (std::vector<std::string>{
                  "tavcheck: TAV is running in this directory; a change it is writing may show as a problem",
                  "tavcheck: 2 files checked, 0 problems"}));
  }
  Run left = Tavcheck(dir.path().string());
  EXPECT_EQ(left.Code, 0);
  EXPECT_EQ(left.Lines,
            (std::vector<std::string>{
                "tavcheck: the last run of TAV in this directory did not end normally (TAV.RUN is there)",
                "tavcheck: 2 files checked, 0 problems"}));
}

// The shopping list is kept with the recipes; the ingredients may live in a
// directory of their own.  There it is a sound sorted list, not a problem;
// its own damage is still found.
TEST_F(CheckTest, TavcheckTakesTheShoppingListByItselfWithoutTheIngredients) {
  MakeRecipes({"Bread"});
  KeyFile list;
  ASSERT_TRUE(CreateKeyFile(list, "SHOPLIST.KEY", 50, false));
  for (std::string k : {"KROGER         SPICES         SALT", "MILL           BAKING         FLOUR"})
    InsertKey(list, 7, k);
  CloseKeyFile(list);
  Run sound = Tavcheck(dir.path().string());
  EXPECT_EQ(sound.Code, 0);
  EXPECT_EQ(sound.Lines, std::vector<std::string>{"tavcheck: 3 files checked, 0 problems"});

  std::string bytes = testsupport::ReadFileBytes("SHOPLIST.KEY");
  bytes[KeySlotSize(50)] = 17;  // the root page's item count
  testsupport::WriteFileBytes("SHOPLIST.KEY", bytes);
  Run damaged = Tavcheck(dir.path().string());
  EXPECT_EQ(damaged.Code, 1);
  ASSERT_FALSE(damaged.Lines.empty());
  EXPECT_NE(damaged.Lines[0].find("SHOPLIST.KEY  slot 1: item count 17 above 16"), std::string::npos)
      << damaged.Lines[0];
}

// What the program cannot open is not skipped: a data file that is a
// directory, a FIFO (never waited on) or a link that leads round in a loop is
// a problem of its own, and its key file says its entries cannot be checked.
TEST_F(CheckTest, TavcheckReportsAnExpectedFileThatCannotBeRead) {
  struct Case {
    const char* What;
    std::function<void()> Make;
    int DosError;
  };
  const Case cases[] = {
      {"a directory", [] { ASSERT_EQ(::mkdir("RECIPE.DAT", 0755), 0); }, 5},
      {"a FIFO", [] { ASSERT_EQ(::mkfifo("RECIPE.DAT", 0644), 0); }, 5},
      {"a symlink loop", [] { ASSERT_EQ(::symlink("RECIPE.DAT", "RECIPE.DAT"), 0); }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    MakeRecipes({"Bread"});
    std::filesystem::remove("RECIPE.DAT");
    c.Make();
    Run run = Tavcheck(dir.path().string());
    EXPECT_EQ(run.Code, 1);
    std::string prefix = dir.path().string() + "/";
    EXPECT_EQ(run.Lines,
              (std::vector<std::string>{
                  prefix + "RECIPE.DAT  slot 0: cannot be opened (DOS error " + std::to_string(c.DosError) + ")",
                  prefix + "RECIPE.KEY  slot 0: cannot be checked: its data file " + prefix +
                      "RECIPE.DAT cannot be read",
                  "tavcheck: 2 files checked, 2 problems"}));
    std::filesystem::remove_all("RECIPE.DAT");
  }
}

// A record may not be without its name: a live record whose name is empty
// is a problem whether an entry reaches it (under the empty key) or none
// does; only a reminder without its dates has no key, and is none.
TEST_F(CheckTest, NamelessLiveRecordsAreProblemsButDatelessRemindersAreNot) {
  DataFile data;
  ASSERT_TRUE(CreateDataFile(data, "RECIPE.DAT", 2187));
  food::RecipeRecord r;
  std::memset(&r, 0, sizeof r);
  for (int i = 0; i < 3; ++i) {
    int n = 0;
    StoreNewRecord(data, n, &r);
  }
  CloseDataFile(data);
  KeyFile key;
  ASSERT_TRUE(CreateKeyFile(key, "RECIPE.KEY", 20, false));
  std::string empty;
  InsertKey(key, 1, empty);
  CloseKeyFile(key);
  Run run = Tavcheck(dir.path().string());
  EXPECT_EQ(run.Code, 1);
  std::string prefix = dir.path().string() + "/";
  const std::string nameless = ": live record has an empty name (the key rebuild names it)";
  EXPECT_EQ(run.Lines, (std::vector<std::string>{
                           prefix + "RECIPE.DAT  slot 1" + nameless,
                           prefix + "RECIPE.DAT  slot 2" + nameless,
                           prefix + "RECIPE.DAT  slot 2: live record has no entry in " + prefix + "RECIPE.KEY",
                           prefix + "RECIPE.DAT  slot 3" + nameless,
                           prefix + "RECIPE.DAT  slot 3: live record has no entry in " + prefix + "RECIPE.KEY",
                           "tavcheck: 2 files checked, 5 problems"}));

  // A reminder without its dates: not filed, and not a problem.
  ASSERT_TRUE(CreateDataFile(data, "REMINDER.DAT", 93));
  food::ReminderRecord reminder;
  std::memset(&reminder, 0, sizeof reminder);
  int n = 0;
  StoreNewRecord(data, n, &reminder);
  CloseDataFile(data);
  ASSERT_TRUE(CreateKeyFile(key, "REMINDER.KEY", 9, true));
  CloseKeyFile(key);
  std::filesystem::remove("RECIPE.DAT");
  std::filesystem::remove("RECIPE.KEY");
  Run reminders = Tavcheck(dir.path().string());
  EXPECT_EQ(reminders.Code, 0);
  EXPECT_EQ(reminders.Lines, std::vector<std::string>{"tavcheck: 2 files checked, 0 problems"});
}

// A file is read slot by slot, and only the slots that can be numbered: a
// sparse RECIPE.DAT of 16 GiB is checked in the memory of one slot and
// reported as larger than its slots can be.
TEST_F(CheckTest, AFileLargerThanItsSlotsIsReportedWithoutReadingItWhole) {
  MakeRecipes({"Bread"});
  const std::int64_t size = std::int64_t{16} << 30;
  ASSERT_EQ(::truncate("RECIPE.DAT", size), 0);
  Run run = Tavcheck(dir.path().string());
  EXPECT_EQ(run.Code, 1);
  std::string prefix = dir.path().string() + "/";
  const std::int64_t slots = size / 2187;
  ASSERT_GE(run.Lines.size(), 2u);
  EXPECT_EQ(run.Lines[0], prefix + "RECIPE.DAT  slot 32767: size is not a whole number of slots (" +
                              std::to_string(size) + " bytes, slot size 2187)");
  EXPECT_EQ(run.Lines[1], prefix + "RECIPE.DAT  slot 32767: holds " + std::to_string(slots) +
                              " slots, more than 32767 (the slots past them cannot be reached)");
  EXPECT_EQ(run.Lines.back().rfind("tavcheck: 2 files checked, ", 0), 0u);
}

// Keys are the program's own CP437; tavcheck quotes them in the user's
// character set.
TEST_F(CheckTest, KeysAreQuotedInTheUsersCharacterSet) {
  MakeRecipes({"Cr\x8Ame", "Soup"});
  {
    DataFile data;
    ASSERT_TRUE(OpenDataFile(data, "RECIPE.DAT", 2187));
    food::RecipeRecord r;
    ReadRecord(data, 1, &r);
    r.Name.assign("Cr\x82pe");
    WriteRecord(data, 1, &r);
    CloseDataFile(data);
  }
  struct Case {
    const char* Charset;
    std::string Problem;
  };
  const Case cases[] = {
      {"UTF-8", "key \"Cr\xC3\xA8me\" does not match record 1, whose key is \"Cr\xC3\xA9pe\""},
      {"ASCII", "key \"Creme\" does not match record 1, whose key is \"Crepe\""},
  };
  for (const Case& c : cases) {
    ::setenv("TAV_CHARSET", c.Charset, 1);
    const Run run = Tavcheck(dir.path().string());
    ::unsetenv("TAV_CHARSET");
    EXPECT_EQ(run.Code, 1);
    bool found = false;
    for (const std::string& line : run.Lines) found = found || line.find(c.Problem) != std::string::npos;
    EXPECT_TRUE(found) << c.Charset << ": " << (run.Lines.empty() ? "" : run.Lines.front());
  }
}

}  // namespace
