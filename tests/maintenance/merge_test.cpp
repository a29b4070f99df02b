// Merging food files into another directory, in-process on small files, and
// once through the program's Files menu.  The report is taken to a disk file
// through the output's own questions.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "food/file_set.h"
#include "food/file_table.h"
#include "food/records.h"
#include "maintenance/merge.h"
#include "platform/files.h"
#include "platform/script.h"
#include "shell/modules.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "tests/food/check_files.h"
#include "tests/support/scratch.h"
#include "tests/support/screen_session.h"
#include "tests/support/tav_run.h"

namespace fs = std::filesystem;

namespace {

using food::FileKind;

// Keeps the key text of each entry and drops its record number, in the order KeyFileEntries gives.
// The length has to match the one the file was created with: 20 for name keys, 50 for the shopping
// order.
std::vector<std::string> KeyTexts(const std::string& file, int length) {
  std::vector<std::string> out;
  for (const KeyFileEntry& e : KeyFileEntries(file, length)) out.push_back(e.Key);
  return out;
}

using testsupport::TextLines;

class Merging : public ::testing::Test {
 protected:
  // The page pool is set up before a key file is created. LastDirectory takes the place of the
  // target name that the menu test types. It is relative, so the target sits under the current
  // directory.
  void SetUp() override {
    testsupport::StartScreen("", true);
    store::InitPagePool();
    maintenance::ResetMerge();
    fs::create_directory(dir_.path() / "target");
    state::Settings.LastDirectory = "target";
  }
  // The file set is closed first, so the checker reads finished files. CheckEveryFoodFile takes no
  // path and goes by the current directory, hence the step into the target and back.
  void TearDown() override {
    food::CloseFileSet();
    CheckEveryFoodFile();
    fs::current_path(dir_.path() / "target");
    CheckEveryFoodFile();
    fs::current_path(dir_.path());
  }

  // The recipe files (or the ingredient group) of the current directory
  // with these names, open in the file set.
  void Sources(char letter, const std::vector<std::string>& names) {
    // Any letter other than 'I' means the recipe files.
    const bool ingredients = letter == 'I';
    store::DataFile& data = ingredients ? food::IngredientData : food::RecipeData;
    store::KeyFile& key = ingredients ? food::IngredientNameKey : food::RecipeNameKey;
    const food::FileId dataId = ingredients ? food::IngredientDataFile : food::RecipeDataFile;
    ASSERT_TRUE(store::CreateDataFile(data, food::FilePath(dataId), food::FileTable[dataId].RecordSize));
    // Relies on the name key file's id coming directly after its data file's id in FileId.
    ASSERT_TRUE(store::CreateKeyFile(key, food::FilePath(static_cast<food::FileId>(dataId + 1)), 20, false));
    // The files are created directly and not by an open of the set, so their open flags are set by
    // hand.
    food::FileOpen[dataId] = food::FileOpen[dataId + 1] = true;
    if (ingredients) {
      // Ingredients have a second key file, for the shopping order, which must gain an entry for
      // each record just as the name key does.
      ASSERT_TRUE(store::CreateKeyFile(food::IngredientComboKey,
                                       food::FilePath(food::SupplierSectionKeyFile), 50, false));
      food::FileOpen[food::SupplierSectionKeyFile] = true;
    }
    for (const std::string& name : names) {
      int n = 0;
      if (ingredients) {
        food::IngredientRecord r;
        food::ZeroRecord(r);
        r.Name = name;
        r.Supplier = "Market";
        // The record goes in first because StoreNewRecord sets n, and both key entries need that
        // number to lead back to the record.
        store::StoreNewRecord(data, n, &r);
        std::string combo = food::SupplierSectionKey(r);
        store::InsertKey(food::IngredientComboKey, n, combo);
      } else {
        food::RecipeRecord r;
        food::ZeroRecord(r);
        r.Name = name;
        r.Servings = "4";
        store::StoreNewRecord(data, n, &r);
      }
      std::string text = name;
      // Shared by both kinds: n comes from whichever branch ran. In a new file the first name gets
      // record 1, the second record 2.
      store::InsertKey(key, n, text);
    }
  }

  // Merges the letter's file and returns the report's lines (taken to disk
  // as REPORT.TXT, then Esc).
  std::vector<std::string> MergeAnswering(char letter, const std::string& answers) {
    // A test may merge twice. Without this, a second merge that wrote no report would pass off the
    // first one's lines as its own.
    fs::remove(dir_.path() / "REPORT.TXT");
    // The whole dialogue is queued before the merge starts, because MergeFile returns only when it
    // is over. The answers come first, as the report's questions follow the merging; they are
    // empty when the target already exists and nothing else is asked.
    platform::AppendScript(answers + " \"D\" \"REPORT.TXT\" Enter Esc");
    if (letter == 'I')
      maintenance::MergeFile(FileKind::Ingredient, food::IngredientNameKey, food::IngredientData);
    else
      maintenance::MergeFile(FileKind::Recipe, food::RecipeNameKey, food::RecipeData);
    return TextLines(testsupport::ReadFileBytes(dir_.file("REPORT.TXT")));
  }

  testsupport::ScratchDir dir_;
};

// The first merge needs a "Y" to create the target file. The second finds it there, so it gets no
// answer of its own.
TEST_F(Merging, FiveRecipesIntoAnEmptyDirectoryThenAgainAddsNone) {
  Sources('R', {"APPLE PIE", "BREAD", "CHILI", "DAL", "EGG SALAD"});
  std::vector<std::string> report = MergeAnswering('R', "\"Y\"");
  ASSERT_GE(report.size(), 2u);
  EXPECT_EQ(report.front(), "APPLE PIE added to target Recipe file.");
  EXPECT_EQ(report.back(), "5 record(s) added to target Recipe file.");
  EXPECT_EQ(KeyTexts("target/RECIPE.KEY", 20).size(), 5u);

  report = MergeAnswering('R', "");
  // Five refusals, a blank line and the total make seven lines. Refusals follow key order, so
  // index 1 is BREAD.
  ASSERT_EQ(report.size(), 7u);
  EXPECT_EQ(report[1], "BREAD NOT ADDED; Already in target Recipe file.");
  EXPECT_EQ(report.back(), "0 record(s) added to target Recipe file.");
  EXPECT_EQ(KeyTexts("target/RECIPE.KEY", 20).size(), 5u);
}

TEST_F(Merging, NamesCompareWithoutCaseAndIngredientsFillTheTargetShoppingOrder) {
  Sources('I', {"APPLE PIE", "Butter"});
  MergeAnswering('I', "\"Y\"");
  ASSERT_EQ(KeyTexts("target/INGOVER.KEY", 50).size(), 2u);
  // The key is upper case whatever the record holds. "MARKET" and 24 spaces fill the 30 characters
  // before the name, the section being empty, and the name takes up to 20 more, which makes 50.
  // Both entries share the supplier, so BUTTER sorts second.
  EXPECT_EQ(KeyTexts("target/INGOVER.KEY", 50)[1], "MARKET" + std::string(24, ' ') + "BUTTER");
  // The next Sources call creates files of the same names, so the open ones are closed first.
  food::CloseFileSet();
  // "Apple Pie" differs from the target's name only in case and is refused, while CREAM is new.
  // Two entries plus one give the three expected in each key file below.
  Sources('I', {"Apple Pie", "CREAM"});
  std::vector<std::string> report = MergeAnswering('I', "");
  EXPECT_EQ(report.front(), "Apple Pie NOT ADDED; Already in target Ingredient file.");
  EXPECT_EQ(report.back(), "1 record(s) added to target Ingredient file.");
  EXPECT_EQ(KeyTexts("target/INGRED.KEY", 20).size(), 3u);
  EXPECT_EQ(KeyTexts("target/INGOVER.KEY", 50).size(), 3u);
}

TEST_F(Merging, AMissingTargetIsCreatedOnlyOnRequestAndAMissingKeyStopsTheMerge) {
  Sources('R', {"SOUP"});
  // One answer is enough: after "N" the merge ends without the report's questions.
  platform::AppendScript("\"N\"");
  maintenance::MergeFile(FileKind::Recipe, food::RecipeNameKey, food::RecipeData);
  EXPECT_FALSE(fs::exists(dir_.path() / "target" / "RECIPE.DAT"));

  MergeAnswering('R', "\"Y\"");
  // Leaves a data file without its key file. That has to stop the open with a message, not lead to
  // an offer to create the target.
  fs::remove(dir_.path() / "target" / "RECIPE.KEY");
  EXPECT_FALSE(maintenance::OpenMergeTarget(FileKind::Recipe, food::RecipeData));
  EXPECT_NE(platform::ScreenLine(25).find("Unable to locate target/RECIPE.KEY"), std::string::npos)
      << platform::ScreenLine(25);
  // Put back for the checker.
  store::KeyFile key;
  ASSERT_TRUE(store::CreateKeyFile(key, "target/RECIPE.KEY", 20, false));
  std::string soup = "SOUP";
  // SOUP is the only record in the target, so its number is 1 and the new key file agrees with the
  // data again.
  store::InsertKey(key, 1, soup);
  store::CloseKeyFile(key);
}

TEST_F(Merging, ExportCopiesTheOneRecordAndRefusesANameAlreadyThere) {
  Sources('R', {"SOUP", "STEW"});
  // Answers the offer to create the target. The second export finds the file there and needs no
  // answer.
  platform::AppendScript("\"Y\"");
  // The 2 is STEW's record number in the source, where SOUP was stored first.
  maintenance::ExportRecord(FileKind::Recipe, food::RecipeData, "STEW", 2);
  // Comparing the whole list also shows that SOUP was not taken along.
  EXPECT_EQ(KeyTexts("target/RECIPE.KEY", 20), std::vector<std::string>{"STEW"});
  maintenance::ExportRecord(FileKind::Recipe, food::RecipeData, "STEW", 2);
  EXPECT_NE(platform::ScreenLine(25).find("STEW NOT ADDED; Already in target Recipe file"),
            std::string::npos);
  EXPECT_EQ(KeyTexts("target/RECIPE.KEY", 20).size(), 1u);
}

TEST_F(Merging, NamesHoldingTheCommentCharacterAreLookedUpWhole) {
  // With 'e' as the comment character a typed "Baked Chicken" would be
  // looked up as "Bak"; the merge looks every name up whole, as it files it.
  state::Settings.CommentChar = "e";
  shell::WireStore();  // look-ups ask the settings for it
  // "Bak" is a record of its own, so a look-up cut at the 'e' would find it and wrongly refuse
  // "Baked Chicken".
  Sources('R', {"Bak", "Baked Chicken", "Beef Stew"});
  std::vector<std::string> report = MergeAnswering('R', "\"Y\"");
  EXPECT_EQ(report.back(), "3 record(s) added to target Recipe file.");
  report = MergeAnswering('R', "");
  ASSERT_EQ(report.size(), 5u);
  EXPECT_EQ(report[1], "Baked Chicken NOT ADDED; Already in target Recipe file.");
  EXPECT_EQ(report.back(), "0 record(s) added to target Recipe file.");
  EXPECT_EQ(KeyTexts("target/RECIPE.KEY", 20), (std::vector<std::string>{"Bak", "Baked Chicken", "Beef Stew"}));
}

TEST_F(Merging, AFullTargetEndsTheMergeWithTheRecordsCopiedSoFar) {
  Sources('R', {"BREAD", "CAKE", "DAL"});
  // A target data file of every slot it can number (zero-filled live
  // records no key reaches), with one slot freed.
  {
    store::DataFile target;
    store::KeyFile key;
    ASSERT_TRUE(store::CreateDataFile(target, "target/RECIPE.DAT", 2187));
    ASSERT_TRUE(store::CreateKeyFile(key, "target/RECIPE.KEY", 20, false));
    store::CloseKeyFile(key);
    store::CloseDataFile(target);
    // Growing the closed file gives the zero-filled slots at once, without storing thousands of
    // records. It is reopened afterwards so that the freeing works on the full size.
    fs::resize_file(dir_.path() / "target" / "RECIPE.DAT", static_cast<std::uintmax_t>(store::MaxSlots) * 2187);
    ASSERT_TRUE(store::OpenDataFile(target, "target/RECIPE.DAT", 2187));
    // Slot 5 becomes the only free place: BREAD takes it and CAKE finds none.
    store::FreeRecord(target, 5);
    store::CloseDataFile(target);
  }
  // The message of the full file waits for a key (Enter).
  const std::vector<std::string> report = MergeAnswering('R', "Enter");
  // DAL has no line at all, because the merge ends at the first name that does not fit. The total
  // still counts the one record copied before that.
  const std::vector<std::string> expected = {
      "BREAD added to target Recipe file.",
      "CAKE NOT ADDED; The Recipe file is full: it holds at most 32767 records.",
      "",
      "1 record(s) added to target Recipe file.",
  };
  EXPECT_EQ(report, expected);
  // The size is unchanged, so BREAD went into the freed slot and the refused record added nothing
  // at the end.
  EXPECT_EQ(fs::file_size(dir_.path() / "target" / "RECIPE.DAT"), static_cast<std::uintmax_t>(store::MaxSlots) * 2187);
  const std::vector<KeyFileEntry> entries = KeyFileEntries("target/RECIPE.KEY", 20);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Key, "BREAD");
  EXPECT_EQ(entries[0].Record, 5);
  // The unkeyed slots are no work for the checker.
  fs::remove(dir_.path() / "target" / "RECIPE.DAT");
  fs::remove(dir_.path() / "target" / "RECIPE.KEY");
}

// Files > Recipe file > Merge TAV Data Files in the real program.
TEST(MergeMenu, TheFileMenuMergesTheWholeFile) {
  testsupport::ScratchDir dir;
  fs::create_directory(dir.path() / "target");
  // The recipe, meal and plan files are made empty at the first start.
  testsupport::TavOptions recipes;
  recipes.Arguments = {"R"};
  // One "Y" for each file to be created, then Alt-X to leave, so that the test can fill the empty
  // recipe files itself.
  auto setup = testsupport::RunTav(dir, "\"Y\" \"Y\" \"Y\" \"Y\" Alt-X", recipes);
  ASSERT_EQ(setup.ExitCode, 0) << setup.Output;
  store::InitPagePool();
  {
    store::DataFile data;
    store::KeyFile key;
    ASSERT_TRUE(store::OpenDataFile(data, "RECIPE.DAT", 2187));
    ASSERT_TRUE(store::OpenKeyFile(key, "RECIPE.KEY", 20, false));
    for (const char* name : {"GOULASH", "RISOTTO"}) {
      food::RecipeRecord r;
      food::ZeroRecord(r);
      r.Name = name;
      int n = 0;
      store::StoreNewRecord(data, n, &r);
      std::string text = name;
      store::InsertKey(key, n, text);
    }
    // Both files are closed before the program starts, so that it finds the two records on disk.
    store::CloseKeyFile(key);
    store::CloseDataFile(data);
  }
  // Files, Recipe file, entry 5 (Merge), the target, the report to disk.
  auto run = testsupport::RunTav(
      dir,
      "F10 Right Down Enter Down Down Down Down Enter \"target\" Enter \"Y\" "
      "\"D\" \"REPORT.TXT\" Enter Esc dump Alt-X");
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  ASSERT_EQ(run.Dumps.size(), 1u) << run.Output;
  // The menu prompt is back on the screen, so the program came out of the merge and the report
  // normally.
  EXPECT_NE(run.Dumps[0].All().find("Press F10 for Menu - F1 for Help"), std::string::npos)
      << run.Dumps[0].All();
  EXPECT_TRUE(fs::exists(dir.path() / "target" / "RECIPE.DAT"));
  const std::vector<std::string> report = TextLines(testsupport::ReadFileBytes(dir.file("REPORT.TXT")));
  ASSERT_FALSE(report.empty());
  EXPECT_EQ(report.front(), "GOULASH added to target Recipe file.");
  EXPECT_EQ(report.back(), "2 record(s) added to target Recipe file.");
  // This test has no fixture to do it, so it checks both directories itself and returns to the
  // first.
  CheckEveryFoodFile();
  fs::current_path(dir.path() / "target");
  CheckEveryFoodFile();
  fs::current_path(dir.path());
}

}  // namespace
