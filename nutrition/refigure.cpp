#include "nutrition/refigure.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "food/file_set.h"
#include "measures/conversion.h"
#include "nutrition/nutrient_block.h"
#include "nutrition/plan_roll_up.h"
#include "nutrition/roll_up.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "ui/screen.h"

namespace nutrition {

using food::FileKind;
using measures::LineKind;

void RefigureRecipe(FileKind file, int ref, food::RecipeRecord& record) {
  // Refigured whole already in this batch (as a sub-recipe): it stands so.
  if (file == FileKind::Recipe && RollUpsOfRefigured(ref) != 0) return;
  StartRollUp(record);
  int error = 0;
  RollUpRecipe(record, error, file);
  store::WriteRecord(*food::GlobalsOf(file).Data, ref, &record);
  NoteStoredFigures(file, ref, record);
  if (file == FileKind::Recipe) NoteRefiguredWhole(ref, error == 0 ? RollUp.Count : 0);
}

void RefigurePlan(int ref, food::PlanRecord& plan) {
  RollUp.Count = 0;
  PlanRollUp(plan, 1, PlanPrintout::None);
  store::WriteRecord(food::PlanData, ref, &plan);
}

long FigureUsers::Count() const {
  return static_cast<long>(Recipes.size() + Meals.size() + Plans.size());
}

namespace {

// A name as its key file finds it: cut at the comment character of the
// look-ups, a to z in upper case (store::CompareKeys).
std::string NameKey(std::string_view name) {
  std::string key(name);
  store::CutAtComment(key);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
  return key;
}

using Names = std::unordered_set<std::string>;

bool Named(const Names& names, std::string_view name) { return names.count(NameKey(name)) != 0; }

// Whether line i of a recipe, meal or plan uses one of the ingredients, or
// names one of the recipes or meals, whose figures changed.
template <typename Record>
bool LineUses(const Record& r, int i, const Names& ingredients, const Names& recipes, const Names& meals) {
  switch (measures::KindOfLine(r.Measures[i].view())) {
    case LineKind::SubRecipe: return Named(recipes, r.ItemNames[i].view());
    case LineKind::Meal: return Named(meals, r.ItemNames[i].view());
    case LineKind::Comment: return false;
    default:
      return !measures::IsToTasteLine(r.Quantities[i].view(), r.Measures[i].view()) &&
             Named(ingredients, r.ItemNames[i].view());
  }
}

bool Open(FileKind kind) {
  const food::KindFiles files = food::FilesOf(kind);
  return food::FileOpen[files.Data] && food::FileOpen[files.NameKey];
}

// Calls visit (record number, record) for every live record of the file.
template <typename Record, typename Visit>
void EveryRecord(store::DataFile& data, Visit visit) {
  Record r;
  const int slots = store::RecordSlots(data);
  for (int n = 1; n < slots; ++n) {
    store::ReadRecord(data, n, &r);
    if (r.Status == 0) visit(n, r);
  }
}

}  // namespace

FigureUsers FindUsers(const std::vector<std::string>& ingredientNames) {
  FigureUsers users;
  Names ingredients;
  for (const std::string& name : ingredientNames)
    if (!name.empty()) ingredients.insert(NameKey(name));
  Names recipes, meals;
  if (ingredients.empty()) return users;

  if (Open(FileKind::Recipe)) {
    // Every recipe once: those that use an ingredient directly, and for the
    // others the sub-recipes they name, so that the users through
    // sub-recipes follow without reading the file again.
    struct Recipe {
      int Ref;
      std::string Name;
      std::vector<std::string> SubRecipes;
    };
    std::vector<bool> uses;
    std::unordered_map<std::string, std::vector<std::size_t>> namedBy;  // sub-recipe -> recipes naming it
    std::vector<std::size_t> found;  // indexes of the users found so far
    std::vector<Recipe> all;
    EveryRecord<food::RecipeRecord>(food::RecipeData, [&](int n, const food::RecipeRecord& r) {
      Recipe recipe{n, NameKey(r.Name.view()), {}};
      bool direct = false;
      for (int i = 0; i < food::RecipeLines && !r.ItemNames[i].empty(); ++i) {
        if (measures::KindOfLine(r.Measures[i].view()) == LineKind::SubRecipe)
          recipe.SubRecipes.push_back(NameKey(r.ItemNames[i].view()));
        else if (LineUses(r, i, ingredients, recipes, meals))
          direct = true;
      }
      for (const std::string& sub : recipe.SubRecipes) namedBy[sub].push_back(all.size());
      uses.push_back(direct);
      if (direct) found.push_back(all.size());
      all.push_back(std::move(recipe));
    });
    // Up through the recipes that name a user as a sub-recipe.
    for (std::size_t k = 0; k < found.size(); ++k) {
      const Recipe& user = all[found[k]];
      recipes.insert(user.Name);
      const auto callers = namedBy.find(user.Name);
      if (callers == namedBy.end()) continue;
      for (const std::size_t caller : callers->second) {
        if (uses[caller]) continue;
        uses[caller] = true;
        found.push_back(caller);
      }
    }
    for (std::size_t k = 0; k < all.size(); ++k)
      if (uses[k]) users.Recipes.push_back(all[k].Ref);
  }

  if (Open(FileKind::Meal)) {
    EveryRecord<food::MealRecord>(food::MealData, [&](int n, const food::MealRecord& r) {
      for (int i = 0; i < food::RecipeLines && !r.ItemNames[i].empty(); ++i) {
        if (LineUses(r, i, ingredients, recipes, meals)) {
          users.Meals.push_back(n);
          // The plans' meal items find it by name.
          meals.insert(NameKey(r.Name.view()));
          break;
        }
      }
    });
  }

  if (Open(FileKind::Plan)) {
    EveryRecord<food::PlanRecord>(food::PlanData, [&](int n, const food::PlanRecord& r) {
      for (int i = 0; i < food::PlanLines; ++i) {
        if (!r.ItemNames[i].empty() && LineUses(r, i, ingredients, recipes, meals)) {
          users.Plans.push_back(n);
          break;
        }
      }
    });
  }
  return users;
}

Refigured RefigureUsers(const FigureUsers& users, RefigureProgress progress) {
  const ScopedRefigureBatch batch;
  Refigured done;
  const bool shown = progress == RefigureProgress::Shown;
  // Each file's pass, as the bulk update shows it; false when Esc stopped it.
  auto pass = [&](const std::vector<int>& refs, const char* label, auto refigure) {
    long j = 0;
    for (const int ref : refs) {
      if (shown) {
        ui::ShowProgress(label, ++j, static_cast<long>(refs.size()));
        if (ui::PollKey("Update Nutrition") == ui::Polled::Stop) return false;
      }
      refigure(ref);
      ++done.Records;
    }
    return true;
  };
  food::RecipeRecord record;
  food::PlanRecord plan;
  const bool finished =
      pass(users.Recipes, "Updating Recipe Nutrition",
           [&](int ref) {
             store::ReadRecord(food::RecipeData, ref, &record);
             RefigureRecipe(FileKind::Recipe, ref, record);
           }) &&
      pass(users.Meals, "Updating Meal Nutrition",
           [&](int ref) {
             ReadMealAsRecipe(ref, record);
             RefigureRecipe(FileKind::Meal, ref, record);
           }) &&
      pass(users.Plans, "Updating Plan Nutrition", [&](int ref) {
        store::ReadRecord(food::PlanData, ref, &plan);
        RefigurePlan(ref, plan);
      });
  done.Stopped = !finished;
  // What was written reaches the disk, as a store of the editors does.
  if (!users.Recipes.empty()) food::ReopenFiles(FileKind::Recipe);
  if (!users.Meals.empty()) food::ReopenFiles(FileKind::Meal);
  if (!users.Plans.empty()) food::ReopenFiles(FileKind::Plan);
  return done;
}

bool SameFigures(const food::IngredientRecord& a, const food::IngredientRecord& b) {
  auto upper = [](std::string_view text) { return ui::UpperCase(ui::Trim(text)); };
  if (NameKey(a.Name.view()) != NameKey(b.Name.view())) return false;
  if (upper(a.Measurement.view()) != upper(b.Measurement.view())) return false;
  if (upper(a.VolumeMeasure.view()) != upper(b.VolumeMeasure.view())) return false;
  if (upper(a.OtherMeasure.view()) != upper(b.OtherMeasure.view())) return false;
  ConvertedIngredient x, y;
  IngredientToTotals(a, x);
  IngredientToTotals(b, y);
  if (x.VolumeAmount != y.VolumeAmount || x.OtherAmount != y.OtherAmount) return false;
  // The stock is carried along but never summed.
  NutrientTotals s = x.Totals, t = y.Totals;
  s.Vitamins[slot::InStock] = t.Vitamins[slot::InStock] = 0;
  return std::memcmp(&s, &t, sizeof s) == 0;
}

}  // namespace nutrition
