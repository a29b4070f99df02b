// The food letters through the real program: the main loop hands them to the
// file set, which asks for the missing files, runs the job (none is plugged
// in yet for the editors) and returns to the opening screen with every file
// closed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/food/check_files.h"
#include "tests/support/scratch.h"
#include "tests/support/tav_run.h"

namespace fs = std::filesystem;

namespace {

bool Shows(const testsupport::TavScreen& screen, const std::string& text) {
  return screen.All().find(text) != std::string::npos;
}

testsupport::TavOptions Parameter(const char* p) {
  testsupport::TavOptions o;
  o.Arguments = {p};
  return o;
}

TEST(TavFoodLetters, RecipeLetterCreatesTheFilesAndReturnsToTheOpeningScreen) {
  testsupport::ScratchDir dir;
  // The recipe editor opens on the empty file with a new record; Esc leaves.
  auto run = testsupport::RunTav(dir, R"(dump "Y" "Y" "Y" "Y" Esc dump)", Parameter("R"));
  ASSERT_EQ(run.Dumps.size(), 2u) << run.Output;
  EXPECT_TRUE(Shows(run.Dumps[0], "Ingredient Data file missing. Create new file"))
      << run.Dumps[0].All();
  EXPECT_TRUE(Shows(run.Dumps[1], "Press F10 for Menu - F1 for Help"))
      << "not back on the opening screen:\n" << run.Dumps[1].All();
  for (const char* name : {"INGRED.DAT", "INGRED.KEY", "INGOVER.KEY", "RECIPE.DAT", "RECIPE.KEY",
                           "MEAL.DAT", "MEAL.KEY", "PLAN.DAT", "PLAN.KEY"})
    EXPECT_TRUE(fs::exists(dir.path() / name)) << name;
  CheckEveryFoodFile();
}

TEST(TavFoodLetters, ADeletedKeyFileIsRebuiltBeforeTheEditorOpens) {
  testsupport::ScratchDir dir;
  testsupport::RunTav(dir, R"("Y" "Y" "Y" "Y" Esc)", Parameter("R"));
  fs::remove(dir.path() / "RECIPE.KEY");
  auto run = testsupport::RunTav(dir, R"(dump "Y" Esc dump)", Parameter("R"));
  ASSERT_EQ(run.Dumps.size(), 2u) << run.Output;
  EXPECT_TRUE(Shows(run.Dumps[0], "Recipe name key file missing; Rebuild")) << run.Dumps[0].All();
  EXPECT_TRUE(Shows(run.Dumps[1], "Press F10 for Menu - F1 for Help")) << run.Dumps[1].All();
  EXPECT_TRUE(fs::exists(dir.path() / "RECIPE.KEY"));
  CheckEveryFoodFile();
}

}  // namespace
