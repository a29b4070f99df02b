// A small food database of its own in a scratch directory for the plan
// tests: every food file created empty, the shipped conversion table
// loaded, and helpers that store ingredients, recipes, meals and plans as
// the editors store them.  After each test the files are closed and the
// integrity checker program must find them sound, SHOPLIST.KEY included.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "food/file_set.h"
#include "food/records.h"
#include "measures/conversion_table.h"
#include "nutrition/nutrient_block.h"
#include "nutrition/plan_roll_up.h"
#include "nutrition/roll_up.h"
#include "plans/shopping_list.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "tests/food/check_files.h"
#include "tests/support/food_scratch.h"
#include "tests/support/scratch.h"
#include "tests/support/screen_session.h"

namespace planstest {

// One line of a recipe, meal or plan: quantity, measurement, name and the
// conversion value ("-1" when none is known).
struct Item {
  std::string Quantity, Measure, Name, Conversion = "-1";
};

struct NewIngredient {
  std::string Name, Measure, Cost;
  std::string Supplier = "", Section = "", Stock = "", Fat = "", Comment = "";
  std::string Protein = "", Carbohydrate = "";
  // The volume equivalent: that many VolumeMeasure make one Measure.
  std::string VolumeQuantity = "", VolumeMeasure = "";
};

// The tavcheck program over a directory; its report, "" when it passed.
inline std::string TavcheckProblems(const std::filesystem::path& dir) {
  const std::filesystem::path out = dir / "tavcheck.out";
  const std::string command =
      std::string("'") + LARDERON_TAVCHECK + "' '" + dir.string() + "' > '" + out.string() + "' 2>&1";
  const int rc = std::system(command.c_str());
  std::string report = testsupport::ReadFileBytes(out.string());
  std::filesystem::remove(out);
  return rc == 0 ? "" : report;
}

class PlanFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(std::filesystem::path(LARDERON_SOURCE_DIR) / "data" / "TAV.TBL",
                               dir_.path() / "TAV.TBL");
    testsupport::StartScreen("");
    state::Settings.IngredientPath.clear();
    measures::LoadConversionTable();
    store::InitPagePool();
    for (int i = 0; i < food::FoodFileCount; ++i)
      ASSERT_TRUE(testsupport::PrepareFoodFile(static_cast<food::FileId>(i), true)) << i;
    plans::ResetShopping();
    state::DisplayNutrition = false;
    food::ZeroRecord(nutrition::CurrentPlan);
  }

  void TearDown() override {
    plans::ResetShopping();
    food::CloseFileSet();
    CheckEveryFoodFile();
    EXPECT_EQ(TavcheckProblems(dir_.path()), "");
  }

  static int Ingredient(const NewIngredient& given) {
    food::IngredientRecord r;
    food::ZeroRecord(r);
    r.Name = given.Name;
    r.Measurement = given.Measure;
    r.Cost = given.Cost;
    r.Supplier = given.Supplier;
    r.Section = given.Section;
    r.Fat = given.Fat;
    r.Protein = given.Protein;
    r.Carbohydrate = given.Carbohydrate;
    r.VolumeQuantity = given.VolumeQuantity;
    r.VolumeMeasure = given.VolumeMeasure;
    r.Comment = given.Comment;
    food::InStock(r) = given.Stock;
    const int n = testsupport::StoreNamedRecord(food::IngredientData, food::IngredientNameKey, r);
    std::string combo = food::SupplierSectionKey(r);
    store::InsertKey(food::IngredientComboKey, n, combo);
    return n;
  }

  template <typename Record>
  static void FillItems(Record& r, const std::vector<Item>& items) {
    for (std::size_t i = 0; i < items.size(); ++i) {
      r.Quantities[i] = items[i].Quantity;
      r.Measures[i] = items[i].Measure;
      r.ItemNames[i] = items[i].Name;
      r.ConversionTexts[i] = items[i].Conversion;
    }
  }

  // A recipe (or, with meal, a meal) with its stored figures per serving.
  static food::RecipeRecord Recipe(const std::string& name, const std::string& servings,
                                   const std::vector<Item>& lines, const nutrition::NutrientTotals& perServing,
                                   bool meal = false) {
    food::RecipeRecord r;
    food::ZeroRecord(r);
    r.Name = name;
    r.Servings = servings;
    FillItems(r, lines);
    nutrition::StoreTotals(r, perServing);
    testsupport::StoreNamedRecord(meal ? food::MealData : food::RecipeData,
                                  meal ? food::MealNameKey : food::RecipeNameKey, r);
    return r;
  }

  static nutrition::NutrientTotals Costing(float cost) {
    nutrition::NutrientTotals t{};
    t.Basic[nutrition::slot::Cost] = cost;
    return t;
  }

  static food::PlanRecord Plan(const std::string& name, const std::vector<Item>& items) {
    food::PlanRecord p;
    food::ZeroRecord(p);
    for (auto& c : p.ConversionTexts) c = "-1";
    p.Name = name;
    FillItems(p, items);
    return p;
  }

  // Items 1.. with the given item placed at n (1-24), the others empty.
  static std::vector<Item> At(int n, const Item& item) {
    std::vector<Item> items(static_cast<std::size_t>(n));
    items[static_cast<std::size_t>(n - 1)] = item;
    return items;
  }

  static food::IngredientRecord Stored(int ref) {
    food::IngredientRecord r;
    store::ReadRecord(food::IngredientData, ref, &r);
    return r;
  }

  static float Cost(const food::PlanRecord& plan) {
    return nutrition::PlanTotals(plan).Basic[nutrition::slot::Cost];
  }

  testsupport::ScratchDir dir_;
};

}  // namespace planstest
