// Whole editing runs of the real program on a scratch copy of the shipped
// ingredient database: `tav I` opens the ingredient editor, a key script does
// the editing and Alt-X ends the program (storing a changed record first).
// What reached the files is read back afterwards, and the integrity checker
// must find every file sound after each test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "food/file_table.h"
#include "food/records.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "tests/food/check_files.h"
#include "tests/support/scratch.h"
#include "tests/support/tav_run.h"
#include "ui/screen.h"

namespace fs = std::filesystem;

namespace {

using Entry = KeyFileEntry;

class IngredientEditing : public ::testing::Test {
 protected:
  void SetUp() override {
    store::InitPagePool();
    const fs::path built = fs::path(LARDERON_BINARY_DIR) / "ingredients" / "american";
    for (const char* name : {"INGRED.DAT", "INGRED.KEY", "INGOVER.KEY"}) {
      ASSERT_TRUE(fs::exists(built / name)) << "built by the ingredient database target";
      fs::copy_file(built / name, dir_.path() / name);
    }
  }
  void TearDown() override { CheckEveryFoodFile(); }

  // Runs `tav I` (or with the arguments given) on the script; the first run
  // creates the empty recipe, meal and plan files.
  testsupport::TavRun Run(const std::string& script, std::vector<std::string> arguments = {"I"}) {
    testsupport::TavOptions options;
    options.Arguments = std::move(arguments);
    const bool first = !fs::exists(dir_.path() / "RECIPE.DAT");
    testsupport::TavRun run =
        testsupport::RunTav(dir_, (first ? "\"Y\" \"Y\" \"Y\" " : "") + script, options);
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    return run;
  }

  static std::vector<Entry> Keys(const std::string& file, int keyLength) {
    return KeyFileEntries(file, keyLength);
  }

  static std::vector<Entry> Names() { return Keys("INGRED.KEY", 20); }

  // The first name at or after text (case-blind), else the last.
  static std::string NameAtOrAfter(const std::string& text) {
    const std::vector<Entry> names = Names();
    for (const Entry& e : names)
      if (ui::UpperCase(e.Key) >= ui::UpperCase(text)) return e.Key;
    return names.back().Key;
  }

  static std::string NameAfter(const std::string& name) {
    const std::vector<Entry> names = Names();
    for (std::size_t i = 0; i + 1 < names.size(); ++i)
      if (names[i].Key == name) return names[i + 1].Key;
    return names.front().Key;
  }

  static food::IngredientRecord Stored(const std::string& name) {
    food::IngredientRecord r;
    food::ZeroRecord(r);
    for (const Entry& e : Names()) {
      if (ui::UpperCase(e.Key) != ui::UpperCase(name)) continue;
      store::DataFile data;
      EXPECT_TRUE(store::OpenDataFile(data, "INGRED.DAT", sizeof r));
      store::ReadRecord(data, e.Record, &r);
      store::CloseDataFile(data);
    }
    return r;
  }

  static std::string NameShown(const testsupport::TavScreen& s) { return ui::Trim(s.Text(5, 8, 20)); }
  static bool Shows(const testsupport::TavScreen& s, const std::string& text) {
    return s.All().find(text) != std::string::npos;
  }

  testsupport::ScratchDir dir_;
};

constexpr const char* FindBuckwheat = "Ctrl-F Esc \"BUCKWHEAT\" Enter ";

TEST_F(IngredientEditing, PagingWrapsAtBothEndsAndBeginAndEndOfFileJump) {
  const std::vector<Entry> names = Names();
  auto run = Run("dump PgUp dump PgDn dump Ctrl-E dump PgDn dump PgDn dump Ctrl-B dump Alt-X");
  ASSERT_EQ(run.Dumps.size(), 7u) << run.Output;
  const std::string first = names.front().Key, last = names.back().Key;
  const std::string expected[] = {first, last, first, last, first, names[1].Key, first};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(NameShown(run.Dumps[i]), expected[i]) << "dump " << i;
  EXPECT_TRUE(Shows(run.Dumps[0], "INGREDIENT FILE"));
  EXPECT_EQ(ui::Trim(run.Dumps[0].Text(3, 40, 5)), std::to_string(names.size()));
}

TEST_F(IngredientEditing, FindLandsOnTheNextNameAndTheNextVisitOpensOnTheLastRecord) {
  auto run = Run("Ctrl-F Esc \"BRX\" Enter dump "  // not in the file
                 "Ctrl-F Esc Enter dump "           // an empty answer keeps the record
                 "Ctrl-F Down Enter dump "          // through the picker
                 "Alt-X");
  ASSERT_EQ(run.Dumps.size(), 3u) << run.Output;
  const std::string landed = NameAtOrAfter("BRX");
  EXPECT_EQ(NameShown(run.Dumps[0]), landed);
  EXPECT_EQ(NameShown(run.Dumps[1]), landed);
  EXPECT_EQ(NameShown(run.Dumps[2]), NameAfter(landed));

  // The program starts on the opening screen; Alt-I opens the ingredient
  // editor on the record visited last.
  auto again = Run("Alt-I dump Alt-X", {});
  ASSERT_EQ(again.Dumps.size(), 1u) << again.Output;
  EXPECT_EQ(NameShown(again.Dumps[0]), NameAfter(landed));
}

TEST_F(IngredientEditing, AChangeIsStoredByPagingAndEscAsksFirst) {
  const std::string next = NameAfter("BUCKWHEAT");
  // The editor opens on the cost field.
  auto run = Run(std::string(FindBuckwheat) +
                 "Ctrl-U \"2.5\" PgDn dump PgUp "
                 "Ctrl-U \"3\" Esc dump Esc dump Esc \"N\" dump Alt-X");
  ASSERT_EQ(run.Dumps.size(), 4u) << run.Output;
  EXPECT_EQ(NameShown(run.Dumps[0]), next);
  EXPECT_FALSE(Shows(run.Dumps[0], "Save Modifications"));
  EXPECT_TRUE(Shows(run.Dumps[1], "Modifications were made to this record. Save Modifications"))
      << run.Dumps[1].All();
  EXPECT_FALSE(Shows(run.Dumps[2], "Save Modifications"));
  EXPECT_EQ(NameShown(run.Dumps[2]), "BUCKWHEAT");
  EXPECT_EQ(ui::Trim(run.Dumps[2].Text(7, 8, 6)), "3");  // still on screen
  EXPECT_TRUE(Shows(run.Dumps[3], "Press F10 for Menu - F1 for Help"));
  // What uses the ingredient took its new cost when it was stored: there is
  // nothing left to update.
  EXPECT_FALSE(Shows(run.Dumps[3], "Update costs for all recipes, meals, and plans to reflect changes"))
      << run.Dumps[3].Line(25);
  EXPECT_EQ(Stored("BUCKWHEAT").Cost.str(), "2.5");  // "N": the 3 was not stored
}

TEST_F(IngredientEditing, PrintingKeepsTheEditorOnTheChangedRecord) {
  // Ctrl-P without nutrition, Esc at the output question: the editor is on
  // the record as it was, changes and all, and stores nothing by itself.
  auto run = Run(std::string(FindBuckwheat) + "Ctrl-U \"2.5\" Ctrl-P \"N\" Esc dump Esc dump \"N\" Alt-X");
  ASSERT_EQ(run.Dumps.size(), 2u) << run.Output;
  EXPECT_EQ(NameShown(run.Dumps[0]), "BUCKWHEAT");
  EXPECT_EQ(ui::Trim(run.Dumps[0].Text(7, 8, 6)), "2.5");
  EXPECT_FALSE(Shows(run.Dumps[0], "updated in ingredient file")) << run.Dumps[0].Line(25);
  EXPECT_TRUE(Shows(run.Dumps[1], "Modifications were made to this record. Save Modifications"))
      << run.Dumps[1].All();
  EXPECT_NE(Stored("BUCKWHEAT").Cost.str(), "2.5");
}

TEST_F(IngredientEditing, ADuplicateNameIsRefusedAndACaseOnlyRenameIsAccepted) {
  const std::size_t count = Names().size();
  const std::string taken = Names()[1].Key;
  auto run = Run(std::string(FindBuckwheat) + "Up Up Up Up Ctrl-U \"" + taken + "\" Enter dump " +
                 "Ctrl-U Enter dump Ctrl-U \"Buckwheat\" Enter PgDn Alt-X");
  ASSERT_EQ(run.Dumps.size(), 2u) << run.Output;
  EXPECT_TRUE(Shows(run.Dumps[0], "Cannot proceed, this record name is in use, try another name or <Esc>"))
      << run.Dumps[0].All();
  EXPECT_TRUE(Shows(run.Dumps[1], "Name field must be filled in")) << run.Dumps[1].All();
  EXPECT_EQ(Names().size(), count);
  EXPECT_EQ(Stored("BUCKWHEAT").Name.str(), "Buckwheat");
  EXPECT_EQ(Stored(taken).Name.str(), taken);

  // Esc on a name in use offers to abandon every change of the record.
  auto abandon = Run(std::string(FindBuckwheat) + "click 5 8 Ctrl-U \"" + taken + "\" Esc dump \"Y\" dump Alt-X");
  ASSERT_EQ(abandon.Dumps.size(), 2u) << abandon.Output;
  EXPECT_TRUE(Shows(abandon.Dumps[0], "This record name is in use. Abandon all modifications"))
      << abandon.Dumps[0].All();
  EXPECT_TRUE(Shows(abandon.Dumps[1], "Press F10 for Menu - F1 for Help"));
  EXPECT_EQ(Stored("BUCKWHEAT").Name.str(), "Buckwheat");
}

TEST_F(IngredientEditing, VitaminsAndMineralsTypedAsAPercentOfTheAllowance) {
  // Vitamin C (allowance 60 for adults) on line 16 at column 17; potassium
  // (no allowance) on line 19 at column 44.
  auto run = Run(std::string(FindBuckwheat) +
                 "click 16 17 Ctrl-U \"50%\" Enter dump "
                 "click 19 44 Ctrl-U \"10%\" Enter dump PgDn Alt-X");
  ASSERT_EQ(run.Dumps.size(), 2u) << run.Output;
  EXPECT_EQ(run.Dumps[0].Text(16, 17, 4), "  30");
  EXPECT_TRUE(Shows(run.Dumps[1], "No RDA for this mineral")) << run.Dumps[1].Line(25);
  EXPECT_EQ(run.Dumps[1].Text(19, 44, 4), " 10%");
  const food::IngredientRecord r = Stored("BUCKWHEAT");
  EXPECT_EQ(r.Vitamins[5].str(), "30");
  EXPECT_EQ(r.Minerals[4].str(), "10%");
}

TEST_F(IngredientEditing, DeletingAnIngredientEmptiesTheShoppingList) {
  {
    store::KeyFile list;
    ASSERT_TRUE(store::CreateKeyFile(list, "SHOPLIST.KEY", 50, false));
    for (const Entry& e : Keys("INGOVER.KEY", 50)) {
      if (e.Key.size() < 30 || e.Key.substr(30) != "BUCKWHEAT") continue;
      std::string key = e.Key;
      store::InsertKey(list, e.Record, key);
    }
    store::CloseKeyFile(list);
  }
  ASSERT_EQ(Keys("SHOPLIST.KEY", 50).size(), 1u);
  const std::string next = NameAfter("BUCKWHEAT");
  const std::size_t count = Names().size();
  auto run = Run(std::string(FindBuckwheat) + "Ctrl-D \"N\" dump Ctrl-D \"Y\" dump Alt-X");
  ASSERT_EQ(run.Dumps.size(), 2u) << run.Output;
  EXPECT_EQ(NameShown(run.Dumps[0]), "BUCKWHEAT");
  EXPECT_EQ(NameShown(run.Dumps[1]), next);
  EXPECT_TRUE(Shows(run.Dumps[1], "BUCKWHEAT deleted from file")) << run.Dumps[1].Line(25);
  EXPECT_TRUE(Keys("SHOPLIST.KEY", 50).empty());
  EXPECT_EQ(Names().size(), count - 1);
  EXPECT_EQ(Keys("INGOVER.KEY", 50).size(), count - 1);
}

TEST_F(IngredientEditing, CopyOtherRecordTakesEverythingButTheName) {
  const std::string source = "ABALONE RAW";
  auto run = Run(std::string(FindBuckwheat) + "Alt-C Esc \"abalone raw\" Enter dump PgDn Alt-X");
  ASSERT_EQ(run.Dumps.size(), 1u) << run.Output;
  EXPECT_TRUE(Shows(run.Dumps[0], "Information copied from abalone raw")) << run.Dumps[0].Line(25);
  const food::IngredientRecord copied = Stored("BUCKWHEAT");
  food::IngredientRecord original = Stored(source);
  EXPECT_EQ(copied.Name.str(), "BUCKWHEAT");
  EXPECT_EQ(copied.Description.str(), original.Description.str());
  EXPECT_EQ(copied.Section.str(), original.Section.str());
  EXPECT_EQ(copied.Fat.str(), original.Fat.str());
  EXPECT_EQ(copied.Minerals[4].str(), original.Minerals[4].str());
  // A name not in the file changes nothing.
  auto missing = Run(std::string(FindBuckwheat) + "Alt-C Esc \"NO SUCH FOOD\" Enter dump Alt-X");
  ASSERT_EQ(missing.Dumps.size(), 1u);
  EXPECT_TRUE(Shows(missing.Dumps[0], "record not found"));
}

}  // namespace

// The ingredient file from nothing: the first visit goes straight to adding.
TEST(IngredientFile, AddingFromAnEmptyFileAndDeletingTheLastRecordStartsAddingAgain) {
  testsupport::ScratchDir dir;
  testsupport::TavOptions options;
  options.Arguments = {"I"};
  auto run = testsupport::RunTav(
      dir,
      "\"Y\" \"Y\" \"Y\" \"Y\" "
      "\"SALT\" Enter \"Spices\" Ctrl-A dump "  // stored; the next blank record
      "\"PEPPER\" Ctrl-E dump "                 // stored; adding ends at the last record
      "Ctrl-D \"Y\" dump Ctrl-D \"Y\" dump "    // the last record gone: adding again
      "Esc dump Alt-X",
      options);
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  ASSERT_EQ(run.Dumps.size(), 5u) << run.Output;
  auto name = [&](int i) { return ui::Trim(run.Dumps[i].Text(5, 8, 20)); };
  EXPECT_EQ(name(0), "");
  EXPECT_NE(run.Dumps[0].Line(25).find("SALT added to ingredient file"), std::string::npos)
      << run.Dumps[0].Line(25);
  EXPECT_EQ(name(1), "SALT");
  EXPECT_EQ(ui::Trim(run.Dumps[1].Text(5, 38, 15)), "Spices");
  EXPECT_EQ(name(2), "PEPPER");
  EXPECT_EQ(name(3), "");
  EXPECT_EQ(ui::Trim(run.Dumps[3].Text(3, 40, 5)), "0");
  EXPECT_NE(run.Dumps[4].All().find("Press F10 for Menu - F1 for Help"), std::string::npos);
  store::InitPagePool();
  store::DataFile data;
  ASSERT_TRUE(store::OpenDataFile(data, "INGRED.DAT", 423));
  EXPECT_EQ(store::LiveRecords(data), 0);
  store::CloseDataFile(data);
  CheckEveryFoodFile();
}
