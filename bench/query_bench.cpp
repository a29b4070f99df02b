// Queries over the shipped ingredient database: a query on a nutrient
// (sodium above 400 mg) over every ingredient, and an ingredient query
// (Ingred 1) over 1 000 recipes of 12 ingredient lines and 2 sub-recipe
// lines each, which looks through the sub-recipes (and theirs) of every
// recipe that does not use the ingredient itself.  Both run the whole query
// as the record loop does: form confirmed, search, the kept result written,
// the report written to TAV.TMP.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/food_fixture.h"
#include "food/file_set.h"
#include "food/records.h"
#include "platform/script.h"
#include "reports/query.h"
#include "state/state.h"
#include "store/data_file.h"

namespace {

benchfood::FoodFiles* Files = nullptr;
constexpr int RecipeCount = 1000;

void Criteria(void (*set)(reports::QueryState&)) {
  reports::Query.Reset();
  set(reports::Query);
  reports::Query.FormCleared = false;
}

void RunOnce(food::FileKind kind) {
  platform::AppendScript("Esc \"Y\" Esc");  // confirm the form; Esc at the output question
  state::LastExitKey = ' ';
  const food::KindGlobals files = food::GlobalsOf(kind);
  reports::RunQuery(kind, *files.NameKey, *files.Data);
}

void BM_NutrientQueryOverIngredients(benchmark::State& state) {
  Criteria([](reports::QueryState& q) { q.Record.Sodium = "400"; });
  for (auto _ : state) RunOnce(food::FileKind::Ingredient);
  state.counters["records"] = static_cast<double>(store::LiveRecords(food::IngredientData));
  state.counters["records/s"] = benchmark::Counter(
      static_cast<double>(store::LiveRecords(food::IngredientData)), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_NutrientQueryOverIngredients)->Unit(benchmark::kMillisecond);

// Recipe i uses 12 of the first 400 ingredients and, as sub-recipes, the
// recipes i + 1 and i + 2 (the last ones none), so a recipe that does not
// use the ingredient is searched through ten roll-up levels.
void PrepareRecipes() {
  const auto ingredients = Files->Ingredients(400);
  for (int i = 0; i < RecipeCount; ++i) {
    food::RecipeRecord r;
    food::ZeroRecord(r);
    char name[21];
    std::snprintf(name, sizeof name, "RECIPE %04d", i);
    r.Name = name;
    r.Servings = "4";
    int line = 0;
    for (int k = 0; k < 12; ++k, ++line) {
      const auto& [ingredient, measurement] = ingredients[static_cast<std::size_t>(i * 7 + k * 31) % ingredients.size()];
      r.Quantities[line] = "1";
      r.Measures[line] = measurement;
      r.ItemNames[line] = ingredient;
      r.ConversionTexts[line] = "1";
    }
    for (int s = 1; s <= 2 && i + s < RecipeCount; ++s, ++line) {
      std::snprintf(name, sizeof name, "RECIPE %04d", i + s);
      r.Quantities[line] = "1";
      r.Measures[line] = "SER";
      r.ItemNames[line] = name;
    }
    testsupport::StoreNamedRecord(food::RecipeData, food::RecipeNameKey, r);
  }
}

void BM_IngredientQueryThroughSubRecipes(benchmark::State& state) {
  Criteria([](reports::QueryState& q) { q.Ingredient1 = "NO SUCH INGREDIENT"; });
  for (auto _ : state) RunOnce(food::FileKind::Recipe);
  state.counters["recipes"] = RecipeCount;
  state.counters["recipes/s"] = benchmark::Counter(RecipeCount, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_IngredientQueryThroughSubRecipes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  {
    benchfood::FoodFiles files;
    Files = &files;
    PrepareRecipes();
    benchmark::RunSpecifiedBenchmarks();
    Files = nullptr;
  }
  benchmark::Shutdown();
  return 0;
}
