// The food letters through the real program: the main loop hands them to the
// file set, which asks for the missing files, runs the (not yet present)
// job and returns to the opening screen with every file closed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/food/check_files.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;

namespace {

// Runs a copy of tav in the scratch directory on a key script; returns the
// screens it dumped.
std::vector<std::string> RunTav(const testsupport::ScratchDir& dir, const std::string& parameter,
                                const std::string& script) {
  fs::copy_file(LARDERON_TAV, dir.path() / "tav", fs::copy_options::overwrite_existing);
  testsupport::WriteFileBytes(dir.file("keys"), script);
  std::string command = "cd '" + dir.path().string() + "' && TAV_SCRIPT=keys TAV_DUMP=screens ./tav " +
                        parameter + " >/dev/null 2>&1";
  int status = std::system(command.c_str());
  (void)status;
  std::vector<std::string> out;
  if (!fs::exists(dir.path() / "screens")) return out;
  std::string all = testsupport::ReadFileBytes(dir.file("screens"));
  std::size_t at = 0;
  while ((at = all.find("=== dump", at)) != std::string::npos) {
    std::size_t text = all.find('\n', at) + 1;
    out.push_back(all.substr(text, 25 * 81));
    at = text;
  }
  return out;
}

TEST(TavFoodLetters, RecipeLetterCreatesTheFilesAndReturnsToTheOpeningScreen) {
  testsupport::ScratchDir dir;
  auto screens = RunTav(dir, "R", R"(dump "Y" "Y" "Y" "Y" dump)");
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_NE(screens[0].find("Ingredient Data file missing. Create new file"), std::string::npos);
  EXPECT_NE(screens[1].find("Press F10 for Menu - F1 for Help"), std::string::npos)
      << "not back on the opening screen:\n" << screens[1];
  for (const char* name : {"INGRED.DAT", "INGRED.KEY", "INGOVER.KEY", "RECIPE.DAT", "RECIPE.KEY",
                           "MEAL.DAT", "MEAL.KEY", "PLAN.DAT", "PLAN.KEY"})
    EXPECT_TRUE(fs::exists(dir.path() / name)) << name;
  CheckEveryFoodFile();
}

TEST(TavFoodLetters, ADeletedKeyFileIsRebuiltBeforeTheEditorOpens) {
  testsupport::ScratchDir dir;
  RunTav(dir, "R", R"("Y" "Y" "Y" "Y")");
  fs::remove(dir.path() / "RECIPE.KEY");
  fs::remove(dir.path() / "screens");
  auto screens = RunTav(dir, "R", R"(dump "Y" dump)");
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_NE(screens[0].find("Recipe name key file missing; Rebuild"), std::string::npos);
  EXPECT_NE(screens[1].find("Press F10 for Menu - F1 for Help"), std::string::npos);
  EXPECT_TRUE(fs::exists(dir.path() / "RECIPE.KEY"));
  CheckEveryFoodFile();
}

}  // namespace
