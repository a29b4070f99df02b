// The MealMaster exchange both ways: the shipped starter recipes listed
// through the shipped MEALMAST.RCP template and read back by the import's
// MealMaster reader give the same recipes line for line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "food/file_set.h"
#include "food/records.h"
#include "maintenance/import_text.h"
#include "measures/conversion_table.h"
#include "platform/script.h"
#include "reports/listing.h"
#include "reports/template.h"
#include "shell/modules.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "store/key_file.h"
#include "tests/food/check_files.h"
#include "tests/support/food_scratch.h"
#include "tests/support/scratch.h"
#include "tests/support/screen_session.h"
#include "ui/screen.h"

namespace fs = std::filesystem;

namespace {

std::vector<food::RecipeRecord> StarterRecipes() {
  std::vector<food::RecipeRecord> records;
  store::ResetKeyPosition(food::RecipeNameKey);
  for (;;) {
    int ref = 0;
    std::string name;
    if (!store::NextEntry(food::RecipeNameKey, ref, name)) break;
    food::RecipeRecord r;
    store::ReadRecord(food::RecipeData, ref, &r);
    records.push_back(r);
  }
  return records;
}

// The directions up to the last line with text.
std::vector<std::string> Directions(const food::RecipeRecord& r) {
  std::vector<std::string> lines;
  for (const auto& d : r.Directions) lines.push_back(d.str());
  while (!lines.empty() && ui::Trim(lines.back()).empty()) lines.pop_back();
  return lines;
}

TEST(MealMasterExchangeTest, StarterRecipesComeBackLineForLine) {
  testsupport::ScratchDir dir;
  const fs::path built = fs::path(LARDERON_BINARY_DIR) / "starter" / "american";
  for (const char* name : {"INGRED.DAT", "INGRED.KEY", "INGOVER.KEY", "RECIPE.DAT", "RECIPE.KEY", "MEAL.DAT",
                           "MEAL.KEY", "PLAN.DAT", "PLAN.KEY"}) {
    ASSERT_TRUE(fs::exists(built / name)) << "built by the starter_database target";
    fs::copy_file(built / name, dir.path() / name);
  }
  const fs::path data = fs::path(LARDERON_SOURCE_DIR) / "data";
  fs::copy_file(data / "TAV.TBL", dir.path() / "TAV.TBL");
  fs::copy_file(data / "MEALMAST.RCP", dir.path() / "MEALMAST.RCP");
  testsupport::StartScreen("");
  state::Settings.IngredientPath.clear();
  measures::LoadConversionTable();
  store::InitPagePool();
  for (int i = 0; i < food::FoodFileCount; ++i)
    ASSERT_TRUE(testsupport::PrepareFoodFile(static_cast<food::FileId>(i), false)) << i;

  state::Settings.RecipeTemplate = "MEALMAST.RCP";
  state::Settings.ListingMenuEntry = reports::choice::Alphabetical;
  state::Settings.ListingOrderText = " Low First>  ";
  state::Settings.ListingFormText = "<Template";
  shell::WireTemplates();
  reports::Listing.Reset();
  reports::Listing.Kind = food::FileKind::Recipe;
  reports::Listing.Form = reports::ListingForm::Template;
  platform::UseScriptBackend("Esc", false);
  state::StateLetter = 'r';
  reports::ListRecords();

  const std::vector<food::RecipeRecord> starters = StarterRecipes();
  ASSERT_GE(starters.size(), 2u);
  const std::string exported = testsupport::ReadFileBytes("TAV.TMP");
  ASSERT_TRUE(maintenance::IsMealMasterText(exported));
  const std::vector<maintenance::ReadRecipe> read = maintenance::ReadMealMasterRecipes(exported);
  ASSERT_EQ(read.size(), starters.size());
  for (std::size_t i = 0; i < starters.size(); ++i) {
    const food::RecipeRecord& a = starters[i];
    const food::RecipeRecord& b = read[i].Record;
    const std::string name = a.Name.str();
    EXPECT_EQ(b.Name.str(), name);
    EXPECT_EQ(b.Cuisine.str(), ui::Trim(a.Cuisine.str())) << name;
    EXPECT_EQ(b.Servings.str(), ui::Trim(a.Servings.str())) << name;
    for (int k = 0; k < food::RecipeLines; ++k) {
      EXPECT_EQ(b.Quantities[k].str(), ui::Trim(a.Quantities[k].str())) << name << " line " << k + 1;
      EXPECT_EQ(ui::UpperCase(b.Measures[k].str()), ui::UpperCase(ui::Trim(a.Measures[k].str())))
          << name << " line " << k + 1;
      EXPECT_EQ(b.ItemNames[k].str(), a.ItemNames[k].str()) << name << " line " << k + 1;
    }
    EXPECT_EQ(Directions(b), Directions(a)) << name;
    EXPECT_TRUE(read[i].Notes.empty()) << name << ": " << (read[i].Notes.empty() ? "" : read[i].Notes[0]);
  }
  // The set has what the form must carry: directions and sub-recipe lines.
  bool directions = false, subRecipe = false;
  for (const food::RecipeRecord& r : starters) {
    directions = directions || !Directions(r).empty();
    for (const auto& m : r.Measures) subRecipe = subRecipe || ui::UpperCase(m.str()) == "SER";
  }
  EXPECT_TRUE(directions);
  EXPECT_TRUE(subRecipe);
  food::CloseFileSet();
  CheckEveryFoodFile();
}

}  // namespace
