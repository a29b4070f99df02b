// The starter set as built for shipping (build/starter/american and
// build/starter/metric): enough
// everyday records, every line converted, every recipe and meal with a cost
// and no error marker, its stored figures exactly those a roll-up figures
// again, the ingredients they use priced, and every file sound.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "food/file_set.h"
#include "food/file_table.h"
#include "food/records.h"
#include "measures/conversion.h"
#include "measures/conversion_table.h"
#include "nutrition/nutrition_display.h"
#include "nutrition/roll_up.h"
#include "state/settings_block.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "tests/food/check_files.h"
#include "tests/support/food_scratch.h"
#include "tests/support/scratch.h"
#include "tests/support/screen_session.h"
#include "ui/field.h"

namespace fs = std::filesystem;

namespace {

using food::FileKind;
using measures::LineKind;

// The measurement variant of the ingredient database.
class StarterSet : public ::testing::TestWithParam<const char*> {
 protected:
  // The nine starter files are copied into the scratch directory and checked while still closed;
  // only then are they opened for the test. The page pool is set up before the first
  // PrepareFoodFile call. A failed ASSERT here is fatal, so the test body does not run on a
  // half-built set.
  void SetUp() override {
    const fs::path built = fs::path(LARDERON_BINARY_DIR) / "starter" / GetParam();
    for (const char* name : {"INGRED.DAT", "INGRED.KEY", "INGOVER.KEY", "RECIPE.DAT", "RECIPE.KEY",
                             "MEAL.DAT", "MEAL.KEY", "PLAN.DAT", "PLAN.KEY"}) {
      ASSERT_TRUE(fs::exists(built / name)) << "built by the starter_database target";
      fs::copy_file(built / name, dir_.path() / name);
    }
    fs::copy_file(fs::path(LARDERON_SOURCE_DIR) / "data" / "TAV.TBL", dir_.path() / "TAV.TBL");
    CheckEveryFoodFile();
    testsupport::StartScreen("");
    state::Settings.IngredientPath.clear();
    measures::LoadConversionTable();
    store::InitPagePool();
    for (int i = 0; i < food::FoodFileCount; ++i)
      ASSERT_TRUE(testsupport::PrepareFoodFile(static_cast<food::FileId>(i), false)) << i;
  }
  // The shared file set is closed here because dir_, a fixture member, is destroyed only after
  // TearDown; the files are no longer open when their directory goes.
  void TearDown() override { food::CloseFileSet(); }

  // Every record of a recipe or meal file, in recipe form, with its name.
  static std::vector<food::RecipeRecord> Records(FileKind file) {
    std::vector<food::RecipeRecord> records;
    // The key file is a global that keeps its position between calls, so the walk first goes back
    // to the start. Records come out in key order, each read by the record number its entry
    // carries.
    store::KeyFile& key = *food::GlobalsOf(file).NameKey;
    store::ResetKeyPosition(key);
    for (;;) {
      int ref = 0;
      std::string name;
      if (!store::NextEntry(key, ref, name)) break;
      food::RecipeRecord r;
      // Meals are converted on reading, which lets the tests run one loop over both kinds.
      if (file == FileKind::Meal) nutrition::ReadMealAsRecipe(ref, r);
      else store::ReadRecord(food::RecipeData, ref, &r);
      records.push_back(r);
    }
    return records;
  }

  // Takes the cost from the totals kept in the record; nothing is figured again here.
  static float Cost(const food::RecipeRecord& r) { return nutrition::StoredTotals(r).Basic[0]; }

  testsupport::ScratchDir dir_;
};

// Walks the lines of each stored record, then rolls up a copy and compares. Ingredient names are
// gathered in a set on the way, so each price is looked up once however many recipes share the
// ingredient.
TEST_P(StarterSet, EveryRecipeAndMealHasACostAndFiguresAsStored) {
  const std::vector<food::RecipeRecord> recipes = Records(FileKind::Recipe);
  const std::vector<food::RecipeRecord> meals = Records(FileKind::Meal);
  EXPECT_GE(recipes.size(), 12u);
  EXPECT_GE(meals.size(), 3u);
  int withSubRecipes = 0;
  std::set<std::string> ingredientsUsed;
  for (const FileKind file : {FileKind::Recipe, FileKind::Meal}) {
    for (const food::RecipeRecord& stored : file == FileKind::Recipe ? recipes : meals) {
      const std::string name = stored.Name.str();
      EXPECT_GT(Cost(stored), 0.0f) << name << ": " << nutrition::ExplainError(stored).First;
      bool sub = false;
      // A record's lines end at the first empty name; the index is tested first so that a record
      // with every line filled does not read past the array.
      for (int i = 0; i < food::RecipeLines && !stored.ItemNames[i].empty(); ++i) {
        const LineKind kind = measures::KindOfLine(stored.Measures[i].view());
        if (kind == LineKind::SubRecipe) sub = true;
        // Only ingredient lines need a conversion value above zero and a price; sub-recipe lines
        // are merely noted.
        if (kind != LineKind::Ingredient) continue;
        ingredientsUsed.insert(stored.ItemNames[i].str());
        EXPECT_GT(ui::NumberValue(stored.ConversionTexts[i].view()), 0.0f) << name << " line " << i + 1;
      }
      if (file == FileKind::Recipe && sub) ++withSubRecipes;
      // The figures are those a roll-up gives now.
      food::RecipeRecord again = stored;
      // The roll-up works on a copy, leaving the stored totals intact for the comparison;
      // StartRollUp has to come before RollUpRecipe.
      nutrition::StartRollUp(again);
      int error = 0;
      nutrition::RollUpRecipe(again, error, file);
      EXPECT_EQ(error, 0) << name;
      // Compared byte for byte with no tolerance: even a difference in the last bit of one float
      // fails.
      EXPECT_EQ(std::memcmp(again.Totals, stored.Totals, sizeof stored.Totals), 0) << name;
    }
  }
  EXPECT_GE(withSubRecipes, 2);
  // The ingredients used carry a price (water costs nothing).
  for (const std::string& name : ingredientsUsed) {
    if (name == "WATER") continue;
    food::IngredientRecord ingredient;
    store::ReadRecord(food::IngredientData, nutrition::FindFoodRecord(FileKind::Ingredient, name), &ingredient);
    EXPECT_GT(ui::NumberValue(ingredient.Cost.view()), 0.0f) << name;
  }
}

// Reads the first plan in key order and adds up its day items: an item costing 1.50 with quantity
// 2 adds 3.00 to the expected sum.
TEST_P(StarterSet, ThePlanFillsEveryMealOfTheWeekWithFiguredItems) {
  store::ResetKeyPosition(food::PlanNameKey);
  int ref = 0;
  std::string name;
  ASSERT_TRUE(store::NextEntry(food::PlanNameKey, ref, name));
  food::PlanRecord plan;
  store::ReadRecord(food::PlanData, ref, &plan);
  EXPECT_EQ(plan.Name.str(), "Starter Week");
  float total = 0;
  // The total is copied out as raw bytes into a float, which avoids reading the record's storage
  // through a pointer of another type.
  std::memcpy(&total, &plan.Totals[0], sizeof total);
  float expected = 0;
  for (int i = 0; i < food::PlanDayLines; ++i) {
    ASSERT_FALSE(plan.ItemNames[i].empty()) << "item " << i + 1;
    const LineKind kind = measures::KindOfLine(plan.Measures[i].view());
    ASSERT_TRUE(kind == LineKind::SubRecipe || kind == LineKind::Meal) << "item " << i + 1;
    const int n = nutrition::FindFoodRecord(measures::FileOfLine(kind), plan.ItemNames[i].str());
    // Zero means the name was not found; the ASSERT stops the test before that number could be
    // used for a read.
    ASSERT_NE(n, 0) << plan.ItemNames[i].str();
    food::RecipeRecord r;
    if (kind == LineKind::Meal) nutrition::ReadMealAsRecipe(n, r);
    else store::ReadRecord(food::RecipeData, n, &r);
    expected += Cost(r) * ui::NumberValue(plan.Quantities[i].view());
  }
  // The day items alone already cost this much; the extra items add more.
  EXPECT_GT(total, expected);
}

TEST_P(StarterSet, LeanProteinFoodsAreLeanMeatNotMilk) {
  namespace slot = nutrition::slot;
  for (const char* name : {"CHICKEN BREAST", "EGG WHITE", "TUNA", "COD"}) {
    const int ref = nutrition::FindFoodRecord(FileKind::Ingredient, name);
    ASSERT_NE(ref, 0) << name;
    food::IngredientRecord r;
    store::ReadRecord(food::IngredientData, ref, &r);
    // The milk field must be blank text, so even a written "0" would fail.
    EXPECT_TRUE(r.Exchanges[slot::Milk].empty()) << name << " " << r.Exchanges[slot::Milk].str();
    EXPECT_GT(ui::NumberValue(r.Exchanges[slot::LowFatMeat].view()), 0.2f) << name;  // an egg white is 0.27
  }
  // And so is the recipe made of one.
  for (const food::RecipeRecord& r : Records(FileKind::Recipe)) {
    if (r.Name.str() != "Baked Chicken") continue;
    const nutrition::NutrientTotals t = nutrition::StoredTotals(r);
    EXPECT_EQ(t.Exchanges[slot::Milk], 0);
    EXPECT_GT(t.Exchanges[slot::LowFatMeat], 1.5f);
    // Leaving at the match makes the failure below reachable only when the recipe is missing;
    // otherwise a renamed recipe would let the test pass unchecked.
    return;
  }
  ADD_FAILURE() << "no Baked Chicken";
}

// Each test runs once per value, and the value is also the name of the directory SetUp copies
// from.
INSTANTIATE_TEST_SUITE_P(Variants, StarterSet, ::testing::Values("american", "metric"));

}  // namespace
