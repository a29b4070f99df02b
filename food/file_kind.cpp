// The parts of the file table that read the settings block.
#include "food/file_table.h"
#include "state/settings_block.h"
#include "store/data_file.h"
#include "ui/screen.h"

namespace food {

// The ingredient path is read from the settings at each call, so the same id can give another path
// after the directory changes; ReopenFiles therefore reopens by the stored names.
std::string FilePath(FileId file) {
  return FilePath(file, state::Settings.IngredientPath.view());
}

void FileKindName(FileKind kind, KindNameForm form, std::int16_t& colour, std::string& name) {
  const state::SettingsBlock& s = state::Settings;
  switch (kind) {
    case FileKind::Ingredient:
      colour = s.IngredientColour;
      name = "Ingredient";
      break;
    case FileKind::Recipe:
      colour = s.RecipeColour;
      name = "Recipe";
      break;
    case FileKind::Meal:
      colour = s.MealColour;
      name = "Meal";
      break;
    case FileKind::Plan:
      colour = s.PlanColour;
      name = "Plan";
      break;
    default:
      // Reminder and ShoppingList end here: name comes back empty and colour keeps the caller's
      // value, so a caller that uses colour must set it beforehand.
      name.clear();
      return;
  }
  if (form == KindNameForm::UpperCase) name = ui::UpperCase(name);
}

std::string FileKindName(FileKind kind, KindNameForm form) {
  std::int16_t colour = 0;
  std::string name;
  FileKindName(kind, form, colour, name);
  return name;
}

// Supplies the two names FileKindName leaves empty, so message text has a word for these kinds
// too.
std::string KindInMessages(FileKind kind) {
  switch (kind) {
    case FileKind::Reminder: return "Reminder";
    case FileKind::ShoppingList: return "Shopping list";
    default: return FileKindName(kind, KindNameForm::Capitalised);
  }
}

// A full ShoppingList is reported as "The Ingredient file is full...", never as "Shopping list".
std::string FileFullText(FileKind kind) {
  // The shopping list's records are the ingredients.
  const std::string name = KindInMessages(kind == FileKind::ShoppingList ? FileKind::Ingredient : kind);
  return "The " + name + " file is full: it holds at most " + std::to_string(store::MaxSlots) + " records";
}

}  // namespace food
