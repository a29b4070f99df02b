#include "food/file_check.h"

#include "food/records.h"
#include "platform/files.h"

namespace food {

namespace {

template <FileId KeyFile>
std::string KeyOf(const std::uint8_t* record) {
  return RecordKey(KeyFile, record);
}

// A played reminder may still be filed under its key as a 'D' reminder.
std::string ReminderFiledKey(const std::uint8_t* record) {
  return PlayedReminderFiledKey(*reinterpret_cast<const ReminderRecord*>(record));
}

store::KeyOfRecord KeyBuilder(FileId file) {
  switch (file) {
    case IngredientKeyFile: return KeyOf<IngredientKeyFile>;
    case SupplierSectionKeyFile: return KeyOf<SupplierSectionKeyFile>;
    case RecipeKeyFile: return KeyOf<RecipeKeyFile>;
    case MealKeyFile: return KeyOf<MealKeyFile>;
    case PlanKeyFile: return KeyOf<PlanKeyFile>;
    case ReminderKeyFile: return KeyOf<ReminderKeyFile>;
    default: return nullptr;
  }
}

std::string InDirectory(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir == ".") return name;
  return platform::WithSeparator(dir) + name;
}

struct KeyCheck {
  std::string KeyPath;
  int KeyLength;
  bool Duplicates;
  // The data file and where it is; null for a key file checked as a plain
  // sorted list of its own.
  const FileDescription* Data;
  std::string DataDirectory;
  store::KeyOfRecord KeyOf;
  bool EveryRecord;
  bool UnkeyedAllowed;
  bool Named;  // the key is the record's name, which may not be empty
};

void CheckKey(const KeyCheck& k, std::vector<store::CheckProblem>& problems) {
  store::KeyFileCheck check;
  check.KeyPath = k.KeyPath;
  check.KeyLength = k.KeyLength;
  check.AllowDuplicates = k.Duplicates;
  if (k.Data != nullptr) {
    const std::string dataPath = InDirectory(k.DataDirectory, k.Data->Name);
    // A data file that is there but cannot be read is reported by the key
    // file's check too: its entries cannot be checked.
    if (platform::EntryExists(dataPath)) {
      check.DataPath = dataPath;
      check.DataRecordSize = k.Data->RecordSize;
      check.KeyOf = k.KeyOf;
      if (k.KeyOf == KeyOf<ReminderKeyFile>) check.FiledKeyOf = ReminderFiledKey;
      check.EveryRecordKeyed = k.EveryRecord;
      check.UnkeyedRecordsAllowed = k.UnkeyedAllowed;
      check.NamedRecords = k.Named;
    } else {
      problems.push_back({k.KeyPath, 0, std::string("its data file ") + k.Data->Name + " is missing"});
    }
  }
  store::CheckKeyFile(check, problems);
}

}  // namespace

std::vector<CheckedFile> CheckFiles(const std::string& directory, const std::string& ingredientDirectory) {
  std::vector<CheckedFile> checked;
  for (int i = 0; i < FileCount; ++i) {
    const FileDescription& d = FileTable[i];
    const std::string& dir = d.InIngredientPath ? ingredientDirectory : directory;
    const std::string path = InDirectory(dir, d.Name);
    if (!platform::EntryExists(path)) continue;
    CheckedFile file{d.Name, d.Kind, {}};
    if (!d.IsKeyFile)
      store::CheckDataFile(path, d.RecordSize, file.Problems);
    else
      CheckKey({path, d.KeyLength, d.AllowDuplicates, &FileTable[d.DataFile], dir,
                KeyBuilder(static_cast<FileId>(i)), true, d.Key == KeyKind::Reminder, d.Key == KeyKind::Name},
               file.Problems);
    checked.push_back(std::move(file));
  }
  // The shopping list: ingredients by supplier, section and name; only the
  // ingredients posted from a plan are in it.  It lives with the recipes and
  // is checked against the ingredient data file, or as a sorted list by
  // itself where there is none.
  const std::string shoppingList = InDirectory(directory, ShoppingListFile);
  if (platform::EntryExists(shoppingList)) {
    const FileDescription& ingredients = FileTable[IngredientDataFile];
    const bool withIngredients = platform::EntryExists(InDirectory(ingredientDirectory, ingredients.Name));
    CheckedFile file{ShoppingListFile, FileKind::ShoppingList, {}};
    CheckKey({shoppingList, ShoppingListKeyLength, false, withIngredients ? &ingredients : nullptr,
              ingredientDirectory, withIngredients ? KeyBuilder(SupplierSectionKeyFile) : nullptr, false,
              false, false},
             file.Problems);
    checked.push_back(std::move(file));
  }
  return checked;
}

}  // namespace food
