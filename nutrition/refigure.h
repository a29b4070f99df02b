// Stored figures brought up to date: one recipe, meal or plan refigured and
// written back (the step the bulk update repeats over whole files), and the
// records whose figures are made of an ingredient, found and refigured when
// the ingredient changed.
//
// The records that use an ingredient are found in one pass over each file
// that reads every record but refigures none: recipes naming it on an
// ingredient line, then every recipe that names one of those as a
// sub-recipe (at any depth), meals naming it or one of those recipes, and
// plans naming it or one of those recipes or meals.  A "to taste" line does
// not use its ingredient.  The food files must be open (a file that is not
// is skipped).
#pragma once

#include <string>
#include <vector>

#include "food/file_table.h"
#include "food/records.h"

namespace nutrition {

// Refigures `record`, read from record `ref` of the recipe file or (in
// recipe form) the meal file, from the top, and writes it back; a recipe's
// sub-recipes are refigured and stored with it.  Within a refigure batch
// (roll_up.h) a recipe refigured whole already stands as it is stored.
void RefigureRecipe(food::FileKind file, int ref, food::RecipeRecord& record);
// The same for plan `ref` (its items as their records stand).
void RefigurePlan(int ref, food::PlanRecord& plan);

// The records to refigure, by record number, in the order of their files.
struct FigureUsers {
  std::vector<int> Recipes, Meals, Plans;
  long Count() const;
};
// The records whose figures use an ingredient of one of these names (letter
// case ignored, as the key files compare names).
FigureUsers FindUsers(const std::vector<std::string>& ingredientNames);

// Whether RefigureUsers shows its progress (the bulk update's labels on the
// processing frame) and lets Esc stop it.
enum class RefigureProgress { Quiet, Shown };
struct Refigured {
  long Records = 0;       // refigured and written back
  bool Stopped = false;   // Esc stopped it before the last
};
// Refigures the users, the recipes first, then the meals (which take the
// recipes' new figures), then the plans; the files written are reopened, so
// that the figures are on disk.
Refigured RefigureUsers(const FigureUsers& users, RefigureProgress progress);

// True when the ingredient's figures as a recipe uses them are the same in
// both records: its name, measurement, equivalents, cost and nutrients
// (the stock, the quantity to buy and the texts about it do not count).
bool SameFigures(const food::IngredientRecord& a, const food::IngredientRecord& b);

}  // namespace nutrition
