// The food files for the benchmarks: a scratch directory with a copy of the
// shipped ingredient database (or of every file of another directory, and a
// conversion table) and empty files for the rest, opened as the file set
// opens them, with the screen on the script backend.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "food/file_set.h"
#include "food/file_table.h"
#include "food/records.h"
#include "measures/conversion_table.h"
#include "platform/script.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "tests/support/food_scratch.h"
#include "ui/screen.h"

namespace benchfood {

class FoodFiles {
 public:
  // The files of `from` (the shipped American ingredient database when
  // empty); with a table (the path of a TAV.TBL) it is copied and loaded,
  // else the conversion table stays empty.
  explicit FoodFiles(const std::filesystem::path& from = {}, const std::filesystem::path& table = {}) {
    std::string pattern = (std::filesystem::temp_directory_path() / "larderon-bench-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (::mkdtemp(buffer.data()) == nullptr) std::abort();
    dir_ = buffer.data();
    previous_ = std::filesystem::current_path();
    const std::filesystem::path source =
        from.empty() ? std::filesystem::path(LARDERON_BINARY_DIR) / "ingredients" / "american" : from;
    for (const auto& entry : std::filesystem::directory_iterator(source))
      if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), dir_ / entry.path().filename());
    if (!table.empty()) std::filesystem::copy_file(table, dir_ / "TAV.TBL");
    std::filesystem::current_path(dir_);

    platform::UseScriptBackend("", false);
    state::Settings = state::DefaultSettings();
    state::Settings.IngredientPath.clear();
    state::DisplayNutrition = true;
    ui::InitScreenToolkit(false);
    ui::SelectBoxCharacters(true);
    if (table.empty())
      measures::ClearConversionTable();
    else
      measures::LoadConversionTable();
    store::InitRecordStore();
    store::InitPagePool();
    for (int i = 0; i < food::FoodFileCount; ++i) {
      const auto id = static_cast<food::FileId>(i);
      const bool there = std::filesystem::exists(dir_ / food::FilePath(id));
      if (!testsupport::PrepareFoodFile(id, !there)) std::abort();
    }
  }

  ~FoodFiles() {
    food::CloseFileSet();
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
  }

  // The first n ingredient names in key order with their measurements.
  std::vector<std::pair<std::string, std::string>> Ingredients(int n) const {
    std::vector<std::pair<std::string, std::string>> names;
    store::ResetKeyPosition(food::IngredientNameKey);
    while (static_cast<int>(names.size()) < n) {
      int ref = 0;
      std::string key;
      if (!store::NextEntry(food::IngredientNameKey, ref, key)) break;
      food::IngredientRecord r;
      store::ReadRecord(food::IngredientData, ref, &r);
      names.emplace_back(r.Name.str(), r.Measurement.str());
    }
    return names;
  }

 private:
  std::filesystem::path dir_;
  std::filesystem::path previous_;
};

}  // namespace benchfood
