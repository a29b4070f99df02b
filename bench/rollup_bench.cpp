// The roll-up of a recipe of 20 lines over the shipped ingredient database:
// 18 ingredient lines and 2 sub-recipes, each of those again 18 ingredients
// and 2 sub-recipes of 20 ingredients (7 recipe roll-ups, 134 ingredient
// look-ups in all).  A recipe of 20 ingredient lines alone is measured too,
// for the cost of one level.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/food_fixture.h"
#include "food/records.h"
#include "nutrition/roll_up.h"

namespace {

benchfood::FoodFiles* Files = nullptr;

// A recipe of ingredient lines (one measurement of each, conversion 1) and,
// at the end, sub-recipe lines of one serving each.
food::RecipeRecord Recipe(const std::string& name,
                          const std::vector<std::pair<std::string, std::string>>& ingredients,
                          std::size_t first, int count, const std::vector<std::string>& subRecipes) {
  food::RecipeRecord r;
  food::ZeroRecord(r);
  r.Name = name;
  r.Servings = "4";
  int line = 0;
  for (int k = 0; k < count && line < food::RecipeLines; ++k, ++line) {
    const auto& [ingredient, measurement] =
        ingredients[(first + static_cast<std::size_t>(k)) % ingredients.size()];
    r.Quantities[line] = "2";
    r.Measures[line] = measurement;
    r.ItemNames[line] = ingredient;
    r.ConversionTexts[line] = "1";
  }
  for (const std::string& sub : subRecipes) {
    if (line == food::RecipeLines) break;
    r.Quantities[line] = "1";
    r.Measures[line] = "SER";
    r.ItemNames[line] = sub;
    ++line;
  }
  return r;
}

void Store(const food::RecipeRecord& r) {
  testsupport::StoreNamedRecord(food::RecipeData, food::RecipeNameKey, r);
}

food::RecipeRecord Top, Flat;

void Prepare() {
  const auto ingredients = Files->Ingredients(400);
  std::size_t next = 0;
  auto take = [&](int n) {
    const std::size_t at = next;
    next += static_cast<std::size_t>(n) * 7;  // spread over the file
    return at;
  };
  for (int a = 1; a <= 2; ++a) {
    std::vector<std::string> leaves;
    for (int b = 1; b <= 2; ++b) {
      const std::string leaf = "LEAF " + std::to_string(a) + "." + std::to_string(b);
      Store(Recipe(leaf, ingredients, take(20), 20, {}));
      leaves.push_back(leaf);
    }
    Store(Recipe("MIDDLE " + std::to_string(a), ingredients, take(18), 18, leaves));
  }
  Top = Recipe("TOP", ingredients, take(18), 18, {"MIDDLE 1", "MIDDLE 2"});
  Flat = Recipe("FLAT", ingredients, take(20), 20, {});
}

void RollUp(benchmark::State& state, const food::RecipeRecord& record, int expectedRollUps) {
  for (auto _ : state) {
    food::RecipeRecord r = record;
    nutrition::StartRollUp(r);
    int error = 0;
    nutrition::RollUpRecipe(r, error, food::FileKind::Recipe);
    if (error != 0 || nutrition::RollUp.Count != expectedRollUps) {
      state.SkipWithError("the roll-up failed");
      break;
    }
    benchmark::DoNotOptimize(r);
  }
}

void BM_RollUpTwoLevels(benchmark::State& state) { RollUp(state, Top, 7); }
BENCHMARK(BM_RollUpTwoLevels)->Unit(benchmark::kMicrosecond);

void BM_RollUpTwentyIngredients(benchmark::State& state) { RollUp(state, Flat, 1); }
BENCHMARK(BM_RollUpTwentyIngredients)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  {
    benchfood::FoodFiles files;
    Files = &files;
    Prepare();
    benchmark::RunSpecifiedBenchmarks();
    Files = nullptr;
  }
  benchmark::Shutdown();
  return 0;
}
