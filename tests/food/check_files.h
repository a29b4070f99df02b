// The store's integrity checker over every file of the food table that
// exists (ingredient files under IngredientPath), each key file against its
// data file; every problem found is a test failure.
#pragma once

#include <string>
#include <vector>

#include "food/file_table.h"

void CheckEveryFoodFile();
// Whether a file of the table exists where the program looks for it.
bool FoodFileExists(food::FileId id);

// The entries of a key file in key order (empty when it does not open).
struct KeyFileEntry {
  std::string Key;
  int Record;
};
std::vector<KeyFileEntry> KeyFileEntries(const std::string& path, int keyLength,
                                         bool allowDuplicates = false);
