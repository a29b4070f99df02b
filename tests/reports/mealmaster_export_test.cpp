// The MealMaster export of one recipe: the sub-recipes it uses, each once
// and before the recipe that uses them, the names the recipe file does not
// have, and a file written whole or not at all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/faults.h"
#include "platform/files.h"
#include "platform/script.h"
#include "reports/mealmaster_export.h"
#include "reports/template.h"
#include "shell/modules.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "tests/nutrition/food_files.h"
#include "tests/support/scratch.h"

namespace {

class MealMasterExportTest : public nutritiontest::FoodFilesTest {
 protected:
  void SetUp() override {
    FoodFilesTest::SetUp();
    shell::WireTemplates();
    testsupport::WriteFileBytes("MEALMAST.RCP",
                                testsupport::ReadFileBytes(std::string(LARDERON_SOURCE_DIR) + "/data/MEALMAST.RCP"));
    state::Settings.ProgramPath.clear();
    // STOCK is used by two sub-recipes and, through a loop, uses the
    // recipe exported; SAUCE is used twice.
    AddRecipe("STOCK", "8", {{"2", "QRT", "WATER", "1"}, {"1", "SER", "PASTA BAKE", "1"}});
    AddRecipe("SAUCE", "4", {{"1", "CUP", "MILK", "1"}, {"2", "SER", "stock", "1"}});
    AddRecipe("CRUST", "1", {{"1", "SER", "STOCK", "1"}, {"1", "SER", "TOPPING", "1"}, {"1", "CUP", "FLOUR", "1"}});
  }

  static food::RecipeRecord PastaBake() {
    return Recipe("PASTA BAKE", "4",
                  {{"1", "SER", "SAUCE", "1"}, {"1", "LB", "PASTA", "1"}, {"", "SER", "CRUST", "1"},
                   {"1", "SER", "Sauce", "1"}, {"1", "SER", "TOPPING", "1"}});
  }
};

std::vector<std::string> Names(const std::vector<food::RecipeRecord>& records) {
  std::vector<std::string> names;
  for (const food::RecipeRecord& r : records) names.push_back(r.Name.str());
  return names;
}

TEST_F(MealMasterExportTest, SubRecipesComeFirstEachOnce) {
  std::vector<std::string> missing;
  const std::vector<food::RecipeRecord> recipes = reports::RecipesToExport(PastaBake(), missing);
  EXPECT_EQ(Names(recipes), (std::vector<std::string>{"STOCK", "SAUCE", "CRUST", "PASTA BAKE"}));
  EXPECT_EQ(missing, std::vector<std::string>{"TOPPING"});
}

TEST_F(MealMasterExportTest, TheFileIsWrittenWholeOrLeftAsItWas) {
  testsupport::WriteFileBytes("OUT.MMF", "an old file\r\n");
  // The name, then (the file is there) overwrite.
  platform::UseScriptBackend("\"OUT.MMF\" Enter \"O\"", false);
  reports::ExportMealMaster(PastaBake());
  const std::string out = testsupport::ReadFileBytes("OUT.MMF");
  EXPECT_EQ(state::PendingMessage.str(), "4 recipes written to OUT.MMF; not found: TOPPING");
  EXPECT_EQ(out.rfind("MMMMM----- Recipe via Meal-Master (tm) v8.05\r\n\r\n      Title: STOCK\r\n", 0), 0u) << out;
  EXPECT_NE(out.find("\r\n      1 x  SAUCE\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("\r\n        x  CRUST\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("      Title: PASTA BAKE\r\n"), std::string::npos) << out;

  // The disk fills while the file is written (after the report file it goes
  // through): the old file stays as it was.
  state::PendingMessage.clear();
  platform::UseScriptBackend("\"OUT.MMF\" Enter \"O\" Enter", false);
  {
    platform::ScopedFault full(platform::Fault::DiskFull, "", static_cast<std::int64_t>(out.size() * 3 / 2));
    reports::ExportMealMaster(PastaBake());
  }
  EXPECT_EQ(testsupport::ReadFileBytes("OUT.MMF"), out);
  EXPECT_TRUE(state::PendingMessage.empty()) << state::PendingMessage.str();

  // No template: nothing is asked and nothing written.
  std::remove("MEALMAST.RCP");
  platform::UseScriptBackend("Enter", false);
  reports::ExportMealMaster(PastaBake());
  EXPECT_NE(platform::ScreenLine(25).find("Error reading MEALMAST.RCP"), std::string::npos) << platform::ScreenLine(25);
  EXPECT_EQ(testsupport::ReadFileBytes("OUT.MMF"), out);
}

}  // namespace
