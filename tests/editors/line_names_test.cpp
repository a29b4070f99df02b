// A name typed on a recipe line or a plan item that is not in its file: the
// editor says so and offers the names of that file that contain what was
// typed, as the list's Locate would.  The real program on a scratch copy of
// the starter set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "food/records.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "tests/editors/starter_run.h"
#include "tests/food/check_files.h"
#include "tests/support/scratch.h"
#include "tests/support/tav_run.h"
#include "ui/screen.h"

namespace {

using editorstest::RunOnStarterSet;

class LineNames : public ::testing::Test {
 protected:
  void SetUp() override { store::InitPagePool(); }

  // The names the list screen shows in its first column, top down.
  static std::vector<std::string> Listed(const testsupport::TavScreen& s) {
    std::vector<std::string> names;
    for (int line = 4; line <= 23; ++line) {
      const std::string name = ui::Trim(s.Text(line, 1, 20));
      if (name.empty()) break;
      names.push_back(name);
    }
    return names;
  }

  static food::RecipeRecord StoredRecipe(const std::string& name) {
    food::RecipeRecord r;
    food::ZeroRecord(r);
    for (const KeyFileEntry& e : KeyFileEntries("RECIPE.KEY", 20)) {
      if (e.Key != name) continue;
      store::DataFile data;
      EXPECT_TRUE(store::OpenDataFile(data, "RECIPE.DAT", sizeof r));
      store::ReadRecord(data, e.Record, &r);
      store::CloseDataFile(data);
    }
    return r;
  }
};

// Line 8 of Pancakes (its first empty line) is on row 18, its name at
// column 15; the plan's item 24 (the last extra item, empty) on row 23, its
// name at column 54.
constexpr const char* PancakesLine8 = "Ctrl-F Esc \"Pancakes\" Enter click 18 5 ";
constexpr const char* PlanItem24 = "click 23 44 ";

TEST_F(LineNames, ANameNotFoundOffersTheNamesContainingItAndEscGoesBackToIt) {
  struct Case {
    const char* Editor;
    std::string Typed;  // up to the name, which Enter ends
    const char* Name;
    const char* Title;
    std::vector<std::string> Names;
    int NameLine, NameColumn;  // the field Esc goes back to
  };
  const std::vector<Case> cases = {
      {"R", std::string(PancakesLine8) + "\"2\" Enter \"TBS\" Enter ", "parmesan", "Ingredient",
       {"PARMESAN CHEESE", "PARMESAN CHEESE HARD", "PARMESAN CHS LO NA", "PARMESAN CHS SHRED",
        "PARMESAN CHS TOPPING"},
       18, 15},
      {"R", std::string(PancakesLine8) + "\"1\" Enter \"SER\" Enter ", "chicken", "Recipe",
       {"Baked Chicken", "Chicken Noodle Soup"}, 18, 15},
      {"P", std::string(PlanItem24) + "\"1\" Enter \"MLS\" Enter ", "NIGHT", "Meal",
       {"Chili Night", "Pasta Night"}, 23, 54},
  };
  for (const Case& c : cases) {
    testsupport::ScratchDir dir;
    const testsupport::TavRun run =
        RunOnStarterSet(dir, c.Editor, c.Typed + "\"" + c.Name + "\" Enter dump Esc dump Alt-X");
    ASSERT_EQ(run.Dumps.size(), 2u) << c.Name << run.Output;
    const testsupport::TavScreen& list = run.Dumps[0];
    const std::string said = std::string(c.Name) + " not found. Press Alt A to Add, or ^G in field for list.";
    EXPECT_EQ(list.Line(3).find(std::string("Select from ") + c.Title + " File."), 0u) << list.All();
    EXPECT_EQ(Listed(list), c.Names) << list.All();
    EXPECT_EQ(ui::Trim(list.Text(25, 1, 80)), said) << list.All();
    const testsupport::TavScreen& back = run.Dumps[1];
    EXPECT_EQ(ui::Trim(back.Text(25, 1, 80)), said) << back.All();
    EXPECT_EQ(back.CursorLine, c.NameLine) << back.All();
    EXPECT_EQ(back.CursorColumn, c.NameColumn) << back.All();
  }
}

TEST_F(LineNames, ANameChosenFromTheOfferIsTakenAsIfTyped) {
  testsupport::ScratchDir dir;
  const testsupport::TavRun run =
      RunOnStarterSet(dir, "R",
                      std::string(PancakesLine8) + "\"2\" Enter \"TBS\" Enter \"parmesan\" Enter Down dump Up Enter dump Alt-X");
  ASSERT_EQ(run.Dumps.size(), 2u) << run.Output;
  // The first key in the list brings its key hints back.
  EXPECT_EQ(run.Dumps[0].Line(25).find("Use Arrows-PgUp-PgDn"), 0u) << run.Dumps[0].All();
  const testsupport::TavScreen& s = run.Dumps[1];
  EXPECT_EQ(s.Text(18, 5, 30), "    2 TBS PARMESAN CHEESE     ") << s.All();
  EXPECT_EQ(ui::Trim(s.Text(25, 1, 80)), "multiplier for PARMESAN CHEESE is 4.53 TBS per OZ. Press ^R to Reject.")
      << s.All();
  const food::RecipeRecord r = StoredRecipe("Pancakes");
  EXPECT_EQ(r.ItemNames[7].str(), "PARMESAN CHEESE");
  EXPECT_NE(r.ConversionTexts[7].str(), "-1");
}

TEST_F(LineNames, WithoutANameContainingTheTextTheMessageIsAll) {
  testsupport::ScratchDir dir;
  const testsupport::TavRun run =
      RunOnStarterSet(dir, "R", std::string(PancakesLine8) + "\"2\" Enter \"TBS\" Enter \"zqx\" Enter dump Alt-X");
  ASSERT_EQ(run.Dumps.size(), 1u) << run.Output;
  const testsupport::TavScreen& s = run.Dumps[0];
  EXPECT_NE(s.Line(3).find("RECIPE FILE"), std::string::npos) << s.All();
  EXPECT_EQ(ui::Trim(s.Text(25, 1, 80)), "zqx not found. Press Alt A to Add, or ^G in field for list.") << s.All();
  EXPECT_EQ(s.CursorLine, 19);  // on to the next line's quantity
}

// Alt-A adds the record the line names; once it is stored, the recipe or
// plan whose line asked is figured with it, without the line being entered
// again.
TEST_F(LineNames, ARecordAddedWithAltAIsFiguredIntoTheRecordThatAsked) {
  // The new ingredient: Enter through section, supplier and description,
  // then its cost and measurement, and stored on leaving.
  const std::string added = "Alt-A Enter Enter Enter Enter \"2\" Enter \"EA\" Enter Esc \"Y\" dump ";
  struct Case {
    const char* Editor;
    std::string Script;
    const char* Said;
    const char* Cost;  // the record's cost when the editor shows it next
  };
  const std::vector<Case> cases = {
      // 2 EA at 2.00 onto Pancakes' 1.44.
      {"R", std::string(PancakesLine8) + "\"2\" Enter \"EA\" Enter \"zqx\" Enter " + added + "Alt-R ",
       "zqx added to ingredient file; 3 records refigured.", "  5.44"},
      // Item 23, 7 EA APPLE (4.90) of the week's 53.36, becomes 7 EA of the new one (14.00).
      {"P", "click 22 54 Ctrl-U \"zqx\" Enter " + added + "Alt-P ",
       "zqx added to ingredient file; 1 record refigured.", "  62.46"},
  };
  for (const Case& c : cases) {
    testsupport::ScratchDir dir;
    const testsupport::TavRun run = RunOnStarterSet(dir, c.Editor, c.Script + "dump Alt-X");
    ASSERT_EQ(run.Dumps.size(), 2u) << c.Script << run.Output;
    EXPECT_EQ(ui::Trim(run.Dumps[0].Text(25, 1, 80)), c.Said) << run.Dumps[0].All();
    const testsupport::TavScreen& again = run.Dumps[1];
    const std::string cost = c.Cost;  // from column 73
    EXPECT_EQ(again.Text(5, 73, static_cast<int>(cost.size())), cost) << again.All();
  }
}

}  // namespace
