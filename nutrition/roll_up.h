// The roll-up of nutrition and cost: a recipe's or meal's stored figures per
// serving worked out again from its lines, through the ingredient file and,
// for sub-recipe lines, the recipe file; and the nutrition of one line.
//
// A roll-up that fails does not say so at once: it stores the error marker
// in the cost (error code - line / 100; see ErrorCode and ErrorLine), and
// the nutrition display explains it.  The figures of the lines before the
// failing one stay in the other slots.
//
// Callers start a roll-up with StartRollUp, then call RollUpRecipe with the
// record's file: a recipe refigures every sub-recipe too and writes it back
// into the recipe file; a meal uses the figures the sub-recipes have stored.
// The food files must be open.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "food/file_table.h"
#include "food/records.h"
#include "nutrition/nutrient_block.h"
#include "platform/short_string.h"

namespace nutrition {

// Error codes of a roll-up (the marker in the cost is code - line / 100).
namespace rollup {
constexpr int NotInIngredientFile = -1;
constexpr int NotInRecipeFile = -2;
constexpr int SubRecipeFailed = -3;
constexpr int CallsItself = -4;
constexpr int TooManyRecipes = -5;
constexpr int CannotConvert = -6;
constexpr int ReferencesMeal = -7;
constexpr int PlanItemFailed = -10;  // the plan roll-up's own code
}  // namespace rollup

// At most this many recipe roll-ups (the top recipe counted) from one
// top-level call; the printout of sub-recipes counts its recipes the same way.
constexpr int MaxRecipeRollUps = 10;

// The state of the roll-up in progress, from the top-level call to its end.
struct RollUpState {
  int Count;                          // recipe roll-ups started so far
  platform::ShortString<20> TopName;  // the recipe at the top
  bool StoppedByCount;                // the last recipe roll-up was refused
  void Reset();
};
extern RollUpState RollUp;

// A batch of refigures: the bulk update's passes, the refigure of the users
// of a changed ingredient.  Within a batch nothing but its refigures writes
// the food files, so what a refigure works out from the ingredient and
// recipe files is the same each time: a recipe refigured whole (without an
// error) once in the batch is, as stored, what refigured again it would be,
// and an ingredient's figures read from its texts stay as they were read.
// A batch keeps both, so that a sub-recipe used by many recipes is worked
// out once and each ingredient's texts are read once; outside a batch every
// roll-up works everything out afresh.
struct RefigureBatchState {
  bool Active;
  // By recipe record number: the recipe roll-ups (it and its sub-recipes)
  // its refigure took, when it was refigured whole; 0 = not yet.
  std::vector<std::uint8_t> RecipeRollUps;
  // By ingredient record number: its figures, once read.
  struct Figures {
    bool Kept;
    NutrientTotals Totals;
  };
  std::vector<Figures> Ingredients;
  // By record number of the recipe file and of the meal file: the stored
  // figures and counted servings of each record the batch wrote.
  struct Stored {
    bool Kept;
    NutrientTotals Totals;
    float Servings;
  };
  std::vector<Stored> StoredFigures[2];
  void Reset();
};
extern RefigureBatchState RefigureBatch;

// Starts and ends a batch (ScopedRefigureBatch does both).
void StartRefigureBatch();
void EndRefigureBatch();
struct ScopedRefigureBatch {
  ScopedRefigureBatch() { StartRefigureBatch(); }
  ~ScopedRefigureBatch() { EndRefigureBatch(); }
  ScopedRefigureBatch(const ScopedRefigureBatch&) = delete;
  ScopedRefigureBatch& operator=(const ScopedRefigureBatch&) = delete;
};

// The figures of ingredient record `ref`, read as `ingredient` (its
// IngredientToTotals), from the batch's store when a batch is on.
NutrientTotals IngredientFigures(int ref, const food::IngredientRecord& ingredient);

// Within a batch: a recipe or meal record the batch wrote (`record`, as
// written, at `ref` of its file) noted, and the figures of one it wrote
// looked up (false when it wrote none there, or no batch is on).
void NoteStoredFigures(food::FileKind file, int ref, const food::RecipeRecord& record);
bool StoredFiguresOf(food::FileKind file, int ref, NutrientTotals& totals, float& servings);

// Within a batch: the roll-ups the refigure of recipe `ref` took when it
// was refigured whole in this batch (it stands as stored), 0 when it was
// not; and the note, after the record was written, of the roll-ups it
// took when it was refigured whole, 0 when it was not (it then stands as
// refigured whole no more).
int RollUpsOfRefigured(int ref);
void NoteRefiguredWhole(int ref, int rollUps);

// Servings of a recipe or meal as every figure counts them (the roll-up,
// the printout, the plans and the shopping list): the value of its servings
// text, 1 when that is empty or reads as 0.
float CountedServings(const food::RecipeRecord& record);
// The servings a sub-recipe or meal line stands for: its quantity, or all
// the servings of the record it names when the quantity is empty or 0.
float LineServings(std::string_view quantity, const food::RecipeRecord& named);

// The top-level start: the count back to 0 and the record as the top.
void StartRollUp(const food::RecipeRecord& record);

// Refigures the record's figures per serving from its lines (see above);
// error is 0 or the code the cost now carries.  True when the record
// changed: its cost, or the conversion value of a line (a sub-recipe's
// changes are stored with the sub-recipe).
bool RollUpRecipe(food::RecipeRecord& record, int& error, food::FileKind file);

// Adds the sub-recipe named on line `line` (1 to 20) of a record in roll-up:
// quantity servings of it (0 = all of them) spread over the record's
// `servings`.  Sets error when it cannot.
void AddSubRecipe(food::RecipeRecord& record, int line, float quantity, float servings,
                  food::FileKind file, int& error);

// The nutrition of one line of the recipe, meal or plan editor (file),
// shown at once in the nutrition window; a line that cannot be figured gets
// its message instead.
void LineNutrition(const std::string& quantity, const std::string& measurement, const std::string& name,
                   const std::string& conversionText, food::FileKind file);

// The record number of the record of that name (an exact key, without
// regard to letter case) in the ingredient, recipe, meal or plan file; 0
// when it is not there or its files are not open.
int FindFoodRecord(food::FileKind file, const std::string& name);

// A meal in recipe form: its comment in the first direction line, the other
// direction lines empty.
void MealAsRecipe(const food::MealRecord& meal, food::RecipeRecord& record);
// Reads meal `ref` of MEAL.DAT into recipe form.
void ReadMealAsRecipe(int ref, food::RecipeRecord& record);
// Reads record `ref` of the recipe file, or of the meal file in recipe form.
void ReadAsRecipe(food::FileKind file, int ref, food::RecipeRecord& record);

// The stored figures of a record, copied out of (and into) its packed block.
NutrientTotals StoredTotals(const food::RecipeRecord& record);
void StoreTotals(food::RecipeRecord& record, const NutrientTotals& totals);

}  // namespace nutrition
