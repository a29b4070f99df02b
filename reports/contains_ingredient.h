// Whether a recipe, meal or plan uses an ingredient, looking through its
// sub-recipes and meals as well.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "food/records.h"
#include "platform/short_string.h"

namespace reports {

// A search over a whole file (a query, a listing of the recipes holding an
// ingredient) changes no record, so what a sub-recipe holds is the same each
// time it is met: the answers are kept, by text and recipe record number,
// while a ContainsMemo scope is open.  An answer is used only where the
// sub-recipe lines it took still fit the count, so the results are those
// of looking again.
struct ContainsMemoState {
  struct Answer {
    std::uint8_t Known;  // 0: not looked at yet
    std::uint8_t Found;
    std::uint8_t Taken;  // sub-recipe lines counted while looking
  };
  bool Active;
  std::vector<std::pair<std::string, std::vector<Answer>>> Texts;
  long MealsMet;  // meal lines met (each starts the count again)
  void Reset();
};
extern ContainsMemoState ContainsMemo;

struct ScopedContainsMemo {
  ScopedContainsMemo();
  ~ScopedContainsMemo();
  ScopedContainsMemo(const ScopedContainsMemo&) = delete;
  ScopedContainsMemo& operator=(const ScopedContainsMemo&) = delete;
};

// True when one of the lines (up to the first empty name, `count` at most)
// names an ingredient of the ingredient file whose upper-cased name holds
// `text`, directly or inside a sub-recipe or meal it names.  Sub-recipes
// count against the roll-up count (at most ten); a meal starts the count
// again.  After each sub-recipe the recipe key file is put back on
// ownerName, so that a walk of that file can go on.
bool ContainsIngredient(const std::string& text, const platform::ShortString<3>* measures,
                        const platform::ShortString<20>* names, int count, const std::string& ownerName);

// The same for a recipe or meal in recipe form, from a fresh count.
bool RecipeContainsIngredient(const std::string& text, const food::RecipeRecord& record);

}  // namespace reports
