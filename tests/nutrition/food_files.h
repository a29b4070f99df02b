// Small food databases for the roll-up, printout and listing tests: the nine
// food files created empty in a scratch directory through the store's own
// calls, marked open as the file set marks them, and records added the way
// the editors add them (a new record, then its keys).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "food/file_set.h"
#include "food/file_table.h"
#include "food/records.h"
#include "measures/conversion_table.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "tests/support/food_scratch.h"
#include "tests/support/scratch.h"
#include "tests/support/screen_session.h"
#include "ui/field.h"

namespace nutritiontest {

// One line of a recipe, meal or plan.
struct Line {
  std::string Quantity, Measure, Name, Conversion;
};

class FoodFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::StartScreen("");
    state::Settings.IngredientPath.clear();
    state::Settings.IbmPrinter = 0;
    state::DisplayNutrition = true;
    measures::ClearConversionTable();
    store::InitPagePool();
    for (int i = 0; i < food::FoodFileCount; ++i)
      ASSERT_TRUE(testsupport::PrepareFoodFile(static_cast<food::FileId>(i), true)) << i;
  }

  void TearDown() override { food::CloseFileSet(); }

  // An ingredient: its name and measurement, then whatever `fill` sets.
  int AddIngredient(const std::string& name, const std::string& measurement,
                    const std::function<void(food::IngredientRecord&)>& fill = nullptr) {
    food::IngredientRecord r;
    food::ZeroRecord(r);
    r.Name = name;
    r.Measurement = measurement;
    if (fill) fill(r);
    int n = 0;
    store::StoreNewRecord(food::IngredientData, n, &r);
    std::string key = food::RecordKey(food::IngredientKeyFile, &r);
    store::InsertKey(food::IngredientNameKey, n, key);
    key = food::RecordKey(food::SupplierSectionKeyFile, &r);
    store::InsertKey(food::IngredientComboKey, n, key);
    return n;
  }

  static food::RecipeRecord Recipe(const std::string& name, const std::string& servings,
                                   const std::vector<Line>& lines) {
    food::RecipeRecord r;
    food::ZeroRecord(r);
    r.Name = name;
    r.Servings = servings;
    for (std::size_t i = 0; i < lines.size() && i < food::RecipeLines; ++i) {
      r.Quantities[i] = lines[i].Quantity;
      r.Measures[i] = lines[i].Measure;
      r.ItemNames[i] = lines[i].Name;
      r.ConversionTexts[i] = lines[i].Conversion;
    }
    return r;
  }

  int AddRecipe(const food::RecipeRecord& r) {
    return testsupport::StoreNamedRecord(food::RecipeData, food::RecipeNameKey, r);
  }
  int AddRecipe(const std::string& name, const std::string& servings, const std::vector<Line>& lines) {
    return AddRecipe(Recipe(name, servings, lines));
  }

  // A meal from its recipe form (the comment in the first direction line).
  int AddMeal(const food::RecipeRecord& r) {
    food::MealRecord m;
    std::memcpy(&m, &r, food::MealHeadSize);
    std::memcpy(&m.Comment, &r.Directions[0], sizeof m.Comment);
    return testsupport::StoreNamedRecord(food::MealData, food::MealNameKey, m);
  }

  int AddPlan(const food::PlanRecord& p) {
    return testsupport::StoreNamedRecord(food::PlanData, food::PlanNameKey, p);
  }

  static food::RecipeRecord ReadRecipe(int n) {
    food::RecipeRecord r;
    store::ReadRecord(food::RecipeData, n, &r);
    return r;
  }

  static void WriteRecipe(int n, const food::RecipeRecord& r) { store::WriteRecord(food::RecipeData, n, &r); }

  static float Slot(const food::RecipeRecord& r, int index) {
    float v = 0;
    std::memcpy(&v, &r.Totals[index], sizeof v);
    return v;
  }
  static float CostOf(const food::RecipeRecord& r) { return Slot(r, 0); }
  static void SetCost(food::RecipeRecord& r, float cost) { std::memcpy(&r.Totals[0], &cost, sizeof cost); }

  testsupport::ScratchDir dir_;
};

}  // namespace nutritiontest
