// The whole-file maintenance jobs over the shipped ingredient database:
// the bulk refigure of 5 000 recipes of 20 ingredient lines and 2 000 plans
// of 24 items (goal: under a second), and the import of a MealMaster file of
// 10 000 recipes in one and two columns, read alone and read, stored, keyed
// and figured into the recipe file (goal: at most 2 seconds).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/food_fixture.h"
#include "editors/recipe_editor.h"
#include "editors/record_loop.h"
#include "food/records.h"
#include "maintenance/bulk_update.h"
#include "maintenance/import.h"
#include "maintenance/import_text.h"
#include "shell/modules.h"
#include "tests/support/food_scratch.h"
#include "ui/menu.h"

namespace {

// Points at the fixture local to main: set before PrepareBulk and MealMasterFile, which read
// ingredient names through it, and cleared before the fixture is destroyed.
benchfood::FoodFiles* Files = nullptr;

constexpr int BulkRecipes = 5000;
constexpr int BulkPlans = 2000;
constexpr int ImportedRecipes = 10000;

std::string RecipeName(int n) { return "RECIPE " + std::to_string(n); }

// Fills the recipe and plan files once, before any benchmark runs. Recipes use ingredients only; a
// plan's first PlanDayLines items are recipes and the rest ingredients, so refiguring a plan
// depends on recipe results.
void PrepareBulk() {
  const auto ingredients = Files->Ingredients(400);
  for (int n = 0; n < BulkRecipes; ++n) {
    food::RecipeRecord r;
    food::ZeroRecord(r);
    r.Name = RecipeName(n);
    r.Servings = "4";
    for (int k = 0; k < food::RecipeLines; ++k) {
      const auto& [name, measurement] = ingredients[static_cast<std::size_t>(n * 7 + k * 13) % ingredients.size()];
      r.Quantities[k] = "2";
      r.Measures[k] = measurement;
      r.ItemNames[k] = name;
      r.ConversionTexts[k] = "1";
    }
    testsupport::StoreNamedRecord(food::RecipeData, food::RecipeNameKey, r);
  }
  for (int n = 0; n < BulkPlans; ++n) {
    food::PlanRecord p;
    food::ZeroRecord(p);
    p.Name = "PLAN " + std::to_string(n);
    for (int i = 0; i < food::PlanLines; ++i) {
      p.ConversionTexts[i] = "1";
      if (i < food::PlanDayLines) {
        p.Quantities[i] = "1";
        p.Measures[i] = "SER";
        // The remainder keeps the number within the stored recipes: plan 1999, item 1 gives (9995
        // + 17) % 5000 = 12, so "RECIPE 12".
        p.ItemNames[i] = RecipeName((n * 5 + i * 17) % BulkRecipes);
      } else {
        const auto& [name, measurement] = ingredients[static_cast<std::size_t>(n + i) % ingredients.size()];
        p.Quantities[i] = "1";
        p.Measures[i] = measurement;
        p.ItemNames[i] = name;
      }
    }
    testsupport::StoreNamedRecord(food::PlanData, food::PlanNameKey, p);
  }
}

void BM_BulkRefigureOfRecipesAndPlans(benchmark::State& state) {
  for (auto _ : state) {
    platform::UseScriptBackend("", false);
    maintenance::UpdateFlags.RefigureExchanges = false;
    maintenance::UpdateFlags.UpdateNutrition = true;
    // Cleared so that the completion message of an earlier pass cannot be taken for this one's.
    state::PendingMessage.clear();
    maintenance::BulkUpdate();
    if (state::PendingMessage.str() != "Update Completed") {
      state.SkipWithError("the update did not complete");
      break;
    }
  }
  state.counters["recipes"] = BulkRecipes;
  state.counters["plans"] = BulkPlans;
}
// A fixed count of three passes, in place of the library repeating until it has run long enough.
BENCHMARK(BM_BulkRefigureOfRecipesAndPlans)->Unit(benchmark::kMillisecond)->Iterations(3);

// A MealMaster file of 10 000 recipes of 10 ingredients and a few lines of
// directions each, every other one in two columns.
std::string MealMasterFile() {
  // Each line holds the quantity and unit padded to 11 characters, then the name. For k = 5 the
  // quantity is 1 + 5 % 3 = 3 and the unit is empty, so the name still starts at the same column.
  const auto ingredients = Files->Ingredients(400);
  static const char* const units[] = {"c", "ts", "tb", "oz", "lb", "", "ea"};
  std::string text;
  for (int n = 0; n < ImportedRecipes; ++n) {
    text += "MMMMM----- Recipe via Meal-Master (tm) v8.05\r\n\r\n";
    text += "      Title: IMPORTED " + std::to_string(n) + "\r\n";
    text += " Categories: Main dish, Test\r\n      Yield: 4 servings\r\n\r\n";
    std::vector<std::string> lines;
    for (int k = 0; k < 10; ++k) {
      std::string line = "      " + std::to_string(1 + k % 3) + " " + units[k % 7];
      line.resize(11, ' ');
      lines.push_back(line + ingredients[static_cast<std::size_t>(n * 3 + k * 11) % ingredients.size()].first);
    }
    for (std::size_t k = 0; k < lines.size(); ++k) {
      if (n % 2 == 0) {
        text += lines[k] + "\r\n";
      } else if (k < 5) {
        std::string left = lines[k];
        left.resize(41, ' ');
        text += left + lines[k + 5] + "\r\n";
      }
    }
    text += "\r\n  Mix everything together in a large bowl and let it stand for ten minutes\r\n";
    text += "  before baking it in a moderate oven until done.\r\n\r\n  Serve hot.\r\n\r\nMMMMM\r\n\r\n";
  }
  return text;
}

// Made once in main. The reading benchmark parses it from memory; the import takes the same text
// from MM.TXT.
std::string ImportText;

void BM_ReadMealMasterFile(benchmark::State& state) {
  for (auto _ : state) {
    const auto recipes = maintenance::ReadMealMasterRecipes(ImportText);
    // A parser that dropped or split recipes would give a meaningless time, so a wrong count ends
    // the benchmark with an error.
    if (recipes.size() != static_cast<std::size_t>(ImportedRecipes)) {
      state.SkipWithError("recipes lost");
      break;
    }
    benchmark::DoNotOptimize(recipes.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * ImportText.size()));
}
BENCHMARK(BM_ReadMealMasterFile)->Unit(benchmark::kMillisecond);

// The whole import into an empty recipe file: read, named, added with keys,
// cost and nutrition, reported (the first recipe confirmed, the rest added
// without asking), the recipe files reopened every few hundred recipes.
void BM_ImportMealMasterFile(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    // The set is closed before its files are prepared again. The recipe files are made empty, so
    // each pass adds to an empty file; the others are reopened with their records. This discards
    // the recipes from PrepareBulk, so the bulk benchmark has to be registered, and so run, before
    // this one.
    food::CloseFileSet();
    for (const food::FileId id : {food::RecipeDataFile, food::RecipeKeyFile})
      if (!testsupport::PrepareFoodFile(id, true)) std::abort();
    for (const food::FileId id : {food::IngredientDataFile, food::IngredientKeyFile, food::SupplierSectionKeyFile,
                                  food::MealDataFile, food::MealKeyFile, food::PlanDataFile, food::PlanKeyFile})
      if (!testsupport::PrepareFoodFile(id, false)) std::abort();
    // A fresh script for each pass, since the import uses up the keys of the one before.
    platform::UseScriptBackend("\"Y\" \"N\" Esc", false);
    ui::Menu.PendingImport = true;
    state.ResumeTiming();
    food::RecipeRecord buffer;
    // Timed separately to print each pass against the goal; the benchmark's own report gives the
    // average.
    const auto start = std::chrono::steady_clock::now();
    maintenance::ImportRecipes(buffer);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("import of %d recipes: %.2f s (goal: at most 2 s)\n", ImportedRecipes, took.count());
    // The titles are all different and the recipe file starts empty, so every recipe should be
    // added.
    if (maintenance::Import.Added != ImportedRecipes) {
      state.SkipWithError("recipes not added");
      break;
    }
  }
  state.counters["recipes"] = ImportedRecipes;
}
BENCHMARK(BM_ImportMealMasterFile)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// The fixture comes first because it makes the scratch directory current and opens the files the
// preparation fills. The inner block destroys it, closing and deleting those files, before the
// library shuts down.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  {
    benchfood::FoodFiles files;
    Files = &files;
    shell::WireImport();
    PrepareBulk();
    ImportText = MealMasterFile();
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // import reads it. Binary mode keeps the CR LF line ends as built, and the relative name puts
    // it in the scratch directory.
    std::ofstream("MM.TXT", std::ios::binary) << ImportText;
    state::Settings.ImportFileName = "MM.TXT";
    benchmark::RunSpecifiedBenchmarks();
    Files = nullptr;
  }
  benchmark::Shutdown();
  return 0;
}
