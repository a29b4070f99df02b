// The record picker opened on the shipped ingredient file (its names read
// from the key file, and kept from an earlier call), and paging through the
// ingredient file in the editor, 1000 records a run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "editors/ingredient_editor.h"
#include "editors/record_loop.h"
#include "food/file_set.h"
#include "food/picker.h"
#include "platform/script.h"
#include "shell/modules.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "ui/screen.h"

namespace fs = std::filesystem;

namespace {

// A copy of the shipped ingredient database in a directory of its own, open
// in the file set.
class ShippedIngredients {
 public:
  // Ok stays false when the built database is not there, and the benchmarks then skip. The
  // destructor still runs in that case, so it must work when nothing was opened.
  ShippedIngredients() {
    dir_ = fs::temp_directory_path() / ("larderon_editors_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    const fs::path built = fs::path(LARDERON_BINARY_DIR) / "ingredients" / "american";
    // Saved before the early return because the destructor goes back to it on both paths.
    previous_ = fs::current_path();
    if (!fs::exists(built / "INGRED.DAT")) return;  // the database is built with the demo
    for (const char* name : {"INGRED.DAT", "INGRED.KEY", "INGOVER.KEY"})
      fs::copy_file(built / name, dir_ / name, fs::copy_options::overwrite_existing);
    // The opens below use bare file names, so the change of directory must come first for them to
    // reach the copies and not the built files.
    fs::current_path(dir_);
    platform::UseScriptBackend("", false);
    ui::InitScreenToolkit(false);
    ui::SelectBoxCharacters(true);
    store::InitPagePool();
    const bool open = store::OpenDataFile(food::IngredientData, "INGRED.DAT", 423) &&
                      store::OpenKeyFile(food::IngredientNameKey, "INGRED.KEY", 20, false) &&
                      store::OpenKeyFile(food::IngredientComboKey, "INGOVER.KEY", 50, false);
    // The files were opened straight through the store, so the file set's open flags are set here
    // by hand.
    for (food::FileId id : {food::IngredientDataFile, food::IngredientKeyFile,
                            food::SupplierSectionKeyFile})
      food::FileOpen[id] = true;
    shell::WireRecordEditors();
    // The paging benchmark sends 1000 PgDn keys, so a file of 1000 live records or fewer counts as
    // no database.
    Ok = open && store::LiveRecords(food::IngredientData) > 1000;
  }
  // Closes the files and leaves the directory before deleting it.
  ~ShippedIngredients() {
    food::CloseFileSet();
    fs::current_path(previous_);
    fs::remove_all(dir_);
  }
  bool Ok = false;

 private:
  fs::path dir_, previous_;
};

// Built on the first call and shared by all the benchmarks here; destroyed at program exit, which
// removes the directory.
ShippedIngredients& Database() {
  static ShippedIngredients database;
  return database;
}

// ResetPicker runs once, outside the loop. With cached true nothing in the loop marks the lists
// stale, so later passes can use the names an earlier one read.
void OpenPicker(benchmark::State& state, bool cached) {
  if (!Database().Ok) return state.SkipWithError("no shipped ingredient database");
  food::ResetPicker();
  for (auto _ : state) {
    if (!cached) food::MarkPickerListsStale();
    // Queued before the call, one Esc per pass, so that the picker finds a key that closes it.
    platform::AppendScript("Esc");
    benchmark::DoNotOptimize(food::PickRecord(food::PickerList::Ingredients, "BR"));
  }
  state.counters["names"] = food::Picker.Count;
}

void BM_PickerOpenReadingNames(benchmark::State& state) { OpenPicker(state, false); }
void BM_PickerOpenNamesKept(benchmark::State& state) { OpenPicker(state, true); }
BENCHMARK(BM_PickerOpenReadingNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickerOpenNamesKept)->Unit(benchmark::kMillisecond);

void BM_EditorPaging1000Records(benchmark::State& state) {
  if (!Database().Ok) return state.SkipWithError("no shipped ingredient database");
  // The key script is built once, outside the timed loop; each pass appends the same 1000 PgDn
  // keys and the Esc that ends the editor.
  std::string script;
  for (int i = 0; i < 1000; ++i) script += "PgDn ";
  script += "Esc";
  for (auto _ : state) {
    platform::AppendScript(script);
    state::StateLetter = 'I';
    editors::EditFileRecords(food::FileKind::Ingredient, food::IngredientNameKey, food::IngredientData);
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_EditorPaging1000Records)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
