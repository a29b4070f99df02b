// A sorted listing of the shipped ingredient file by calories, low first, in
// summary form: the sort through TAVSORT.KEY (one record read and one key
// insert per record) and the listing written to TAV.TMP, against a plain
// sort in memory of the same sort keys in the same run, and against reading
// the records and sorting their keys in memory.  The goal is a listing of
// 6000 records in under 0.2 s; the closing lines print the times and ratios.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/food_fixture.h"
#include "food/records.h"
#include "platform/script.h"
#include "reports/listing.h"
#include "state/state.h"
#include "store/data_file.h"

namespace {

void ChooseCalories() {
  state::Settings.ListingMenuEntry = reports::choice::Calorie;
  state::Settings.ListingOrderText = " Low First>  ";
  state::Settings.ListingFormText = "<Summary ";
  reports::Listing.Reset();
  reports::Listing.Kind = food::FileKind::Ingredient;
  reports::Listing.Form = reports::ListingForm::Summary;
}

// The sort keys of every ingredient, as BuildSortKeys makes them.
std::vector<std::string> SortKeys() {
  std::vector<std::string> keys;
  const int slots = store::RecordSlots(food::IngredientData);
  food::IngredientRecord r;
  for (int n = 1; n < slots; ++n) {
    store::ReadRecord(food::IngredientData, n, &r);
    if (r.Status != 0) continue;
    std::string value = reports::SortValue(food::FileKind::Ingredient, &r);
    value.resize(reports::SortValueWidth, ' ');
    keys.push_back(value + r.Name.str());
  }
  return keys;
}

long Records = 0;

void BM_SortedListing(benchmark::State& state) {
  ChooseCalories();
  for (auto _ : state) {
    platform::AppendScript("Esc");  // the output question
    state::StateLetter = 'i';
    state::LastExitKey = ' ';
    reports::ListRecords();
  }
  Records = store::LiveRecords(food::IngredientData);
  state.counters["records"] = static_cast<double>(Records);
}
BENCHMARK(BM_SortedListing)->Unit(benchmark::kMillisecond);

void BM_SortInMemory(benchmark::State& state) {
  ChooseCalories();
  const std::vector<std::string> keys = SortKeys();
  for (auto _ : state) {
    std::vector<std::string> sorted = keys;
    std::sort(sorted.begin(), sorted.end());
    benchmark::DoNotOptimize(sorted.data());
  }
  state.counters["records"] = static_cast<double>(keys.size());
}
BENCHMARK(BM_SortInMemory)->Unit(benchmark::kMillisecond);

void BM_ReadAndSortInMemory(benchmark::State& state) {
  ChooseCalories();
  for (auto _ : state) {
    std::vector<std::string> sorted = SortKeys();
    std::sort(sorted.begin(), sorted.end());
    benchmark::DoNotOptimize(sorted.data());
  }
}
BENCHMARK(BM_ReadAndSortInMemory)->Unit(benchmark::kMillisecond);

std::map<std::string, double> Seconds;

class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs)
      if (!run.error_occurred && run.iterations > 0)
        Seconds[run.run_name.str()] = run.real_accumulated_time / static_cast<double>(run.iterations);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  {
    benchfood::FoodFiles files;
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
  }
  const double listing = Seconds["BM_SortedListing"];
  const double sort = Seconds["BM_SortInMemory"];
  const double readSort = Seconds["BM_ReadAndSortInMemory"];
  if (listing > 0 && sort > 0 && readSort > 0) {
    const double per6000 = Records > 0 ? listing * 6000.0 / static_cast<double>(Records) : listing;
    std::printf("\nSorted listing of %ld ingredients: %.3f s (%.3f s for 6000; goal below 0.2 s: %s)\n",
                Records, listing, per6000, per6000 < 0.2 ? "met" : "NOT met");
    std::printf("ratio listing / in-memory sort of the same keys: %.1f\n", listing / sort);
    std::printf("ratio listing / reading the records and sorting in memory: %.1f\n", listing / readSort);
  }
  benchmark::Shutdown();
  return 0;
}
