// The cost of making a stored change reach the disk.  Every add step of the
// program stores a record and its key and then reopens the group
// (food::ReopenFiles), which flushes each file to stable storage before it
// closes it.  Measured per stored recipe, in the same run:
//   store only       the record and its key, no reopen
//   reopen, cache    the close and reopen of the group without the flush
//                    (headers and key pages reach the system's cache only)
//   reopen, flush    food::ReopenFiles as the program runs it
// The files live in a scratch directory under the system's temporary
// directory; the flush costs what that file system's fdatasync costs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "food/file_set.h"
#include "food/records.h"
#include "store/data_file.h"
#include "store/key_file.h"

namespace {

std::string ScratchDirectory() {
  static std::string dir = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "larderon-reopen-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
  }();
  return dir;
}

enum class Reopen { None, Cache, Flush };

// Microseconds per stored record, by kind.
std::map<Reopen, double> PerRecord;

// The recipe group opened fresh in the scratch directory, as the file set
// holds it during a job.
void OpenRecipes() {
  const std::string dir = ScratchDirectory() + "/";
  std::filesystem::remove(dir + "RECIPE.DAT");
  std::filesystem::remove(dir + "RECIPE.KEY");
  store::InitPagePool();
  if (!store::CreateDataFile(food::RecipeData, dir + "RECIPE.DAT", 2187)) std::abort();
  if (!store::CreateKeyFile(food::RecipeNameKey, dir + "RECIPE.KEY", 20, false)) std::abort();
  food::FileOpen[food::RecipeDataFile] = food::FileOpen[food::RecipeKeyFile] = true;
}

void CloseRecipes() { food::CloseFileSet(); }

// The close and reopen of the group without the flush: what the reopen cost
// before it flushed.
void ReopenThroughTheCache() {
  const std::string data = food::RecipeData.Name;
  const std::string key = food::RecipeNameKey.Data.Name;
  store::CloseDataFile(food::RecipeData);
  store::CloseKeyFile(food::RecipeNameKey);
  if (!store::OpenDataFile(food::RecipeData, data, 2187)) std::abort();
  if (!store::OpenKeyFile(food::RecipeNameKey, key, 20, false)) std::abort();
}

void StoreRecipes(benchmark::State& state, Reopen reopen) {
  OpenRecipes();
  food::RecipeRecord record;
  food::ZeroRecord(record);
  int count = 0;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    std::string name = "Recipe " + std::to_string(++count);
    record.Name = name;
    int n = 0;
    store::StoreNewRecord(food::RecipeData, n, &record);
    store::InsertKey(food::RecipeNameKey, n, name);
    if (reopen == Reopen::Cache) ReopenThroughTheCache();
    if (reopen == Reopen::Flush) food::ReopenFiles(food::FileKind::Recipe);
  }
  auto elapsed = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start);
  if (count > 0) PerRecord[reopen] = elapsed.count() / count;
  CloseRecipes();
}

void BM_StoreOnly(benchmark::State& state) { StoreRecipes(state, Reopen::None); }
void BM_ReopenThroughCache(benchmark::State& state) { StoreRecipes(state, Reopen::Cache); }
void BM_ReopenWithFlush(benchmark::State& state) { StoreRecipes(state, Reopen::Flush); }

// A fixed number of records: a data file holds at most 32767.
BENCHMARK(BM_StoreOnly)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_ReopenThroughCache)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_ReopenWithFlush)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(ScratchDirectory());
  if (PerRecord.size() == 3) {
    const double flush = PerRecord[Reopen::Flush] - PerRecord[Reopen::Cache];
    std::printf("\nPer stored recipe (record and key): store %.1f us; reopen through the cache "
                "%.1f us; reopen with the flush %.1f us.\n",
                PerRecord[Reopen::None], PerRecord[Reopen::Cache], PerRecord[Reopen::Flush]);
    std::printf("The flush to stable storage costs %.1f us per stored record, %.1f times the "
                "reopen without it.\n",
                flush, PerRecord[Reopen::Flush] / PerRecord[Reopen::Cache]);
  }
  return 0;
}
