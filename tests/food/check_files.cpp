/*
 * Checks the food files on disk and lists the entries of a key file for the tests. The check walks
 * the file table by id: data files go to the store's data check, key files to its key check, along
 * with their data file and a function that rebuilds a key from a record's bytes. Problems are
 * gathered over the whole walk and reported as test failures at the end.
 */
#include "tests/food/check_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "food/file_table.h"
#include "food/records.h"
#include "platform/files.h"
#include "store/check.h"
#include "store/key_file.h"

namespace {

// The wrappers below each fix one file id, since the checker's callback receives only the record's
// bytes.
std::string KeyOfFile(food::FileId id, const std::uint8_t* r) { return food::RecordKey(id, r); }
std::string IngredientNameOf(const std::uint8_t* r) { return KeyOfFile(food::IngredientKeyFile, r); }
std::string ComboOf(const std::uint8_t* r) { return KeyOfFile(food::SupplierSectionKeyFile, r); }
std::string RecipeNameOf(const std::uint8_t* r) { return KeyOfFile(food::RecipeKeyFile, r); }
std::string MealNameOf(const std::uint8_t* r) { return KeyOfFile(food::MealKeyFile, r); }
std::string PlanNameOf(const std::uint8_t* r) { return KeyOfFile(food::PlanKeyFile, r); }
std::string ReminderKeyOf(const std::uint8_t* r) { return KeyOfFile(food::ReminderKeyFile, r); }

// The bytes must be a whole ReminderRecord, as they are read in place through the cast.
std::string ReminderFiledKeyOf(const std::uint8_t* r) {
  return food::PlayedReminderFiledKey(*reinterpret_cast<const food::ReminderRecord*>(r));
}

store::KeyOfRecord KeyFunction(food::FileId id) {
  switch (id) {
    case food::IngredientKeyFile: return IngredientNameOf;
    case food::SupplierSectionKeyFile: return ComboOf;
    case food::RecipeKeyFile: return RecipeNameOf;
    case food::MealKeyFile: return MealNameOf;
    case food::PlanKeyFile: return PlanNameOf;
    case food::ReminderKeyFile: return ReminderKeyOf;
    default: return nullptr;
  }
}

std::string Host(food::FileId id) { return platform::HostPath(food::FilePath(id)); }

}  // namespace

void CheckEveryFoodFile() {
  std::vector<store::CheckProblem> problems;
  for (int i = 0; i < food::FileCount; ++i) {
    const auto id = static_cast<food::FileId>(i);
    if (!FoodFileExists(id)) continue;
    const food::FileDescription& d = food::FileTable[id];
    if (!d.IsKeyFile) {
      store::CheckDataFile(Host(id), d.RecordSize, problems);
      continue;
    }
    store::KeyFileCheck check;
    check.KeyPath = Host(id);
    check.KeyLength = d.KeyLength;
    check.AllowDuplicates = d.AllowDuplicates;
    // Without its data file a key file is checked on its own; these fields then keep their
    // defaults.
    if (FoodFileExists(d.DataFile)) {
      check.DataPath = Host(d.DataFile);
      check.DataRecordSize = food::FileTable[d.DataFile].RecordSize;
      check.KeyOf = KeyFunction(id);
      if (id == food::ReminderKeyFile) check.FiledKeyOf = ReminderFiledKeyOf;
      check.EveryRecordKeyed = true;
      check.NamedRecords = d.Key == food::KeyKind::Name;
    }
    store::CheckKeyFile(check, problems);
  }
  // ADD_FAILURE does not stop the test, so one run shows every problem found.
  for (const auto& p : problems) ADD_FAILURE() << store::DescribeProblem(p);
}


bool FoodFileExists(food::FileId id) { return platform::FileExists(food::FilePath(id)); }

// Returns the entries in key order, or an empty list if the file cannot be opened.
std::vector<KeyFileEntry> KeyFileEntries(const std::string& path, int keyLength, bool allowDuplicates) {
  std::vector<KeyFileEntry> out;
  store::KeyFile key;
  if (!store::OpenKeyFile(key, path, keyLength, allowDuplicates)) return out;
  store::ResetKeyPosition(key);
  for (;;) {
    KeyFileEntry e;
    if (!store::NextEntry(key, e.Record, e.Key)) break;
    out.push_back(e);
  }
  store::CloseKeyFile(key);
  return out;
}
