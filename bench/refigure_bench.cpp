// Storing a changed ingredient, which refigures at once the recipes, meals
// and plans that use it (goal: well under a second for a typical change):
//   - on the shipped starter set (its ingredient database, 14 recipes, 5
//     meals, one plan), CHEDDAR CHEESE's cost changed;
//   - on 5 000 recipes of 12 ingredient lines (every fifth with two
//     sub-recipes), 1 000 meals of 3 recipes and 500 plans of 21 recipe and
//     meal items, over the shipped ingredient database: an ingredient on 8
//     recipes, and one on about 150 (and through them on about a tenth of
//     the meals and half the plans).
// The search for the users alone is measured too.  The whole store is timed:
// the ingredient written, its users found, refigured and written, the files
// reopened.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/food_fixture.h"
#include "editors/ingredient_editor.h"
#include "food/file_set.h"
#include "food/file_table.h"
#include "food/records.h"
#include "measures/conversion_table.h"
#include "nutrition/refigure.h"
#include "nutrition/roll_up.h"
#include "platform/script.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "tests/support/food_scratch.h"
#include "ui/screen.h"

namespace fs = std::filesystem;

namespace {

food::IngredientRecord ReadIngredient(const std::string& name, int& ref) {
  ref = nutrition::FindFoodRecord(food::FileKind::Ingredient, name);
  if (ref == 0) std::abort();
  food::IngredientRecord r;
  store::ReadRecord(food::IngredientData, ref, &r);
  return r;
}

// Stores the ingredient with its cost changed, as the editor does; the
// records refigured are counted.
void StoreChangedIngredient(benchmark::State& state, const std::string& name) {
  const long users = nutrition::FindUsers({name}).Count();
  int k = 0;
  for (auto _ : state) {
    state.PauseTiming();
    int ref = 0;
    food::IngredientRecord r = ReadIngredient(name, ref);
    std::string oldName = r.Name.str();
    r.Cost = (++k % 2 != 0) ? "9.99" : "1.23";
    platform::UseScriptBackend("", false);
    state.ResumeTiming();
    editors::UpdateIngredient(r, ref, oldName);
  }
  state.counters["refigured"] = static_cast<double>(users);
}

void FindUsersOf(benchmark::State& state, const std::string& name) {
  long users = 0;
  for (auto _ : state) users = nutrition::FindUsers({name}).Count();
  state.counters["users"] = static_cast<double>(users);
}

constexpr int Recipes = 5000, Meals = 1000, Plans = 500;
std::string Rare, Common;

std::unique_ptr<benchfood::FoodFiles> Large;
std::unique_ptr<benchfood::FoodFiles> Starter;

void PrepareLarge() {
  const auto ingredients = Large->Ingredients(401);
  Rare = ingredients[400].first;
  Common = ingredients[7].first;
  for (int n = 0; n < Recipes; ++n) {
    food::RecipeRecord r;
    food::ZeroRecord(r);
    r.Name = "RECIPE " + std::to_string(n);
    r.Servings = "4";
    int line = 0;
    for (int k = 0; k < 12; ++k, ++line) {
      const auto& [name, measurement] =
          n % 625 == 0 && k == 0 ? ingredients[400]
                                 : ingredients[static_cast<std::size_t>(n * 7 + k * 13) % 400];
      r.Quantities[line] = "2";
      r.Measures[line] = measurement;
      r.ItemNames[line] = name;
      r.ConversionTexts[line] = "1";
    }
    if (n % 5 == 0 && n >= 10) {
      for (int s : {n / 2, n / 3}) {
        r.Quantities[line] = "1";
        r.Measures[line] = "SER";
        r.ItemNames[line] = "RECIPE " + std::to_string(s);
        ++line;
      }
    }
    testsupport::StoreNamedRecord(food::RecipeData, food::RecipeNameKey, r);
  }
  for (int n = 0; n < Meals; ++n) {
    food::MealRecord m;
    food::ZeroRecord(m);
    m.Name = "MEAL " + std::to_string(n);
    m.Servings = "1";
    for (int k = 0; k < 3; ++k) {
      m.Quantities[k] = "1";
      m.Measures[k] = "SER";
      m.ItemNames[k] = "RECIPE " + std::to_string((n * 11 + k * 1667) % Recipes);
    }
    testsupport::StoreNamedRecord(food::MealData, food::MealNameKey, m);
  }
  for (int n = 0; n < Plans; ++n) {
    food::PlanRecord p;
    food::ZeroRecord(p);
    p.Name = "PLAN " + std::to_string(n);
    for (int i = 0; i < food::PlanDayLines; ++i) {
      p.Quantities[i] = "1";
      p.ConversionTexts[i] = "-1";
      if (i % 3 == 1) {
        p.Measures[i] = "MLS";
        p.ItemNames[i] = "MEAL " + std::to_string((n * 7 + i) % Meals);
      } else {
        p.Measures[i] = "SER";
        p.ItemNames[i] = "RECIPE " + std::to_string((n * 13 + i * 229) % Recipes);
      }
    }
    testsupport::StoreNamedRecord(food::PlanData, food::PlanNameKey, p);
  }
}

// The database the benchmarks of a group run on, made when the first of them
// starts (the groups run one after the other).
void UseStarterSet() {
  if (Starter) return;
  Large.reset();
  Starter = std::make_unique<benchfood::FoodFiles>(fs::path(LARDERON_BINARY_DIR) / "starter" / "american",
                                                   fs::path(LARDERON_SOURCE_DIR) / "data" / "TAV.TBL");
}

void UseLargeFiles() {
  if (Large) return;
  Starter.reset();
  Large = std::make_unique<benchfood::FoodFiles>();
  PrepareLarge();
}

void BM_FindUsersInStarterSet(benchmark::State& state) {
  UseStarterSet();
  FindUsersOf(state, "CHEDDAR CHEESE");
}
BENCHMARK(BM_FindUsersInStarterSet)->Unit(benchmark::kMillisecond);

void BM_StoreChangedIngredientOfStarterSet(benchmark::State& state) {
  UseStarterSet();
  StoreChangedIngredient(state, "CHEDDAR CHEESE");
}
BENCHMARK(BM_StoreChangedIngredientOfStarterSet)->Unit(benchmark::kMillisecond);

void BM_FindUsersOfCommonIngredientIn5000Recipes(benchmark::State& state) {
  UseLargeFiles();
  FindUsersOf(state, Common);
}
BENCHMARK(BM_FindUsersOfCommonIngredientIn5000Recipes)->Unit(benchmark::kMillisecond);

void BM_StoreChangedRareIngredientOf5000Recipes(benchmark::State& state) {
  UseLargeFiles();
  StoreChangedIngredient(state, Rare);
}
BENCHMARK(BM_StoreChangedRareIngredientOf5000Recipes)->Unit(benchmark::kMillisecond);

void BM_StoreChangedCommonIngredientOf5000Recipes(benchmark::State& state) {
  UseLargeFiles();
  StoreChangedIngredient(state, Common);
}
BENCHMARK(BM_StoreChangedCommonIngredientOf5000Recipes)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  Starter.reset();
  Large.reset();
  benchmark::Shutdown();
  return 0;
}
