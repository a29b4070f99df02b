// The store's integrity checker over every file of the food table that
// exists (ingredient files under IngredientPath), each key file against its
// data file; every problem found is a test failure.
#pragma once

#include "food/file_table.h"

void CheckEveryFoodFile();
// Whether a file of the table exists where the program looks for it.
bool FoodFileExists(food::FileId id);
