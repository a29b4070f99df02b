// The whole-file jobs at 1 000, 10 000 and 32 766 records in every food file
// (the format's limit), each against its floor measured in the same run:
// reading the bytes of the files the job reads once, a record (a key page)
// at a time, as a program whose files are made of records must at least.  The
// directories are made by scale_directory.h and kept under the build tree
// (scale/); each run works on a copy in a scratch directory.
//
// Every job starts as the file-set dispatcher starts it: the food files
// opened afresh, with an empty page pool.  Runs of all jobs and sizes are
// interleaved and repeated; the closing lines give the medians, one line a
// job and size:
//
//   scale: JOB at N records: T ms, floor F ms, ratio R, growth G %
//
// R = T / F; G is the change of the time per record from 10 000 records to
// N.  Then the peak memory of the whole process (an upper bound for the
// jobs at the largest size).
//
//   --scale_sizes=1000,10000,32766   the sizes to run
//   --scale_slot_cache=MiB           the store's slot cache (default 32)
//   --scale_cpu_time                 the time the process ran instead of the
//                                    time that passed, on a busy machine
//   --scale_outputs=DIR              keeps in DIR each job's report and the
//                                    files at the end (to compare two builds)
// and the options of Google Benchmark (--benchmark_filter=... picks jobs;
// the default is 5 repetitions, interleaved at random).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bench/scale_directory.h"
#include "food/file_set.h"
#include "food/file_table.h"
#include "maintenance/bulk_update.h"
#include "nutrition/plan_roll_up.h"
#include "platform/script.h"
#include "plans/plan_dispatcher.h"
#include "plans/shopping_list.h"
#include "reports/listing.h"
#include "reports/query.h"
#include "shell/modules.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "store/slot_cache.h"
#include "ui/field.h"
#include "ui/screen.h"

namespace {

namespace fs = std::filesystem;
using food::FileId;
using food::FileKind;

std::vector<long> Sizes = {1000, 10000, 32766};
std::map<long, std::string> WorkDirectory;  // the scratch copy of each size
fs::path Scratch;
long CurrentSize = 0;

using scalebench::Fail;

// --- the program's state ----------------------------------------------------

void StartProgram() {
  scalebench::StartProgramState();
  shell::InitModules();
  state::Settings.NutritionAsk = 0;
  state::DisplayNutrition = true;
}

// The food files of size n opened as the dispatcher opens them for a job.
void OpenFor(long n) {
  food::CloseFileSet();
  if (CurrentSize != n) {
    fs::current_path(WorkDirectory.at(n));
    CurrentSize = n;
    shell::LoadConversionTable();
  }
  platform::UseScriptBackend("", false);
  state::StateLetter = 'I';
  if (!food::OpenFileSet()) Fail("the food files do not open");
  state::LastExitKey = ' ';
  state::PendingMessage.clear();
}

// --- the jobs -----------------------------------------------------------------

struct Job {
  std::string Name;
  std::vector<FileId> Reads;  // the files of its floor
  std::function<void(long n)> Run;
};

void BulkRefigure(long) {
  maintenance::UpdateFlags.RefigureExchanges = false;
  maintenance::UpdateFlags.UpdateNutrition = true;
  maintenance::BulkUpdate();
  if (state::PendingMessage.str() != "Update Completed") Fail("the bulk refigure did not complete");
}

void List(FileKind kind, int choice, reports::ListingForm form) {
  state::Settings.ListingMenuEntry = static_cast<std::int16_t>(choice);
  reports::SetListingOrder(reports::ListingOrder::LowFirst);
  reports::SetListingForm(form);
  reports::Listing.Reset();
  reports::Listing.Kind = kind;
  reports::Listing.Form = form;
  reports::Listing.ByGrams = true;
  platform::AppendScript("Esc");  // the output question
  state::StateLetter = static_cast<char>(food::LetterOf(kind) - 'A' + 'a');
  reports::ListRecords();
  if (platform::ScriptTokensLeft() != 0) Fail("the listing ended early");
}

void Query(FileKind kind, void (*criteria)(reports::QueryState&)) {
  reports::Query.Reset();
  criteria(reports::Query);
  reports::Query.FormCleared = false;
  platform::AppendScript("Esc \"Y\" Esc");  // leave the form, confirm, the output question
  const food::KindGlobals files = food::GlobalsOf(kind);
  reports::RunQuery(kind, *files.NameKey, *files.Data);
  if (platform::ScriptTokensLeft() != 0) Fail("the query ended early");
}

void Rebuild(FileId key, bool (*rebuild)()) {
  store::CloseKeyFile(*food::KeyFileOf(key));
  food::FileOpen[key] = false;
  if (!rebuild()) Fail("a key rebuild failed");
}

void PostPlan(long n) {
  int ref = 0;
  std::string name = scalebench::PlanName(n / 2);
  if (!store::LookUpKey(food::PlanNameKey, ref, name)) Fail("no plan to post");
  store::ReadRecord(food::PlanData, ref, &nutrition::CurrentPlan);
  platform::AppendScript("\"N\" \"N\" Esc");  // a new list, stock not taken off, the output question
  state::StateLetter = plans::StateLetterOf(plans::PlanStep::ShoppingList);
  plans::PlanOutput(plans::PlanStep::ShoppingList);
  if (platform::ScriptTokensLeft() != 0) Fail("the posting ended early");
}

std::vector<Job> Jobs() {
  using reports::ListingForm;
  namespace choice = reports::choice;
  const std::vector<FileId> all = {food::IngredientDataFile, food::IngredientKeyFile, food::RecipeDataFile,
                                   food::RecipeKeyFile,      food::MealDataFile,      food::MealKeyFile,
                                   food::PlanDataFile,       food::PlanKeyFile};
  auto of = [](FileKind kind) {
    const food::KindFiles f = food::FilesOf(kind);
    return std::vector<FileId>{f.Data, f.NameKey};
  };
  std::vector<Job> jobs;
  jobs.push_back({"bulk refigure", all, BulkRefigure});
  const struct {
    FileKind Kind;
    const char* Name;
  } files[] = {{FileKind::Ingredient, "ingredients"},
               {FileKind::Recipe, "recipes"},
               {FileKind::Meal, "meals"},
               {FileKind::Plan, "plans"}};
  for (const auto& f : files) {
    const FileKind kind = f.Kind;
    jobs.push_back({std::string("listing of ") + f.Name + " by protein", of(kind),
                    [kind](long) { List(kind, choice::Protein, ListingForm::Summary); }});
  }
  jobs.push_back({"template listing of recipes", of(FileKind::Recipe),
                  [](long) { List(FileKind::Recipe, choice::Alphabetical, ListingForm::Template); }});
  jobs.push_back({"query of ingredients by sodium", of(FileKind::Ingredient), [](long) {
                    Query(FileKind::Ingredient, [](reports::QueryState& q) { q.Record.Sodium = "400"; });
                  }});
  jobs.push_back({"query of recipes by protein", of(FileKind::Recipe), [](long) {
                    Query(FileKind::Recipe, [](reports::QueryState& q) { q.Record.Protein = "20"; });
                  }});
  std::vector<FileId> withIngredients = of(FileKind::Recipe);
  withIngredients.push_back(food::IngredientDataFile);
  withIngredients.push_back(food::IngredientKeyFile);
  jobs.push_back({std::string("query of recipes containing ") + scalebench::QueryWord, withIngredients, [](long) {
                    Query(FileKind::Recipe, [](reports::QueryState& q) { q.Ingredient1 = scalebench::QueryWord; });
                  }});
  const struct {
    FileId Key;
    bool (*Rebuild)();
  } rebuilds[] = {{food::IngredientKeyFile, food::RebuildIngredientKey},
                  {food::SupplierSectionKeyFile, food::RebuildSupplierSectionKey},
                  {food::RecipeKeyFile, food::RebuildRecipeKey},
                  {food::MealKeyFile, food::RebuildMealKey},
                  {food::PlanKeyFile, food::RebuildPlanKey}};
  for (const auto& r : rebuilds) {
    const FileId key = r.Key;
    bool (*rebuild)() = r.Rebuild;
    jobs.push_back({std::string("key rebuild of ") + food::FileTable[key].Name,
                    {food::FileTable[key].DataFile, key}, [key, rebuild](long) { Rebuild(key, rebuild); }});
  }
  jobs.push_back({"posting a plan", all, PostPlan});
  return jobs;
}

// --- the floor ----------------------------------------------------------------

// A file read once from start to end, one read call per slot of its record
// size: the least any job that looks at every record of it spends.
std::vector<char> Slot(4096);

void ReadOnce(const std::string& path, int recordSize) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail("cannot read " + path);
  for (;;) {
    const ssize_t got = ::read(fd, Slot.data(), static_cast<std::size_t>(recordSize));
    if (got < 0) Fail("cannot read " + path);
    if (got == 0) break;
    benchmark::DoNotOptimize(Slot.data());
  }
  ::close(fd);
}

// --- running and reporting ----------------------------------------------------

// --scale_outputs: what the jobs wrote (the report of each, the files at the
// end), for comparing two builds.
fs::path Outputs;

void KeepOutput(const Job& job, long n) {
  if (Outputs.empty()) return;
  std::string name = job.Name + " at " + std::to_string(n) + ".TMP";
  std::replace(name.begin(), name.end(), ' ', '_');
  std::error_code error;
  if (fs::exists("TAV.TMP")) fs::copy_file("TAV.TMP", Outputs / name, fs::copy_options::overwrite_existing, error);
}

void KeepFiles() {
  if (Outputs.empty()) return;
  for (const auto& [n, dir] : WorkDirectory) {
    const fs::path to = Outputs / ("n" + std::to_string(n));
    std::error_code error;
    fs::create_directories(to, error);
    for (int i = 0; i < food::FoodFileCount; ++i)
      fs::copy_file(fs::path(dir) / food::FileTable[i].Name, to / food::FileTable[i].Name,
                    fs::copy_options::overwrite_existing, error);
  }
}

std::string RunName(const std::string& what, const std::string& job, long n) {
  return what + ":" + job + "/" + std::to_string(n);
}

void Register(const std::vector<Job>& jobs) {
  for (long n : Sizes) {
    for (const Job& job : jobs) {
      benchmark::RegisterBenchmark(RunName("job", job.Name, n).c_str(),
                                   [&job, n](benchmark::State& state) {
                                     for (auto _ : state) {
                                       state.PauseTiming();
                                       OpenFor(n);
                                       state.ResumeTiming();
                                       job.Run(n);
                                       state.PauseTiming();
                                       KeepOutput(job, n);
                                       state.ResumeTiming();
                                     }
                                   })
          ->Iterations(1)
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond);
      std::vector<std::pair<std::string, int>> files;
      for (FileId f : job.Reads)
        files.emplace_back(WorkDirectory.at(n) + "/" + food::FileTable[f].Name, food::FileTable[f].RecordSize);
      benchmark::RegisterBenchmark(RunName("floor", job.Name, n).c_str(),
                                   [files](benchmark::State& state) {
                                     for (auto _ : state)
                                       for (const auto& [path, size] : files) ReadOnce(path, size);
                                   })
          ->MinTime(0.05)
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
}

std::map<std::string, double> Median;  // run name, milliseconds
// The lines give the time the process ran instead of the time that passed
// (on a machine busy with other work).
bool UseCpuTime = false;

class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations == 0) continue;
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      const bool single = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
      if (!median && !single) continue;
      // Every run is timed in milliseconds; the adjusted time is per
      // iteration (for the median too, whatever the accumulated figure of
      // an aggregate holds).
      Median[run.run_name.function_name] = UseCpuTime ? run.GetAdjustedCPUTime() : run.GetAdjustedRealTime();
    }
  }
};

void PrintLines(const std::vector<Job>& jobs) {
  std::printf("\n");
  for (const Job& job : jobs) {
    for (long n : Sizes) {
      const auto t = Median.find(RunName("job", job.Name, n));
      const auto f = Median.find(RunName("floor", job.Name, n));
      if (t == Median.end()) continue;
      if (f == Median.end()) {  // a run with the floors filtered out
        std::printf("scale: %s at %ld records: %.1f ms, floor - ms\n", job.Name.c_str(), n, t->second);
        continue;
      }
      const auto base = Median.find(RunName("job", job.Name, 10000));
      std::string growth = "-";
      if (base != Median.end() && base->second > 0) {
        char g[32];
        std::snprintf(g, sizeof g, "%.1f", ((t->second / n) / (base->second / 10000.0) - 1) * 100);
        growth = g;
      }
      std::printf("scale: %s at %ld records: %.1f ms, floor %.1f ms, ratio %.1f, growth %s %%\n", job.Name.c_str(),
                  n, t->second, f->second, f->second > 0 ? t->second / f->second : 0.0, growth.c_str());
    }
  }
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  std::printf("scale memory: peak %.1f MB (the whole benchmark process, %ld records at most)\n",
              static_cast<double>(usage.ru_maxrss) / 1024.0, Sizes.empty() ? 0L : Sizes.back());
}

bool TakeSizes(int& argc, char** argv) {
  int out = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const std::string flag = "--scale_sizes=";
    const std::string cache = "--scale_slot_cache=";
    if (a == "--scale_cpu_time") {
      UseCpuTime = true;
      continue;
    }
    const std::string outputs = "--scale_outputs=";
    if (a.rfind(outputs, 0) == 0) {
      Outputs = fs::absolute(a.substr(outputs.size()));
      fs::create_directories(Outputs);
      continue;
    }
    if (a.rfind(cache, 0) == 0) {
      store::SetSlotCacheBytes(std::stoul(a.substr(cache.size())) << 20);
      continue;
    }
    if (a.rfind(flag, 0) != 0) {
      argv[out++] = argv[i];
      continue;
    }
    Sizes.clear();
    std::size_t at = flag.size();
    while (at < a.size()) {
      const std::size_t comma = a.find(',', at);
      const long n = std::stol(a.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
      if (n < 1 || n > store::MaxSlots - 1) return false;
      Sizes.push_back(n);
      if (comma == std::string::npos) break;
      at = comma + 1;
    }
  }
  argc = out;
  std::sort(Sizes.begin(), Sizes.end());
  return !Sizes.empty();
}

}  // namespace

int main(int argc, char** argv) {
  if (!TakeSizes(argc, argv)) {
    std::fprintf(stderr, "scale_bench: --scale_sizes takes sizes from 1 to 32766\n");
    return 1;
  }
  // Five repetitions, interleaved, unless the command line says otherwise.
  std::vector<char*> args(argv, argv + argc);
  std::string repetitions = "--benchmark_repetitions=5";
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  std::string aggregates = "--benchmark_report_aggregates_only=true";
  auto given = [&](const char* flag) {
    return std::any_of(args.begin() + 1, args.end(), [&](const char* a) { return std::strstr(a, flag) == a; });
  };
  std::vector<char*> extra;
  if (!given("--benchmark_repetitions")) extra.push_back(repetitions.data());
  if (!given("--benchmark_enable_random_interleaving")) extra.push_back(interleave.data());
  if (!given("--benchmark_report_aggregates_only")) extra.push_back(aggregates.data());
  args.insert(args.begin() + 1, extra.begin(), extra.end());
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;

  const fs::path root = fs::path(LARDERON_BINARY_DIR) / "scale";
  const std::string shipped = (fs::path(LARDERON_BINARY_DIR) / "ingredients" / "american").string();
  std::string pattern = (fs::temp_directory_path() / "larderon-scale-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) Fail("no scratch directory");
  Scratch = pattern;
  for (long n : Sizes) {
    const std::string made = scalebench::Directory(root.string(), n, LARDERON_SOURCE_DIR, shipped, LARDERON_TAVCHECK);
    const fs::path copy = Scratch / ("n" + std::to_string(n));
    fs::copy(made, copy, fs::copy_options::recursive);
    WorkDirectory[n] = copy.string();
  }
  const fs::path previous = fs::current_path();
  StartProgram();
  const std::vector<Job> jobs = Jobs();
  Register(jobs);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  food::CloseFileSet();
  KeepFiles();
  fs::current_path(previous);
  PrintLines(jobs);
  benchmark::Shutdown();
  fs::remove_all(Scratch);
  return 0;
}
