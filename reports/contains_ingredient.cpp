#include "reports/contains_ingredient.h"

#include <string>

#include "food/file_set.h"
#include "measures/conversion.h"
#include "nutrition/roll_up.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "ui/screen.h"

namespace reports {

using measures::LineKind;

namespace {

bool RecordContains(const std::string& text, const food::RecipeRecord& record, const std::string& ownerName) {
  return ContainsIngredient(text, record.Measures, record.ItemNames, food::RecipeLines, ownerName);
}

void PutBackOn(const std::string& ownerName) {
  if (!food::FileOpen[food::RecipeKeyFile]) return;
  std::string key = ownerName;
  int ref = 0;
  (void)store::ExactSearch(food::RecipeNameKey, ref, key);  // the position only
}

}  // namespace

bool ContainsIngredient(const std::string& text, const platform::ShortString<3>* measures,
                        const platform::ShortString<20>* names, int count, const std::string& ownerName) {
  for (int i = 0; i < count && !names[i].empty(); ++i) {
    const std::string name = names[i].str();
    switch (measures::KindOfLine(measures[i].view())) {
      case LineKind::SubRecipe: {
        if (++nutrition::RollUp.Count >= nutrition::MaxRecipeRollUps + 1) break;
        const int ref = nutrition::FindFoodRecord(food::FileKind::Recipe, name);
        bool found = false;
        if (ref != 0) {
          food::RecipeRecord sub;
          store::ReadRecord(food::RecipeData, ref, &sub);
          found = RecordContains(text, sub, ownerName);
        }
        PutBackOn(ownerName);
        if (found) return true;
        break;
      }
      case LineKind::Meal: {
        const int ref = nutrition::FindFoodRecord(food::FileKind::Meal, name);
        if (ref == 0) break;
        food::RecipeRecord meal;
        nutrition::ReadMealAsRecipe(ref, meal);
        nutrition::RollUp.Count = 0;
        if (RecordContains(text, meal, ownerName)) return true;
        break;
      }
      case LineKind::Comment: break;
      default: {
        // The ingredient found has this name (or the part before the comment
        // character), so a name without the text needs no look-up.
        if (ui::UpperCase(name).find(text) == std::string::npos) break;
        const int ref = nutrition::FindFoodRecord(food::FileKind::Ingredient, name);
        if (ref == 0) break;
        food::IngredientRecord ingredient;
        store::ReadRecord(food::IngredientData, ref, &ingredient);
        if (ui::UpperCase(ingredient.Name.view()).find(text) != std::string::npos) return true;
        break;
      }
    }
  }
  return false;
}

bool RecipeContainsIngredient(const std::string& text, const food::RecipeRecord& record) {
  nutrition::RollUp.Count = 0;
  return RecordContains(text, record, record.Name.str());
}

}  // namespace reports
