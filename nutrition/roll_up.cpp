#include "nutrition/roll_up.h"

#include <cstring>
#include <string>

#include "food/file_set.h"
#include "measures/conversion.h"
#include "nutrition/nutrition_display.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "ui/field.h"
#include "ui/screen.h"

namespace nutrition {

using measures::LineKind;

RollUpState RollUp{};

void RollUpState::Reset() {
  Count = 0;
  TopName.clear();
  StoppedByCount = false;
}

RefigureBatchState RefigureBatch{};

void RefigureBatchState::Reset() {
  // Their memory is given back: a batch over full files holds some 20 MB.
  Active = false;
  RecipeRollUps = {};
  Ingredients = {};
  for (std::vector<Stored>& stored : StoredFigures) stored = {};
}

void StartRefigureBatch() {
  RefigureBatch.Reset();
  RefigureBatch.Active = true;
}

void EndRefigureBatch() { RefigureBatch.Reset(); }

namespace {

// The batch's entry of record `ref` in a table by record number, the table
// grown to hold it; null when no batch is on.
template <typename Entry>
Entry* BatchEntry(std::vector<Entry>& table, int ref) {
  if (!RefigureBatch.Active || ref <= 0) return nullptr;
  const std::size_t at = static_cast<std::size_t>(ref);
  if (at >= table.size()) table.resize(at + 1, Entry{});
  return &table[at];
}

// The batch's table for records of the recipe or meal file; null for
// another file.
std::vector<RefigureBatchState::Stored>* StoredTable(food::FileKind file) {
  if (file == food::FileKind::Recipe) return &RefigureBatch.StoredFigures[0];
  if (file == food::FileKind::Meal) return &RefigureBatch.StoredFigures[1];
  return nullptr;
}

}  // namespace

int RollUpsOfRefigured(int ref) {
  if (!RefigureBatch.Active || ref <= 0 || static_cast<std::size_t>(ref) >= RefigureBatch.RecipeRollUps.size())
    return 0;
  return RefigureBatch.RecipeRollUps[static_cast<std::size_t>(ref)];
}

void NoteRefiguredWhole(int ref, int rollUps) {
  std::uint8_t* done = BatchEntry(RefigureBatch.RecipeRollUps, ref);
  if (done == nullptr) return;
  // A record written from a refigure that failed (a sub-recipe the count
  // cut short, say) no longer stands as refigured whole.
  *done = static_cast<std::uint8_t>(rollUps < 0 || rollUps > MaxRecipeRollUps ? 0 : rollUps);
}

void NoteStoredFigures(food::FileKind file, int ref, const food::RecipeRecord& record) {
  std::vector<RefigureBatchState::Stored>* table = StoredTable(file);
  RefigureBatchState::Stored* stored = table != nullptr ? BatchEntry(*table, ref) : nullptr;
  if (stored != nullptr) *stored = {true, StoredTotals(record), CountedServings(record)};
}

bool StoredFiguresOf(food::FileKind file, int ref, NutrientTotals& totals, float& servings) {
  const std::vector<RefigureBatchState::Stored>* table = StoredTable(file);
  if (!RefigureBatch.Active || table == nullptr || ref <= 0 || static_cast<std::size_t>(ref) >= table->size())
    return false;
  const RefigureBatchState::Stored& stored = (*table)[static_cast<std::size_t>(ref)];
  if (!stored.Kept) return false;
  totals = stored.Totals;
  servings = stored.Servings;
  return true;
}

NutrientTotals IngredientFigures(int ref, const food::IngredientRecord& ingredient) {
  RefigureBatchState::Figures* kept = BatchEntry(RefigureBatch.Ingredients, ref);
  if (kept != nullptr && kept->Kept) return kept->Totals;
  ConvertedIngredient converted;
  IngredientToTotals(ingredient, converted);
  const NutrientTotals figures = converted.Totals;
  if (kept != nullptr) *kept = {true, figures};
  return figures;
}

void StartRollUp(const food::RecipeRecord& record) {
  RollUp.Reset();
  RollUp.TopName = record.Name.view();
}

NutrientTotals StoredTotals(const food::RecipeRecord& record) {
  NutrientTotals t;
  std::memcpy(&t, record.Totals, sizeof t);
  return t;
}

void StoreTotals(food::RecipeRecord& record, const NutrientTotals& totals) {
  std::memcpy(record.Totals, &totals, sizeof totals);
}

int FindFoodRecord(food::FileKind file, const std::string& name) {
  const food::KindFiles files = food::FilesOf(file);
  if (!files.Known() || files.Data >= food::FoodFileCount) return 0;
  if (!food::FileOpen[files.NameKey] || !food::FileOpen[files.Data]) return 0;
  std::string key = name;
  int ref = 0;
  return store::LookUpKey(*food::KeyFileOf(files.NameKey), ref, key) ? ref : 0;
}

void ReadMealAsRecipe(int ref, food::RecipeRecord& record) {
  food::MealRecord meal;
  store::ReadRecord(food::MealData, ref, &meal);
  MealAsRecipe(meal, record);
}

void ReadAsRecipe(food::FileKind file, int ref, food::RecipeRecord& record) {
  if (file == food::FileKind::Meal)
    ReadMealAsRecipe(ref, record);
  else
    store::ReadRecord(food::RecipeData, ref, &record);
}

void MealAsRecipe(const food::MealRecord& meal, food::RecipeRecord& record) {
  food::ZeroRecord(record);
  // The meal's head is copied byte for byte over the start of the recipe, so both record layouts
  // must agree for the first MealHeadSize bytes.
  std::memcpy(&record, &meal, food::MealHeadSize);
  std::memcpy(&record.Directions[0], &meal.Comment, sizeof meal.Comment);
}

namespace {

// StoredTotals and StoreTotals copy raw bytes between the two, so a size difference would overrun
// a block or leave slots stale.
static_assert(sizeof(NutrientTotals) == sizeof(food::RecipeRecord::Totals));

using food::FileKind;

int FindIngredient(const std::string& name) { return FindFoodRecord(FileKind::Ingredient, name); }
int FindRecipe(const std::string& name) { return FindFoodRecord(FileKind::Recipe, name); }
int FindMeal(const std::string& name) { return FindFoodRecord(FileKind::Meal, name); }

float Cost(const food::RecipeRecord& record) {
  float cost = 0;
  std::memcpy(&cost, &record.Totals[0], sizeof cost);
  return cost;
}

// The conversion value of an ingredient line (measures::LineFactor), its
// stored text kept in step; 0 when none can be had.  Sets changed when the
// line's text changed.
double LineFactor(food::RecipeRecord& record, int i, const food::IngredientRecord& ingredient, bool& changed) {
  return measures::LineFactor(ingredient, record.Measures[i].view(), record.ConversionTexts[i], changed);
}

}  // namespace

float CountedServings(const food::RecipeRecord& record) {
  const float s = ui::NumberValue(record.Servings.view());
  return s == 0 ? 1 : s;
}

float LineServings(std::string_view quantity, const food::RecipeRecord& named) {
  const float q = ui::NumberValue(quantity);
  return q == 0 ? CountedServings(named) : q;
}

void AddSubRecipe(food::RecipeRecord& record, int line, float quantity, float servings,
                  food::FileKind file, int& error) {
  const std::string name = record.ItemNames[line - 1].str();
  // A meal is not in the recipe file, so a recipe of the meal's name is
  // another record and no loop.
  if (file == FileKind::Recipe && ui::UpperCase(name) == ui::UpperCase(RollUp.TopName.view())) {
    error = rollup::CallsItself;
    return;
  }
  const int ref = FindRecipe(name);
  if (ref == 0) {
    error = rollup::NotInRecipeFile;
    return;
  }
  // In a refigure batch: a sub-recipe refigured whole before stands as
  // refigured again it would be, its sub-recipes too (each written back
  // then), as long as the roll-ups it takes stay within the count; and what
  // the batch wrote of it is kept, so it needs no read.
  const int known = file == FileKind::Recipe ? RollUpsOfRefigured(ref) : 0;
  const bool stands = file == FileKind::Recipe ? known != 0 && RollUp.Count + known <= MaxRecipeRollUps : true;
  NutrientTotals figures;
  float subServings = 0;
  if (stands && StoredFiguresOf(FileKind::Recipe, ref, figures, subServings)) {
    if (file == FileKind::Recipe) {
      RollUp.Count += known;
      RollUp.StoppedByCount = false;
    }
  } else {
    food::RecipeRecord sub;
    store::ReadRecord(food::RecipeData, ref, &sub);
    if (file == FileKind::Recipe) {
      const int before = RollUp.Count;
      int subError = 0;
      RollUp.StoppedByCount = false;
      // The sub-recipe's changes are stored here, with the sub-recipe.
      RollUpRecipe(sub, subError, FileKind::Recipe);
      // A sub-recipe the count refused was not figured at all: this line
      // says so (-5); one that was figured and failed is -3, whatever its
      // reason.
      if (subError == rollup::TooManyRecipes && RollUp.StoppedByCount)
        error = rollup::TooManyRecipes;
      else if (subError < 0)
        error = rollup::SubRecipeFailed;
      const bool whole = subError == 0 && !RollUp.StoppedByCount;
      RollUp.StoppedByCount = false;
      // Written back either way, so that its stored figures (or its marker)
      // are current for the meals that use it.
      store::WriteRecord(food::RecipeData, ref, &sub);
      NoteStoredFigures(FileKind::Recipe, ref, sub);
      NoteRefiguredWhole(ref, whole ? RollUp.Count - before : 0);
    }
    figures = StoredTotals(sub);
    subServings = CountedServings(sub);
  }
  // A meal takes the sub-recipe's stored figures, which may be a marker.
  if (file != FileKind::Recipe && figures.Basic[slot::Cost] < 0) error = rollup::SubRecipeFailed;
  if (quantity == 0) quantity = subServings;
  if (error != 0) return;
  NutrientTotals totals = StoredTotals(record);
  AddScaled(totals, figures, "", quantity / servings);
  StoreTotals(record, totals);
}

bool RollUpRecipe(food::RecipeRecord& record, int& error, food::FileKind file) {
  error = 0;
  bool changed = false;
  const float oldCost = Cost(record);
  const std::string name = record.Name.str();
  if (file == FileKind::Recipe) {
    ui::ShowMessage("Updating " + name + " with latest cost and nutrition", "", 0);
    ++RollUp.Count;
    if (RollUp.Count > MaxRecipeRollUps) {
      error = rollup::TooManyRecipes;
      RollUp.StoppedByCount = true;
      return false;
    }
  }
  StoreTotals(record, NutrientTotals{});
  if (record.Servings.empty()) record.Servings = "1";
  const float s = CountedServings(record);

  int n = 0;
  for (int i = 0; i < food::RecipeLines && error == 0; ++i) {
    if (record.ItemNames[i].empty()) break;
    n = i + 1;
    const float q = ui::NumberValue(record.Quantities[i].view());
    switch (measures::KindOfLine(record.Measures[i].view())) {
      case LineKind::SubRecipe: AddSubRecipe(record, n, q, s, file, error); break;
      case LineKind::Meal: error = rollup::ReferencesMeal; break;
      case LineKind::Comment: break;
      default: {
        if (measures::IsToTasteLine(record.Quantities[i].view(), record.Measures[i].view())) break;
        const int ref = FindIngredient(record.ItemNames[i].str());
        if (ref == 0) {
          error = rollup::NotInIngredientFile;
          break;
        }
        food::IngredientRecord ingredient;
        store::ReadRecord(food::IngredientData, ref, &ingredient);
        const double f = LineFactor(record, i, ingredient, changed);
        if (f == 0) {
          error = rollup::CannotConvert;
          break;
        }
        NutrientTotals totals = StoredTotals(record);
        AddScaled(totals, IngredientFigures(ref, ingredient), "", static_cast<float>(q / (f * s)));
        StoreTotals(record, totals);
        break;
      }
    }
  }

  NutrientTotals totals = StoredTotals(record);
  if (error == 0)
    FigureCalories(totals);
  else
    totals.Basic[slot::Cost] = static_cast<float>(error) - static_cast<float>(n) / 100.0f;
  StoreTotals(record, totals);
  if (Cost(record) != oldCost) changed = true;
  if (file == FileKind::Recipe) ui::ShowMessage(name + " updated with latest cost and nutrition", "", 0);
  return changed;
}

void LineNutrition(const std::string& quantity, const std::string& measurement, const std::string& name,
                   const std::string& conversionText, food::FileKind file) {
  if (name.empty()) {
    ui::ShowMessage("Can't figure nutrition for empty field", "", 10);
    return;
  }
  if (quantity.empty()) {
    ui::ShowMessage("Can't figure nutrition without quantity", "", 10);
    return;
  }
  food::RecipeRecord work;
  food::ZeroRecord(work);
  NutrientTotals totals{};
  std::string shownQuantity = quantity;
  const LineKind kind = measures::KindOfLine(measurement);
  if (kind == LineKind::Comment) {
    ui::ShowMessage("Can't figure nutrition of a COMMENT", "", 10);
    return;
  }
  if (kind == LineKind::SubRecipe || kind == LineKind::Meal) {
    const int ref = kind == LineKind::SubRecipe ? FindRecipe(name) : FindMeal(name);
    if (ref == 0) {
      ui::ShowMessage((kind == LineKind::SubRecipe ? "Recipe " : "Meal ") + name + " not found", "", 10);
      return;
    }
    food::RecipeRecord named;
    ReadAsRecipe(measures::FileOfLine(kind), ref, named);
    const float q = LineServings(quantity, named);
    if (ui::NumberValue(quantity) == 0) shownQuantity = ui::FormatNumber(q, 5);
    if (Cost(named) < 0) {
      // Scaling a marker would make another one: the named record's own
      // failure is reported as such, on the line shown.
      totals.Basic[slot::Cost] = static_cast<float>(rollup::SubRecipeFailed) - 0.01f;
    } else {
      AddScaled(totals, StoredTotals(named), " ", q);
    }
  } else {
    const int ref = FindIngredient(name);
    if (ref == 0) {
      ui::ShowMessage("Ingredient " + name + " not found", "", 10);
      return;
    }
    food::IngredientRecord ingredient;
    store::ReadRecord(food::IngredientData, ref, &ingredient);
    ConvertedIngredient converted;
    IngredientToTotals(ingredient, converted);
    const float q = ui::NumberValue(quantity);
    // The editor's line is not changed by looking.
    platform::ShortString<4> value = platform::MakeShortString<4>(conversionText);
    bool changed = false;
    const double c = measures::LineFactor(ingredient, measurement, value, changed);
    if (c == 0) {
      ui::ShowMessage("Can't figure nutrition, error converting " + measurement, "", 10);
      return;
    }
    AddScaled(totals, converted.Totals, "", static_cast<float>(q / c));
  }
  work.Quantities[0] = shownQuantity;
  work.Measures[0] = measurement;
  work.ItemNames[0] = name;
  if (totals.Basic[slot::Cost] >= 0) FigureCalories(totals);
  StoreTotals(work, totals);
  NutritionScreen(work, file, NutritionOf::OneLine);
}

}  // namespace nutrition
