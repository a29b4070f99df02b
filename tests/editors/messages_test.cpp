// What the editors say stays on line 25 until the user presses the next key,
// also when the step that said it ends by drawing its screen again (the
// opening screen after a record stored on leaving, the editor's frame after
// a copy or a line's nutrition, the plan editor after the shopping list).
// The real program on a scratch copy of the starter set; a "dump" in the
// script is the screen at the moment the program reads the next key.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store/key_file.h"
#include "tests/editors/starter_run.h"
#include "tests/support/scratch.h"
#include "tests/support/tav_run.h"
#include "ui/screen.h"

namespace {

class Messages : public ::testing::Test {
 protected:
  void SetUp() override { store::InitPagePool(); }
};

using editorstest::RunOnStarterSet;

// Line 8 of Pancakes (its first empty line) is on row 18.
constexpr const char* PancakesLine8 = "Ctrl-F Esc \"Pancakes\" Enter click 18 5 ";
constexpr const char* Planner6 = "F10 Right Right Right Right Down Down Down Down Down Enter ";

TEST_F(Messages, AMessageIsOnTheScreenWhenTheNextKeyIsRead) {
  struct Case {
    const char* Editor;  // the command letter
    std::string Script;  // ends where the message must stand; Alt-X follows
    const char* Shown;   // line 25 from column 1
  };
  const std::vector<Case> cases = {
      // Stored on leaving: the opening screen follows.
      {"R", "Ctrl-A \"Toast\" Esc \"Y\"", "Toast added to Recipe file."},
      {"M", "Ctrl-A \"Toast\" Esc \"Y\"", "Toast added to Meal file."},
      {"P", "Ctrl-A \"Toast\" Esc \"Y\"", "Toast added to Plan file."},
      {"I", "Ctrl-A \"Toast\" Esc \"Y\"", "Toast added to ingredient file."},
      // Copy Other Record redraws the editor's frame.
      {"R", "Ctrl-F Esc \"Pancakes\" Enter Alt-C Esc \"Oatmeal Cookies\" Enter",
       "Information copied from Oatmeal Cookies."},
      {"M", "Ctrl-F Esc \"Sunday Brunch\" Enter Alt-C Esc \"Chili Night\" Enter",
       "Information copied from Chili Night."},
      // A line's nutrition that cannot be figured; the line's name field,
      // entered again, leaves the message standing.
      {"R", std::string(PancakesLine8) + "\"2\" Enter \"TBS\" Enter \"parmesan\" Alt-N",
       "Ingredient parmesan not found."},
      {"R", std::string(PancakesLine8) + "\"2\" Enter \"SER\" Enter \"Nosuch\" Alt-N", "Recipe Nosuch not found."},
      {"R", std::string(PancakesLine8) + "\"2\" Enter \"CMT\" Enter \"hot\" Alt-N",
       "Can't figure nutrition of a COMMENT."},
      {"R", std::string(PancakesLine8) + "\"2\" Enter \"XYZ\" Enter \"FLOUR\" Alt-N",
       "Can't figure nutrition, error converting XYZ."},
      {"R", std::string(PancakesLine8) + "Alt-N", "Can't figure nutrition for empty field."},
      // Delete Ingredients from List without a list: the plan editor follows.
      {"P", Planner6, "Can't find recent shopping list."},
  };
  for (const Case& c : cases) {
    testsupport::ScratchDir dir;
    const testsupport::TavRun run = RunOnStarterSet(dir, c.Editor, c.Script + " dump Alt-X");
    ASSERT_EQ(run.Dumps.size(), 1u) << c.Script << run.Output;
    EXPECT_EQ(ui::Trim(run.Dumps[0].Text(25, 1, 80)), c.Shown) << c.Script << "\n" << run.Dumps[0].All();
  }
}

// Once a key has been read the message has done its work: the next screen
// drawn shows its own line 25.
TEST_F(Messages, TheKeyAfterTheMessageEndsIt) {
  testsupport::ScratchDir dir;
  const testsupport::TavRun run = RunOnStarterSet(dir, "R", "Ctrl-A \"Toast\" Esc \"Y\" dump Alt-R Esc dump Alt-X");
  ASSERT_EQ(run.Dumps.size(), 2u) << run.Output;
  EXPECT_EQ(ui::Trim(run.Dumps[0].Text(25, 1, 40)), "Toast added to Recipe file.");
  EXPECT_NE(run.Dumps[1].Text(25, 1, 80).find("Dr/Dir> "), std::string::npos) << run.Dumps[1].All();
}

}  // namespace
