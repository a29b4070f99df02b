/*
 * Derives from FileTable the path a file is opened by, the name of a kind's saved query and the
 * key of a record.
 */
#include "food/file_table.h"

#include "food/records.h"

namespace food {

std::string FilePath(FileId file, std::string_view ingredientPath) {
  const FileDescription& d = FileTable[file];
  std::string path;
  // No separator is added, so the directory must end in one: "FOOD" would give "FOODINGRED.DAT".
  if (d.InIngredientPath) path = ingredientPath;
  path += d.Name;
  return path;
}

std::string QueryFileName(FileKind kind) {
  const KindFiles files = FilesOf(kind);
  // The shopping list yields FileCount, one past the end of FileTable, so this return must come
  // before the lookup.
  if (!files.Known() || files.Data >= FoodFileCount) return std::string();
  const std::string_view data = FileTable[files.Data].Name;
  std::string name = "Q";
  name += data.substr(0, data.find('.'));
  name += ".KEY";
  return name;
}

std::string RecordKey(FileId keyFile, const void* record) {
  const FileDescription& d = FileTable[keyFile];
  switch (d.Key) {
    case KeyKind::None:
      return std::string();
    case KeyKind::SupplierSection:
      return SupplierSectionKey(*static_cast<const IngredientRecord*>(record));
    case KeyKind::Reminder:
      return ReminderKey(*static_cast<const ReminderRecord*>(record));
    case KeyKind::Name:
      // The casts are unchecked: record must point to a record of d.DataFile, or other bytes are
      // read as its name.
      switch (d.DataFile) {
        case IngredientDataFile:
          return static_cast<const IngredientRecord*>(record)->Name.str();
        case RecipeDataFile:
          return static_cast<const RecipeRecord*>(record)->Name.str();
        case MealDataFile:
          return static_cast<const MealRecord*>(record)->Name.str();
        case PlanDataFile:
          return static_cast<const PlanRecord*>(record)->Name.str();
        default:
          return std::string();
      }
  }
  return std::string();
}

}  // namespace food
