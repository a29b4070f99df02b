// The food file set on real files in a scratch directory, with the
// questions answered through a key script.  After every test the store's
// integrity checker must find nothing wrong with any file left behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "food/file_set.h"
#include "food/file_table.h"
#include "food/records.h"
#include "platform/faults.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/script.h"
#include "shell/modules.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "store/check.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "tests/food/check_files.h"
#include "tests/support/program_end.h"
#include "tests/support/scratch.h"
#include "tests/support/screen_session.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace fs = std::filesystem;

namespace {

using food::FileKind;

// What the jobs saw, for the tests to look at.
std::vector<std::string> JobLog;
bool OpenDuringJob[food::FoodFileCount];

void NoteOpenFlags() {
  for (int i = 0; i < food::FoodFileCount; ++i) OpenDuringJob[i] = food::FileOpen[i];
}

// A record loop that only notes what it was given and leaves for the
// opening screen, as Esc in an editor does.
void NotingEditor(FileKind kind, store::KeyFile& key, store::DataFile& data) {
  JobLog.push_back(std::string(1, food::LetterOf(kind)) + " " + data.Name + " " + key.Data.Name);
  NoteOpenFlags();
  state::StateLetter = ' ';
  state::LastExitKey = 30;
}

// The entries of a key file in key order, as "key=record".
std::vector<std::string> KeyEntries(food::FileId id) {
  const food::FileDescription& d = food::FileTable[id];
  EXPECT_TRUE(platform::FileExists(food::FilePath(id))) << d.Name;
  std::vector<std::string> out;
  for (const KeyFileEntry& e : KeyFileEntries(food::FilePath(id), d.KeyLength, d.AllowDuplicates))
    out.push_back(e.Key + "=" + std::to_string(e.Record));
  return out;
}

// A data file of records named as given, in slots 1, 2, ...; an empty name
// leaves a freed slot.
template <typename Record>
void WriteNamedRecords(food::FileId id, const std::vector<std::string>& names) {
  store::DataFile f;
  ASSERT_TRUE(store::CreateDataFile(f, food::FilePath(id), food::FileTable[id].RecordSize));
  std::vector<int> freed;
  for (const std::string& name : names) {
    Record r;
    food::ZeroRecord(r);
    r.Name = name;
    int n = 0;
    store::StoreNewRecord(f, n, &r);
    if (name.empty()) freed.push_back(n);
  }
  for (int n : freed) store::FreeRecord(f, n);
  store::CloseDataFile(f);
}

food::IngredientRecord Ingredient(const std::string& name, const std::string& supplier,
                                  const std::string& section) {
  food::IngredientRecord r;
  food::ZeroRecord(r);
  r.Name = name;
  r.Supplier = supplier;
  r.Section = section;
  return r;
}

void WriteIngredients(const std::vector<food::IngredientRecord>& records) {
  store::DataFile f;
  ASSERT_TRUE(store::CreateDataFile(f, food::FilePath(food::IngredientDataFile), 423));
  for (const auto& r : records) {
    int n = 0;
    store::StoreNewRecord(f, n, &r);
  }
  store::CloseDataFile(f);
}

template <typename Record>
Record ReadSlot(food::FileId id, int slot) {
  store::DataFile f;
  const bool open = store::OpenDataFile(f, food::FilePath(id), food::FileTable[id].RecordSize);
  EXPECT_TRUE(open);
  Record r;
  food::ZeroRecord(r);
  if (!open) return r;
  store::ReadRecord(f, slot, &r);
  store::CloseDataFile(f);
  return r;
}

// Every food file present and empty, made the way the program makes them.
void CreateEmptyFoodFiles() {
  for (int i = 0; i < food::FoodFileCount; ++i) {
    const auto id = static_cast<food::FileId>(i);
    const food::FileDescription& d = food::FileTable[id];
    if (d.IsKeyFile) {
      store::KeyFile k;
      ASSERT_TRUE(store::CreateKeyFile(k, food::FilePath(id), d.KeyLength, d.AllowDuplicates));
      store::CloseKeyFile(k);
    } else {
      store::DataFile f;
      ASSERT_TRUE(store::CreateDataFile(f, food::FilePath(id), d.RecordSize));
      store::CloseDataFile(f);
    }
  }
}

void Erase(food::FileId id) { ASSERT_TRUE(platform::EraseFile(food::FilePath(id))); }

class FileSet : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::StartScreen("");
    food::Jobs = {};
    food::Jobs.EditFileRecords = NotingEditor;
    food::IngredientChanged = false;
    food::HandedOverKind.reset();
    JobLog.clear();
    for (bool& b : OpenDuringJob) b = false;
    dumpPath_ = scratch_.file("screens.txt");
    setenv("TAV_DUMP", dumpPath_.c_str(), 1);
    store::InitPagePool();
  }

  void TearDown() override {
    for (bool open : food::FileOpen) EXPECT_FALSE(open) << "a food file was left open";
    CheckEveryFoodFile();
    unsetenv("TAV_DUMP");
  }

  // Runs the dispatcher for a state letter with the keys of the script.
  void Dispatch(char letter, const std::string& script = "") {
    platform::UseScriptBackend(script, false);
    state::StateLetter = letter;
    food::FileSetDispatcher();
    EXPECT_EQ(platform::ScriptTokensLeft(), 0) << "keys left over: a question was not asked";
  }

  // The screens dumped so far, one text of 25 lines each.
  std::vector<std::string> Screens() const {
    std::vector<std::string> out;
    std::string all = platform::FileExists(dumpPath_) ? testsupport::ReadFileBytes(dumpPath_) : "";
    std::size_t at = 0;
    while ((at = all.find("=== dump", at)) != std::string::npos) {
      std::size_t text = all.find('\n', at) + 1;
      out.push_back(all.substr(text, 25 * 81));
      at = text;
    }
    return out;
  }

  testsupport::ScratchDir scratch_;
  std::string dumpPath_;
};

bool Shows(const std::string& screen, const std::string& text) {
  return screen.find(text) != std::string::npos;
}

TEST_F(FileSet, MissingFilesAreCreatedOnRequestInTheCurrentDirectory) {
  Dispatch('R', R"(dump "Y" dump "Y" dump "Y" dump "Y")");
  auto screens = Screens();
  ASSERT_EQ(screens.size(), 4u);
  EXPECT_TRUE(Shows(screens[0], "Ingredient Data file missing. Create new file"));
  EXPECT_TRUE(Shows(screens[1], "Recipe Data file missing. Create new file"));
  EXPECT_TRUE(Shows(screens[2], "Meal Data file missing. Create new file"));
  EXPECT_TRUE(Shows(screens[3], "Plan Data file missing. Create new file"));

  for (int i = 0; i < food::FoodFileCount; ++i) {
    const char* name = food::FileTable[i].Name;
    EXPECT_TRUE(fs::exists(scratch_.path() / name)) << name;
    EXPECT_TRUE(OpenDuringJob[i]) << name << " was not open for the job";
  }
  EXPECT_FALSE(fs::exists(scratch_.path() / "REMINDER.DAT"));
  ASSERT_EQ(JobLog.size(), 1u);
  EXPECT_EQ(JobLog[0], "R RECIPE.DAT RECIPE.KEY");
  EXPECT_EQ(state::StateLetter, ' ');

  // Made empty: a header slot and an empty tree.
  EXPECT_EQ(fs::file_size(scratch_.path() / "RECIPE.DAT"), 2187u);
  EXPECT_EQ(fs::file_size(scratch_.path() / "INGOVER.KEY"), 883u);
  EXPECT_TRUE(KeyEntries(food::RecipeKeyFile).empty());
}

TEST_F(FileSet, IngredientPathHoldsOnlyTheThreeIngredientFiles) {
  fs::create_directory(scratch_.path() / "FOOD");
  // As a DOS user types it, with a backslash.
  state::Settings.IngredientPath = "FOOD\\";
  Dispatch('M', R"("Y" "Y" "Y" "Y")");
  for (const char* name : {"INGRED.DAT", "INGRED.KEY", "INGOVER.KEY"}) {
    EXPECT_TRUE(fs::exists(scratch_.path() / "FOOD" / name)) << name;
    EXPECT_FALSE(fs::exists(scratch_.path() / name)) << name;
  }
  for (const char* name : {"RECIPE.DAT", "RECIPE.KEY", "MEAL.DAT", "MEAL.KEY", "PLAN.DAT", "PLAN.KEY"}) {
    EXPECT_TRUE(fs::exists(scratch_.path() / name)) << name;
    EXPECT_FALSE(fs::exists(scratch_.path() / "FOOD" / name)) << name;
  }
  ASSERT_EQ(JobLog.size(), 1u);
  EXPECT_EQ(JobLog[0], "M MEAL.DAT MEAL.KEY");
}

TEST_F(FileSet, DecliningToCreateADataFileCreatesNothingAndEndsTheJob) {
  CreateEmptyFoodFiles();
  Erase(food::RecipeDataFile);
  Erase(food::RecipeKeyFile);
  for (const char* answer : {"\"N\"", "Esc"}) {
    Dispatch('R', std::string("dump ") + answer);
    auto screens = Screens();
    ASSERT_FALSE(screens.empty());
    EXPECT_TRUE(Shows(screens.back(), "Recipe Data file missing. Create new file"));
    EXPECT_FALSE(FoodFileExists(food::RecipeDataFile)) << answer;
    EXPECT_FALSE(FoodFileExists(food::RecipeKeyFile)) << answer;
    EXPECT_TRUE(JobLog.empty()) << "the job ran without its files";
    EXPECT_EQ(state::StateLetter, ' ');
  }
}

// A hot key at a question is the user's next command: it is carried out, not
// turned into a return to the opening screen, and no job runs on the files
// that did not open.
TEST_F(FileSet, AHotKeyAtAQuestionIsTheNextCommand) {
  struct Case {
    const char* Key;
    food::FileId Missing;
    char Expected;
  };
  const Case cases[] = {
      {"Alt-X", food::PlanDataFile, 'X'},
      {"Alt-R", food::PlanDataFile, 'R'},
      {"Alt-I", food::MealKeyFile, 'I'},
      // The same letter again, and a plain Esc: the opening screen.
      {"Alt-P", food::PlanDataFile, ' '},
      {"Esc", food::PlanDataFile, ' '},
  };
  for (const Case& c : cases) {
    CreateEmptyFoodFiles();
    Erase(c.Missing);
    if (c.Missing == food::PlanDataFile) Erase(food::PlanKeyFile);
    state::LastExitKey = ' ';
    Dispatch('P', c.Key);
    EXPECT_EQ(state::StateLetter, c.Expected) << c.Key;
    EXPECT_TRUE(JobLog.empty()) << c.Key << ": a job ran on a set that did not open";
    EXPECT_FALSE(FoodFileExists(c.Missing)) << c.Key;
    for (bool open : food::FileOpen) EXPECT_FALSE(open) << c.Key;
  }
}

// The menu opened at a question and left with Esc changes nothing: the
// answer still leads to the editor that was asked for.
TEST_F(FileSet, AMenuLookedAtDuringAQuestionKeepsTheJob) {
  CreateEmptyFoodFiles();
  Erase(food::RecipeDataFile);
  Erase(food::RecipeKeyFile);
  shell::WireMenuBar();
  Dispatch('R', R"(F10 Right Esc "Y")");
  ui::PullDownMenuHook = nullptr;
  ASSERT_EQ(JobLog.size(), 1u);
  EXPECT_EQ(JobLog[0], "R RECIPE.DAT RECIPE.KEY");
  EXPECT_TRUE(FoodFileExists(food::RecipeDataFile));
}

TEST_F(FileSet, AMissingKeyFileIsRebuiltOnRequest) {
  CreateEmptyFoodFiles();
  WriteNamedRecords<food::RecipeRecord>(food::RecipeDataFile, {"Stew", "", "Bread", "apple pie"});
  Erase(food::RecipeKeyFile);

  // Declined: the editor does not open.
  Dispatch('R', R"(dump "N")");
  ASSERT_EQ(Screens().size(), 1u);
  EXPECT_TRUE(Shows(Screens()[0], "Recipe name key file missing; Rebuild"));
  EXPECT_TRUE(JobLog.empty());
  EXPECT_FALSE(FoodFileExists(food::RecipeKeyFile));
  EXPECT_EQ(state::StateLetter, ' ');

  // Accepted: rebuilt from the live records, then the editor opens.
  Dispatch('R', R"("Y")");
  ASSERT_EQ(JobLog.size(), 1u);
  EXPECT_EQ(JobLog[0], "R RECIPE.DAT RECIPE.KEY");
  EXPECT_EQ(KeyEntries(food::RecipeKeyFile),
            (std::vector<std::string>{"apple pie=4", "Bread=3", "Stew=1"}));
}

TEST_F(FileSet, EveryGroupAsksForItsOwnKeyFile) {
  struct Case {
    food::FileId Key;
    const char* Question;
  };
  const Case cases[] = {
      {food::IngredientKeyFile, "Ingredient name key file missing; Rebuild"},
      {food::SupplierSectionKeyFile, "Combination Ingredient key file missing; Rebuild"},
      {food::MealKeyFile, "Meal name key file missing; Rebuild"},
      {food::PlanKeyFile, "Plan name key file missing; Rebuild"},
  };
  CreateEmptyFoodFiles();
  for (const Case& c : cases) {
    Erase(c.Key);
    Dispatch('I', R"(dump "Y")");
    EXPECT_TRUE(Shows(Screens().back(), c.Question)) << c.Question;
    EXPECT_TRUE(FoodFileExists(c.Key)) << c.Question;
  }
  EXPECT_EQ(JobLog.size(), 4u);
}

TEST_F(FileSet, RebuildLettersOpenOnlyTheirGroup) {
  struct Case {
    char Letter;
    food::FileId Data, Key;
  };
  const Case cases[] = {
      {'2', food::RecipeDataFile, food::RecipeKeyFile},
      {'3', food::MealDataFile, food::MealKeyFile},
      {'4', food::PlanDataFile, food::PlanKeyFile},
  };
  for (const Case& c : cases) {
    // Only this group's data file is there: no other file is asked for.
    if (c.Data == food::PlanDataFile)
      WriteNamedRecords<food::PlanRecord>(c.Data, {"Week", "", "Lent"});
    else if (c.Data == food::MealDataFile)
      WriteNamedRecords<food::MealRecord>(c.Data, {"Week", "", "Lent"});
    else
      WriteNamedRecords<food::RecipeRecord>(c.Data, {"Week", "", "Lent"});
    Dispatch(c.Letter);
    EXPECT_EQ(state::StateLetter, ' ') << c.Letter;
    EXPECT_TRUE(JobLog.empty()) << c.Letter;
    EXPECT_EQ(KeyEntries(c.Key), (std::vector<std::string>{"Lent=3", "Week=1"})) << c.Letter;
    for (int i = 0; i < food::FoodFileCount; ++i) {
      const auto id = static_cast<food::FileId>(i);
      if (id != c.Data && id != c.Key) {
        EXPECT_FALSE(FoodFileExists(id)) << food::FileTable[i].Name << " touched by " << c.Letter;
      }
    }
    CheckEveryFoodFile();
    Erase(c.Data);
    Erase(c.Key);
  }
}

TEST_F(FileSet, IngredientRebuildLetterRemakesBothKeys) {
  WriteIngredients({Ingredient("Salt", "Kroger", "Spices"), Ingredient("Flour", "Mill", "Baking")});
  Dispatch('1');
  EXPECT_EQ(state::StateLetter, ' ');
  EXPECT_EQ(KeyEntries(food::IngredientKeyFile), (std::vector<std::string>{"Flour=2", "Salt=1"}));
  EXPECT_EQ(KeyEntries(food::SupplierSectionKeyFile),
            (std::vector<std::string>{"KROGER         SPICES         SALT=1",
                                      "MILL           BAKING         FLOUR=2"}));
  EXPECT_FALSE(FoodFileExists(food::RecipeDataFile));
}

TEST_F(FileSet, DuplicateNamesKeepTheLowestRecordAndRenameTheOthers) {
  // Soup in slots 4 and 9 (and "soup" in 11, the same name to the key file);
  // "Soup~2" is already taken by slot 6; a full-length name twice.
  WriteNamedRecords<food::RecipeRecord>(
      food::RecipeDataFile,
      {"Bread", "Stew", "", "Soup", "Twenty character nam", "Soup~2", "Salad", "Twenty character nam",
       "Soup", "Pie", "soup"});
  Dispatch('2', R"(dump Enter)");
  ASSERT_EQ(Screens().size(), 1u);
  EXPECT_TRUE(Shows(Screens()[0], "Renamed 3 Recipe records with duplicate names"));
  EXPECT_TRUE(Shows(Screens()[0], "Rebuilding Recipe Key"));

  EXPECT_EQ(KeyEntries(food::RecipeKeyFile),
            (std::vector<std::string>{"Bread=1", "Pie=10", "Salad=7", "Soup=4", "Soup~2=6", "Soup~3=9",
                                      "soup~4=11", "Stew=2", "Twenty character nam=5",
                                      "Twenty character n~2=8"}));
  // The renamed records are still there, under their new names, with the
  // rest of their bytes untouched.
  EXPECT_EQ(ReadSlot<food::RecipeRecord>(food::RecipeDataFile, 9).Name.str(), "Soup~3");
  EXPECT_EQ(ReadSlot<food::RecipeRecord>(food::RecipeDataFile, 9).Status, 0);
  EXPECT_EQ(ReadSlot<food::RecipeRecord>(food::RecipeDataFile, 4).Name.str(), "Soup");
}

// A zero-filled tail (a crash or a bad copy leaves one) is thousands of live
// records without a name: each is named NO NAME, NO NAME~2, ... in one
// pass, each taking the next suffix free.
TEST_F(FileSet, AZeroFilledTailIsNamedInOnePass) {
  WriteNamedRecords<food::RecipeRecord>(food::RecipeDataFile, {"Bread", "NO NAME~3"});
  constexpr int Zeros = 4000;
  {
    std::string bytes = testsupport::ReadFileBytes("RECIPE.DAT");
    bytes.append(static_cast<std::size_t>(Zeros) * 2187, '\0');
    testsupport::WriteFileBytes("RECIPE.DAT", bytes);
  }
  Dispatch('2', R"(dump Enter)");
  ASSERT_EQ(Screens().size(), 1u);
  EXPECT_TRUE(Shows(Screens()[0], "4000 Recipe records without a name are named NO NAME"));
  std::vector<std::string> keys = KeyEntries(food::RecipeKeyFile);
  ASSERT_EQ(keys.size(), Zeros + 2u);
  // "NO NAME~3" was taken by slot 2: slot 4 gets "~2", slot 5 "~4", the
  // last "~4001".
  EXPECT_EQ(ReadSlot<food::RecipeRecord>(food::RecipeDataFile, 3).Name.str(), "NO NAME");
  EXPECT_EQ(ReadSlot<food::RecipeRecord>(food::RecipeDataFile, 4).Name.str(), "NO NAME~2");
  EXPECT_EQ(ReadSlot<food::RecipeRecord>(food::RecipeDataFile, 5).Name.str(), "NO NAME~4");
  EXPECT_EQ(ReadSlot<food::RecipeRecord>(food::RecipeDataFile, Zeros + 2).Name.str(), "NO NAME~4001");
}

TEST_F(FileSet, RenamedIngredientsKeepBothKeyFilesInStep) {
  CreateEmptyFoodFiles();
  WriteIngredients({Ingredient("Salt", "A", "S"), Ingredient("Flour", "B", "T"), Ingredient("SALT", "C", "U")});
  // Only the name key is missing: rebuilding it renames slot 3, whose
  // supplier-section entry held the old name.
  Erase(food::IngredientKeyFile);
  {
    store::KeyFile combo;
    ASSERT_TRUE(store::CreateKeyFile(combo, food::FilePath(food::SupplierSectionKeyFile), 50, false));
    for (int slot = 1; slot <= 3; ++slot) {
      auto r = ReadSlot<food::IngredientRecord>(food::IngredientDataFile, slot);
      std::string k = food::SupplierSectionKey(r);
      store::InsertKey(combo, slot, k);
    }
    store::CloseKeyFile(combo);
  }
  Dispatch('I', R"("Y" Enter)");
  ASSERT_EQ(JobLog.size(), 1u);
  EXPECT_EQ(KeyEntries(food::IngredientKeyFile),
            (std::vector<std::string>{"Flour=2", "Salt=1", "SALT~2=3"}));
  EXPECT_EQ(KeyEntries(food::SupplierSectionKeyFile),
            (std::vector<std::string>{"A              S              SALT=1",
                                      "B              T              FLOUR=2",
                                      "C              U              SALT~2=3"}));
}

TEST_F(FileSet, DuplicateSupplierSectionKeysRenameThroughTheNameKey) {
  CreateEmptyFoodFiles();
  // Two records with the same name and place; the name key (left from
  // before) knows only the first.
  WriteIngredients({Ingredient("Rice", "A", "Grain"), Ingredient("Rice", "A", "Grain")});
  {
    store::KeyFile names;
    ASSERT_TRUE(store::CreateKeyFile(names, food::FilePath(food::IngredientKeyFile), 20, false));
    std::string k = "Rice";
    store::InsertKey(names, 1, k);
    store::CloseKeyFile(names);
  }
  Erase(food::SupplierSectionKeyFile);
  Dispatch('I', R"("Y" Enter)");
  EXPECT_EQ(KeyEntries(food::IngredientKeyFile), (std::vector<std::string>{"Rice=1", "Rice~2=2"}));
  EXPECT_EQ(KeyEntries(food::SupplierSectionKeyFile),
            (std::vector<std::string>{"A              GRAIN          RICE=1",
                                      "A              GRAIN          RICE~2=2"}));
}

TEST_F(FileSet, ReminderRebuildDropsRemindersWithoutCompleteDates) {
  store::DataFile f;
  ASSERT_TRUE(store::CreateDataFile(f, "REMINDER.DAT", 93));
  struct R {
    const char *From, *FromDay, *Until, *UntilDay, *Flag;
  };
  for (const R& x : {R{"12", "20", "01", "05", "D"}, R{"1", "20", "01", "05", "D"},
                     R{"03", "01", "03", "02", "A"}, R{"12", "20", "01", "05", "D"}}) {
    food::ReminderRecord r;
    food::ZeroRecord(r);
    r.FromMonth = x.From;
    r.FromDay = x.FromDay;
    r.UntilMonth = x.Until;
    r.UntilDay = x.UntilDay;
    r.RepeatFlag = x.Flag;
    int n = 0;
    store::StoreNewRecord(f, n, &r);
  }
  food::ReminderData = f;
  food::ReminderDataOpen = true;
  platform::UseScriptBackend("", false);
  EXPECT_TRUE(food::RebuildReminderKey());
  EXPECT_TRUE(food::ReminderKeyOpen);
  EXPECT_EQ(store::LiveRecords(food::ReminderData), 3);
  store::CloseKeyFile(food::ReminderDateKey);
  store::CloseDataFile(food::ReminderData);
  food::ReminderKeyOpen = food::ReminderDataOpen = false;
  // Equal keys are kept, ordered by record number.
  EXPECT_EQ(KeyEntries(food::ReminderKeyFile),
            (std::vector<std::string>{"03010302A=3", "12200105D=1", "12200105D=4"}));
}

// A job that stores a recipe the way an add step does and then reopens the
// group; the test reads the files from disk while they are still open.  A
// second recipe then changes the root page the look-up has brought back into
// the pool, and the group is reopened again.
std::string HeaderAfterReopen;
std::string KeyAfterReopen;
std::string KeyAfterSecondReopen;

void AddRecipe(store::KeyFile& key, store::DataFile& data, const char* name) {
  food::RecipeRecord r;
  food::ZeroRecord(r);
  r.Name = name;
  int n = 0;
  store::StoreNewRecord(data, n, &r);
  std::string k = name;
  store::InsertKey(key, n, k);
}

void AddingEditor(FileKind, store::KeyFile& key, store::DataFile& data) {
  AddRecipe(key, data, "Gumbo");
  food::ReopenFiles(FileKind::Recipe);
  HeaderAfterReopen = testsupport::ReadFileBytes(food::FilePath(food::RecipeDataFile));
  KeyAfterReopen = testsupport::ReadFileBytes(food::FilePath(food::RecipeKeyFile));
  NoteOpenFlags();
  // Still usable after the reopen.
  int ref = 0;
  std::string found = "GUMBO";
  JobLog.push_back(store::LookUpKey(key, ref, found) ? "found " + std::to_string(ref) : "lost");
  AddRecipe(key, data, "Okra");
  food::ReopenFiles(FileKind::Recipe);
  KeyAfterSecondReopen = testsupport::ReadFileBytes(food::FilePath(food::RecipeKeyFile));
  state::StateLetter = ' ';
}

int Word(const std::string& bytes, std::size_t at) {
  return static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes.at(at)) |
                                   static_cast<std::uint8_t>(bytes.at(at + 1)) << 8);
}

TEST_F(FileSet, ReopenFilesPutsHeadersAndKeyPagesOnDisk) {
  CreateEmptyFoodFiles();
  food::Jobs.EditFileRecords = AddingEditor;
  Dispatch('R');
  ASSERT_EQ(JobLog, (std::vector<std::string>{"found 1"}));
  for (int i = 0; i < food::FoodFileCount; ++i) EXPECT_TRUE(OpenDuringJob[i]) << food::FileTable[i].Name;

  // RECIPE.DAT: two slots, and the header of the close (ClosedSlots 2).
  ASSERT_EQ(HeaderAfterReopen.size(), 2u * 2187u);
  EXPECT_EQ(Word(HeaderAfterReopen, 0), -1);  // FirstFree
  EXPECT_EQ(Word(HeaderAfterReopen, 6), 2);   // ClosedSlots
  // RECIPE.KEY: the root page is in the header and holds Gumbo for record 1.
  ASSERT_EQ(KeyAfterReopen.size(), 2u * 403u);
  const int root = Word(KeyAfterReopen, 4);
  ASSERT_EQ(root, 1);
  const std::string page = KeyAfterReopen.substr(403, 403);
  EXPECT_EQ(page[0], 1);                       // one item
  EXPECT_EQ(Word(page, 3), 1);                 // its record
  EXPECT_EQ(page.substr(7, 6), "\x05Gumbo");   // its key text

  // The second store changed that page in the pool; the reopen wrote it.
  ASSERT_EQ(KeyAfterSecondReopen.size(), 2u * 403u);
  const std::string changed = KeyAfterSecondReopen.substr(403, 403);
  EXPECT_EQ(changed[0], 2);                     // two items
  EXPECT_EQ(Word(changed, 3 + 25), 2);          // the second one's record
  EXPECT_EQ(changed.substr(7 + 25, 5), "\x04Okra");
}

TEST_F(FileSet, ReopenFilesOfTheIngredientGroupUsesItsDirectory) {
  fs::create_directory(scratch_.path() / "ing");
  state::Settings.IngredientPath = "ing/";
  CreateEmptyFoodFiles();
  food::Jobs.EditFileRecords = [](FileKind, store::KeyFile&, store::DataFile&) {
    auto r = Ingredient("Milk", "Dairy", "Cold");
    int n = 0;
    store::StoreNewRecord(food::IngredientData, n, &r);
    std::string k = "Milk";
    store::InsertKey(food::IngredientNameKey, n, k);
    k = food::SupplierSectionKey(r);
    store::InsertKey(food::IngredientComboKey, n, k);
    food::ReopenFiles(FileKind::Ingredient);
    NoteOpenFlags();
    JobLog.push_back(std::to_string(
        testsupport::ReadFileBytes((fs::path("ing") / "INGRED.KEY").string()).size()));
    state::StateLetter = ' ';
  };
  Dispatch('I');
  EXPECT_EQ(JobLog, (std::vector<std::string>{"806"}));  // header and one page
  for (int i = 0; i < food::FoodFileCount; ++i) EXPECT_TRUE(OpenDuringJob[i]);
  EXPECT_EQ(KeyEntries(food::SupplierSectionKeyFile),
            (std::vector<std::string>{"DAIRY          COLD           MILK=1"}));
}

TEST_F(FileSet, JobsFollowTheirLettersWithoutReopening) {
  CreateEmptyFoodFiles();
  // Each job hands over to the next letter; the files stay open throughout.
  food::Jobs.EditFileRecords = [](FileKind kind, store::KeyFile&, store::DataFile& data) {
    JobLog.push_back(std::string(1, food::LetterOf(kind)) + " " + data.Name);
    state::StateLetter = kind == FileKind::Recipe ? 'M' : kind == FileKind::Meal ? 'P' : ' ';
  };
  food::Jobs.PlanDispatcher = [] {
    JobLog.push_back("plans");
    state::StateLetter = 'i';
  };
  food::Jobs.SortedListing = [] {
    JobLog.push_back(std::string("listing ") + state::StateLetter);
    state::StateLetter = 'C';
  };
  food::Jobs.BulkUpdate = [] {
    JobLog.push_back("update");
    NoteOpenFlags();
    food::HandedOverKind = FileKind::Ingredient;
    state::StateLetter = 'a';
  };
  Dispatch('R');
  EXPECT_EQ(JobLog, (std::vector<std::string>{"R RECIPE.DAT", "M MEAL.DAT", "plans", "listing i",
                                              "update", "I INGRED.DAT"}));
  for (int i = 0; i < food::FoodFileCount; ++i) EXPECT_TRUE(OpenDuringJob[i]);
}

TEST_F(FileSet, ALetterWhoseJobIsNotThereReturnsToTheOpeningScreen) {
  CreateEmptyFoodFiles();
  food::Jobs = {};
  for (char letter : {'I', 'R', 'M', 'P', 'C', 'i', 'r', 'm', 'p', 'a'}) {
    Dispatch(letter);
    EXPECT_EQ(state::StateLetter, ' ') << letter;
  }
}

TEST_F(FileSet, ChangedIngredientsLeaveAReminderToUpdateCosts) {
  CreateEmptyFoodFiles();
  food::Jobs.EditFileRecords = [](FileKind, store::KeyFile&, store::DataFile&) {
    food::IngredientChanged = true;
    state::StateLetter = ' ';
  };
  Dispatch('I');
  EXPECT_EQ(state::PendingMessage.str(),
            "Update costs for all recipes, meals, and plans to reflect changes");
}

TEST_F(FileSet, TheExitStepClosesWhatAFatalErrorLeftOpen) {
  CreateEmptyFoodFiles();
  food::Jobs.EditFileRecords = [](FileKind, store::KeyFile& key, store::DataFile& data) {
    AddRecipe(key, data, "Chili");
    // The end of the program runs the exit step with the files open.
    food::ExitFileSet();
    NoteOpenFlags();
    state::StateLetter = ' ';
  };
  Dispatch('R');
  for (bool open : OpenDuringJob) EXPECT_FALSE(open);
  EXPECT_FALSE(food::RecipeData.Handle.IsOpen());
  EXPECT_EQ(KeyEntries(food::RecipeKeyFile), (std::vector<std::string>{"Chili=1"}));
}

TEST_F(FileSet, AnOldIngredientFileIsHandedToTheConversion) {
  CreateEmptyFoodFiles();
  // Format version 2 in the header.
  std::string bytes = testsupport::ReadFileBytes("INGRED.DAT");
  bytes[8] = 2;
  testsupport::WriteFileBytes("INGRED.DAT", bytes);

  // No conversion yet: nothing opens, and the user is told why.
  Dispatch('R', "dump Enter");
  EXPECT_TRUE(JobLog.empty());
  EXPECT_TRUE(Shows(Screens().back(), "INGRED.DAT is not a TAV data file of this version"));

  // A conversion that brings the file up to date: the open starts again.
  food::Jobs.ConvertVersion2 = [] {
    std::string b = testsupport::ReadFileBytes("INGRED.DAT");
    b[8] = 3;
    testsupport::WriteFileBytes("INGRED.DAT", b);
    JobLog.push_back("converted");
    return true;
  };
  Dispatch('R');
  EXPECT_EQ(JobLog, (std::vector<std::string>{"converted", "R RECIPE.DAT RECIPE.KEY"}));
}

// A damaged version word is no file to convert: every food job, and the key
// rebuild, says what the file is and offers nothing that writes; the files
// stay as they were (a deleted key file is not made again).
TEST_F(FileSet, AnIngredientFileOfAnotherVersionIsNamedAndLeftAlone) {
  CreateEmptyFoodFiles();
  std::string bytes = testsupport::ReadFileBytes("INGRED.DAT");
  bytes[8] = 0x37;
  testsupport::WriteFileBytes("INGRED.DAT", bytes);
  Erase(food::IngredientKeyFile);
  food::Jobs.ConvertVersion2 = [] { return JobLog.push_back("converted"), true; };
  for (char letter : {'1', 'I', 'R', 'P'}) {
    SCOPED_TRACE(letter);
    Dispatch(letter, "dump Enter");
    EXPECT_TRUE(Shows(Screens().back(), "INGRED.DAT is not a TAV data file of this version"));
    EXPECT_EQ(state::StateLetter, ' ');
    EXPECT_TRUE(JobLog.empty());
    EXPECT_EQ(testsupport::ReadFileBytes("INGRED.DAT"), bytes);
    EXPECT_FALSE(FoodFileExists(food::IngredientKeyFile));
  }
  // The checker leaves these files alone in the tear-down: put them right.
  Erase(food::IngredientDataFile);
  Erase(food::SupplierSectionKeyFile);
}

// A step that ends the program, then the file set's exit step as the end of
// the program runs it.
template <typename Step>
int RunUntilTheProgramEnds(Step step) {
  int code = testsupport::RunUntilTheProgramEnds(step);
  food::ExitFileSet();
  return code;
}

// Recipes in slots 1 to 30 named R1 ... R30, with slot 12 freed as it should
// be; damage applied to the bytes of RECIPE.DAT.
void WriteThirtyRecipes() {
  std::vector<std::string> names;
  for (int i = 1; i <= 30; ++i) names.push_back(i == 12 ? "" : "R" + std::to_string(i));
  WriteNamedRecords<food::RecipeRecord>(food::RecipeDataFile, names);
}

std::string WithWord(std::string bytes, std::size_t at, int value) {
  auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
  bytes[at] = static_cast<char>(v & 0xFF);
  bytes[at + 1] = static_cast<char>(v >> 8);
  return bytes;
}

// The key file is built under another name and renamed into place only when
// complete: an interrupted rebuild (here the disk fills while the new key
// file is written) leaves the old key file as it was, or, once the rebuild
// has begun to change the data file, none at all, and the next open offers
// the rebuild again.
TEST_F(FileSet, AnInterruptedRebuildLeavesTheOldKeyFileOrNone) {
  WriteThirtyRecipes();
  const std::string sound = testsupport::ReadFileBytes("RECIPE.DAT");
  for (bool damagedChain : {false, true}) {
    SCOPED_TRACE(damagedChain ? "free chain damaged" : "data file sound");
    // The data file, and an old key file that knows one recipe only.
    testsupport::WriteFileBytes("RECIPE.DAT", damagedChain ? WithWord(sound, 2, 5) : sound);
    {
      store::KeyFile old;
      ASSERT_TRUE(store::CreateKeyFile(old, "RECIPE.KEY", 20, false));
      std::string k = "R1";
      store::InsertKey(old, 1, k);
      store::CloseKeyFile(old);
    }
    const std::string oldKey = testsupport::ReadFileBytes("RECIPE.KEY");
    int code = RunUntilTheProgramEnds([&] {
      platform::ScopedFault full(platform::Fault::DiskFull, "RECIPE.KE$", 403);
      Dispatch('2', "Enter");
    });
    EXPECT_EQ(code, 101);
    EXPECT_FALSE(platform::FileExists("RECIPE.KEY") && damagedChain);
    if (!damagedChain) {
      EXPECT_EQ(testsupport::ReadFileBytes("RECIPE.KEY"), oldKey);
    }
    EXPECT_EQ(testsupport::ReadFileBytes("RECIPE.DAT").substr(2187), sound.substr(2187));
    platform::EraseFile("RECIPE.KE$");
  }
  // RECIPE.KEY is gone: opening the recipes offers the rebuild, which now
  // completes.
  Dispatch('R', R"("Y" dump "Y" "Y" "Y")");
  EXPECT_TRUE(Shows(Screens().back(), "Recipe name key file missing; Rebuild"));
  EXPECT_EQ(KeyEntries(food::RecipeKeyFile).size(), 29u);
  EXPECT_FALSE(platform::FileExists("RECIPE.KE$"));
}

// A free chain the store could only drop (and grow the file instead), or a
// whole header slot lost, is made again from the slots' status words by the
// key rebuild, which says so; a sound header is left as it is, without a
// word.  The records are not touched.
TEST_F(FileSet, TheKeyRebuildRepairsADamagedHeaderAndSaysSo) {
  struct Case {
    const char* What;
    std::function<std::string(std::string)> Damage;
    std::size_t Live;
    const char* Says;
  };
  const std::size_t slot = 2187;
  const char* const chain = "Rebuilt the list of free slots in the Recipe data file";
  const char* const header = "Rebuilt the header of the Recipe data file";
  const Case cases[] = {
      {"sound", [](std::string b) { return b; }, 29, ""},
      {"a freed slot left off the chain (a stale header)",
       [&](std::string b) { return WithWord(b, 20 * slot, -1); }, 28, chain},
      {"the chain leads into a live record", [](std::string b) { return WithWord(b, 0, 7); }, 29, chain},
      {"the chain leads outside the file", [](std::string b) { return WithWord(b, 0, 400); }, 29, chain},
      {"the chain loops", [&](std::string b) { return WithWord(b, 12 * slot, 12); }, 29, chain},
      {"FreeCount is wrong", [](std::string b) { return WithWord(b, 2, 3); }, 29, chain},
      {"a partial last slot", [](std::string b) { return b + std::string(100, 'x'); }, 29, chain},
      {"the header slot zeroed", [&](std::string b) { return std::string(slot, '\0') + b.substr(slot); }, 29,
       header},
      {"a root page in the data file", [](std::string b) { return WithWord(b, 4, 3); }, 29, header},
  };
  WriteThirtyRecipes();
  const std::string original = testsupport::ReadFileBytes("RECIPE.DAT");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    testsupport::WriteFileBytes("RECIPE.DAT", c.Damage(original));
    const bool sound = *c.Says == '\0';
    Dispatch('2', sound ? "" : "dump Enter");
    if (!sound) {
      ASSERT_FALSE(Screens().empty());
      EXPECT_TRUE(Shows(Screens().back(), c.Says)) << Screens().back();
    }
    // Sound now, with the same live records.
    std::vector<store::CheckProblem> problems;
    EXPECT_TRUE(store::CheckDataFile("RECIPE.DAT", 2187, problems)) << problems[0].Text;
    EXPECT_EQ(KeyEntries(food::RecipeKeyFile).size(), c.Live);
    for (int i : {1, 11, 13, 30}) {
      EXPECT_EQ(ReadSlot<food::RecipeRecord>(food::RecipeDataFile, i).Name.str(), "R" + std::to_string(i));
    }
  }
}

// A data file too short to hold its header slot holds no record: opening
// its group asks, naming it, whether to keep it as NAME.BAD and make the
// group anew; declining ends the job with the file left as it was.
TEST_F(FileSet, ADataFileTooShortForItsHeaderIsKeptAsideOnRequest) {
  struct Case {
    food::FileId Data;
    food::FileId Key;
    std::size_t Size;
  };
  const Case cases[] = {{food::MealDataFile, food::MealKeyFile, 1032},
                        {food::IngredientDataFile, food::SupplierSectionKeyFile, 423}};
  for (const Case& c : cases) {
    const std::string name = food::FileTable[c.Data].Name;
    const std::string bad = name.substr(0, name.find('.')) + ".BAD";
    SCOPED_TRACE(name);
    CreateEmptyFoodFiles();
    testsupport::WriteFileBytes(name, "x");
    for (const char* answer : {"N", "Y"}) {
      SCOPED_TRACE(answer);
      JobLog.clear();
      Dispatch('R', std::string("dump \"") + answer + "\"");
      EXPECT_TRUE(Shows(Screens().back(), name + " damaged. Keep as " + bad + ", create new file"))
          << Screens().back();
      EXPECT_EQ(JobLog.size(), *answer == 'Y' ? 1u : 0u);
      if (*answer == 'N') {
        EXPECT_EQ(testsupport::ReadFileBytes(name), "x");
      }
    }
    EXPECT_EQ(testsupport::ReadFileBytes(bad), "x");
    EXPECT_EQ(fs::file_size(scratch_.path() / name), c.Size);
    EXPECT_TRUE(KeyEntries(c.Key).empty());
    fs::remove(scratch_.path() / bad);
  }
}

TEST(FileKindName, NamesAndColoursOfEachLetter) {
  state::Settings = state::DefaultSettings();
  state::Settings.IngredientColour = 2;
  state::Settings.RecipeColour = 5;
  state::Settings.MealColour = 7;
  state::Settings.PlanColour = 3;
  struct Case {
    char Letter;
    food::KindNameForm Form;
    const char* Name;
    int Colour;
  };
  constexpr food::KindNameForm Capitalised = food::KindNameForm::Capitalised;
  constexpr food::KindNameForm UpperCase = food::KindNameForm::UpperCase;
  const Case cases[] = {
      {'I', Capitalised, "Ingredient", 2}, {'I', UpperCase, "INGREDIENT", 2},
      {'R', Capitalised, "Recipe", 5},     {'R', UpperCase, "RECIPE", 5},
      {'M', Capitalised, "Meal", 7},       {'P', Capitalised, "Plan", 3},
      {'P', UpperCase, "PLAN", 3},
  };
  for (const Case& c : cases) {
    std::int16_t colour = -1;
    std::string name;
    food::FileKindName(*food::FileKindOf(c.Letter), c.Form, colour, name);
    EXPECT_EQ(name, c.Name) << c.Letter;
    EXPECT_EQ(colour, c.Colour) << c.Letter;
  }
  std::int16_t colour = 9;
  std::string name = "x";
  for (FileKind other : {FileKind::Reminder, FileKind::ShoppingList}) {
    food::FileKindName(other, food::KindNameForm::Capitalised, colour, name);
    EXPECT_EQ(name, "");
    EXPECT_EQ(colour, 9);
  }
}

// What every job that goes by a file letter opens: the data file, the key
// file it walks and the saved query of that letter.
TEST(FileTable, EachLetterHasItsFilesAndItsSavedQuery) {
  struct Case {
    char Letter;
    const char* Data;
    const char* Key;
    int RecordSize, KeyLength;
    const char* Query;
  };
  const Case cases[] = {
      {'I', "INGRED.DAT", "INGRED.KEY", 423, 20, "QINGRED.KEY"},
      {'R', "RECIPE.DAT", "RECIPE.KEY", 2187, 20, "QRECIPE.KEY"},
      {'M', "MEAL.DAT", "MEAL.KEY", 1032, 20, "QMEAL.KEY"},
      {'P', "PLAN.DAT", "PLAN.KEY", 1110, 20, "QPLAN.KEY"},
      {'D', "REMINDER.DAT", "REMINDER.KEY", 93, 9, ""},  // reminders are not queried
  };
  for (const Case& c : cases) {
    const std::optional<FileKind> kind = food::FileKindOf(c.Letter);
    ASSERT_TRUE(kind.has_value()) << c.Letter;
    EXPECT_EQ(food::LetterOf(*kind), c.Letter);
    const food::KindFiles files = food::FilesOf(*kind);
    ASSERT_TRUE(files.Known()) << c.Letter;
    const food::FileDescription& data = food::FileTable[files.Data];
    const food::FileDescription& key = food::FileTable[files.NameKey];
    EXPECT_STREQ(data.Name, c.Data);
    EXPECT_STREQ(key.Name, c.Key);
    EXPECT_EQ(data.RecordSize, c.RecordSize) << c.Letter;
    EXPECT_EQ(key.KeyLength, c.KeyLength) << c.Letter;
    EXPECT_EQ(key.DataFile, files.Data) << c.Letter;
    EXPECT_EQ(food::QueryFileName(*kind), c.Query);
  }
  // The shopping list is ingredient records reached through a key file
  // beside the table.
  EXPECT_FALSE(food::FilesOf(FileKind::ShoppingList).Known());
  EXPECT_EQ(food::QueryFileName(FileKind::ShoppingList), "");
  EXPECT_EQ(food::FileKindOf('K'), FileKind::ShoppingList);
  for (char other : {'i', 'Z', ' ', 'a'}) EXPECT_FALSE(food::FileKindOf(other).has_value()) << other;
}

}  // namespace
