// The globals of the food files by their table entry, and creating or
// opening one of them as the file set does (its open flag set), for tests
// and benchmarks that build small databases with the store's own calls.
#pragma once

#include <string>

#include "food/file_set.h"
#include "food/file_table.h"
#include "store/data_file.h"
#include "store/key_file.h"

namespace testsupport {

inline store::DataFile* FoodDataFile(food::FileId id) {
  switch (id) {
    case food::IngredientDataFile: return &food::IngredientData;
    case food::RecipeDataFile: return &food::RecipeData;
    case food::MealDataFile: return &food::MealData;
    case food::PlanDataFile: return &food::PlanData;
    default: return nullptr;
  }
}

inline store::KeyFile* FoodKeyFile(food::FileId id) {
  switch (id) {
    case food::IngredientKeyFile: return &food::IngredientNameKey;
    case food::SupplierSectionKeyFile: return &food::IngredientComboKey;
    case food::RecipeKeyFile: return &food::RecipeNameKey;
    case food::MealKeyFile: return &food::MealNameKey;
    case food::PlanKeyFile: return &food::PlanNameKey;
    default: return nullptr;
  }
}

// Creates (create = true) or opens the food file at its usual path; true
// when that worked, and then its open flag is set.
inline bool PrepareFoodFile(food::FileId id, bool create) {
  const food::FileDescription& f = food::FileTable[id];
  bool open = false;
  if (store::DataFile* d = FoodDataFile(id)) {
    open = create ? store::CreateDataFile(*d, food::FilePath(id), f.RecordSize)
                  : store::OpenDataFile(*d, food::FilePath(id), f.RecordSize);
  } else if (store::KeyFile* k = FoodKeyFile(id)) {
    open = create ? store::CreateKeyFile(*k, food::FilePath(id), f.KeyLength, f.AllowDuplicates)
                  : store::OpenKeyFile(*k, food::FilePath(id), f.KeyLength, f.AllowDuplicates);
  }
  if (!open) return false;
  food::FileOpen[id] = true;
  return true;
}

// Adds a record to a data file and its name to the name key file, as the
// editors add records; returns the record number.
template <typename Record>
int StoreNamedRecord(store::DataFile& data, store::KeyFile& nameKey, const Record& record) {
  int n = 0;
  store::StoreNewRecord(data, n, &record);
  std::string key = record.Name.str();
  store::InsertKey(nameKey, n, key);
  return n;
}

}  // namespace testsupport
