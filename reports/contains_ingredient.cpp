#include "reports/contains_ingredient.h"

#include <string>
#include <string_view>
#include <utility>

#include "food/file_set.h"
#include "measures/conversion.h"
#include "nutrition/roll_up.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "ui/screen.h"

namespace reports {

using measures::LineKind;

ContainsMemoState ContainsMemo{};

void ContainsMemoState::Reset() {
  Active = false;
  Texts = {};
  MealsMet = 0;
}

ScopedContainsMemo::ScopedContainsMemo() {
  ContainsMemo.Reset();
  ContainsMemo.Active = true;
}

ScopedContainsMemo::~ScopedContainsMemo() { ContainsMemo.Reset(); }

namespace {

// The kept answer for recipe `ref` and the text (made when missing), or
// null when no memo is open.
ContainsMemoState::Answer* AnswerOf(const std::string& text, int ref) {
  if (!ContainsMemo.Active || ref <= 0) return nullptr;
  std::vector<ContainsMemoState::Answer>* answers = nullptr;
  for (auto& [t, a] : ContainsMemo.Texts)
    if (t == text) answers = &a;
  if (answers == nullptr)
    answers = &ContainsMemo.Texts.emplace_back(text, std::vector<ContainsMemoState::Answer>{}).second;
  if (static_cast<std::size_t>(ref) >= answers->size())
    answers->resize(static_cast<std::size_t>(ref) + 1, {0, 0, 0});
  return &(*answers)[static_cast<std::size_t>(ref)];
}

// Whether `name` upper-cased holds `text`, as UpperCase(name).find(text)
// finds it, without making the copy.
bool HoldsUpper(std::string_view name, const std::string& text) {
  if (text.empty()) return true;
  if (text.size() > name.size()) return false;
  for (std::size_t at = 0; at + text.size() <= name.size(); ++at) {
    std::size_t i = 0;
    while (i < text.size() && ui::UpperCase(name[at + i]) == text[i]) ++i;
    if (i == text.size()) return true;
  }
  return false;
}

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
        ContainsMemoState::Answer* kept = AnswerOf(text, ref);
        if (kept != nullptr && kept->Known != 0 &&
            nutrition::RollUp.Count + kept->Taken <= nutrition::MaxRecipeRollUps) {
          nutrition::RollUp.Count += kept->Taken;
          found = kept->Found != 0;
        } else if (ref != 0) {
          const int before = nutrition::RollUp.Count;
          const long meals = ContainsMemo.MealsMet;
          food::RecipeRecord sub;
          store::ReadRecord(food::RecipeData, ref, &sub);
          found = RecordContains(text, sub, ownerName);
          // Kept only when the count stopped nothing (and no meal started
          // it again): looking again from any count it fits gives this.
          // The answer may have moved: the search added texts or records.
          kept = AnswerOf(text, ref);
          if (kept != nullptr && nutrition::RollUp.Count <= nutrition::MaxRecipeRollUps &&
              ContainsMemo.MealsMet == meals)
            *kept = {1, static_cast<std::uint8_t>(found), static_cast<std::uint8_t>(nutrition::RollUp.Count - before)};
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
        ++ContainsMemo.MealsMet;
        nutrition::RollUp.Count = 0;
        if (RecordContains(text, meal, ownerName)) return true;
        break;
      }
      case LineKind::Comment: break;
      default: {
        // The ingredient found has this name (or the part before the comment
        // character), so a name without the text needs no look-up.
        if (!HoldsUpper(names[i].view(), text)) break;
        const int ref = nutrition::FindFoodRecord(food::FileKind::Ingredient, name);
        if (ref == 0) break;
        food::IngredientRecord ingredient;
        store::ReadRecord(food::IngredientData, ref, &ingredient);
        if (HoldsUpper(ingredient.Name.view(), text)) return true;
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
