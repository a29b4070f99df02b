// The files of the food databases and the reminders: names, directories,
// record sizes and key lengths, and how each key is made from its record.
//
// The three ingredient files live in the ingredient directory (the
// IngredientPath setting: empty for the current directory, or a directory
// ending in a separator), so that one ingredient database can serve several
// recipe directories; every other file is in the current directory.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace food {

// The files the record loop, the listings and the jobs go by.  The values
// are the file letters of the state letter and the command letter (and the
// menus' letters), which FileKindOf and LetterOf convert.
enum class FileKind : char {
  Ingredient = 'I',
  Recipe = 'R',
  Meal = 'M',
  Plan = 'P',
  Reminder = 'D',
  ShoppingList = 'K',  // ingredient records reached through SHOPLIST.KEY
};
// The kind of a file letter; none for any other character (lower case too).
constexpr std::optional<FileKind> FileKindOf(char letter) {
  switch (letter) {
    case 'I': return FileKind::Ingredient;
    case 'R': return FileKind::Recipe;
    case 'M': return FileKind::Meal;
    case 'P': return FileKind::Plan;
    case 'D': return FileKind::Reminder;
    case 'K': return FileKind::ShoppingList;
    default: return std::nullopt;
  }
}
constexpr char LetterOf(FileKind kind) { return static_cast<char>(kind); }

// The food files as the listing and query menus number them: 1 ingredients,
// 2 recipes, 3 meals, 4 plans (FoodFiles[number - 1]).
inline constexpr FileKind FoodFiles[] = {FileKind::Ingredient, FileKind::Recipe, FileKind::Meal,
                                         FileKind::Plan};

enum FileId : int {
  IngredientDataFile,      // INGRED.DAT
  IngredientKeyFile,       // INGRED.KEY
  SupplierSectionKeyFile,  // INGOVER.KEY
  RecipeDataFile,          // RECIPE.DAT
  RecipeKeyFile,           // RECIPE.KEY
  MealDataFile,            // MEAL.DAT
  MealKeyFile,             // MEAL.KEY
  PlanDataFile,            // PLAN.DAT
  PlanKeyFile,             // PLAN.KEY
  ReminderDataFile,        // REMINDER.DAT
  ReminderKeyFile,         // REMINDER.KEY
  FileCount
};

// The nine files the food jobs open together (the reminders are separate).
constexpr int FoodFileCount = 9;

// How a key file's key is made from a record of its data file.
enum class KeyKind : std::uint8_t {
  None,             // a data file
  Name,             // the record's Name
  SupplierSection,  // SupplierSectionKey
  Reminder,         // ReminderKey
};

// Slot size of a key file with keys of keyLength characters.
constexpr int KeyFileRecordSize(int keyLength) { return 16 * keyLength + 83; }

// Key lengths: a record's name (the name keys, the saved queries), the
// supplier-section key (INGOVER.KEY, the shopping list), a reminder's dates.
constexpr int NameKeyLength = 20;
constexpr int SupplierSectionKeyLength = 50;
constexpr int ReminderKeyLength = 9;

struct FileDescription {
  const char* Name;       // the DOS name, upper case
  bool InIngredientPath;  // under IngredientPath, else the current directory
  bool IsKeyFile;
  int RecordSize;         // bytes per slot
  int KeyLength;          // key files: characters per key; data files 0
  bool AllowDuplicates;   // key files
  KeyKind Key;            // key files: what the key is
  FileId DataFile;        // the data file (itself for a data file)
  FileKind Kind;          // the file kind it belongs to
};

inline constexpr FileDescription FileTable[FileCount] = {
    {"INGRED.DAT", true, false, 423, 0, false, KeyKind::None, IngredientDataFile, FileKind::Ingredient},
    {"INGRED.KEY", true, true, KeyFileRecordSize(NameKeyLength), NameKeyLength, false,
     KeyKind::Name, IngredientDataFile, FileKind::Ingredient},
    {"INGOVER.KEY", true, true, KeyFileRecordSize(SupplierSectionKeyLength),
     SupplierSectionKeyLength, false, KeyKind::SupplierSection, IngredientDataFile, FileKind::Ingredient},
    {"RECIPE.DAT", false, false, 2187, 0, false, KeyKind::None, RecipeDataFile, FileKind::Recipe},
    {"RECIPE.KEY", false, true, KeyFileRecordSize(NameKeyLength), NameKeyLength, false,
     KeyKind::Name, RecipeDataFile, FileKind::Recipe},
    {"MEAL.DAT", false, false, 1032, 0, false, KeyKind::None, MealDataFile, FileKind::Meal},
    {"MEAL.KEY", false, true, KeyFileRecordSize(NameKeyLength), NameKeyLength, false,
     KeyKind::Name, MealDataFile, FileKind::Meal},
    {"PLAN.DAT", false, false, 1110, 0, false, KeyKind::None, PlanDataFile, FileKind::Plan},
    {"PLAN.KEY", false, true, KeyFileRecordSize(NameKeyLength), NameKeyLength, false,
     KeyKind::Name, PlanDataFile, FileKind::Plan},
    {"REMINDER.DAT", false, false, 93, 0, false, KeyKind::None, ReminderDataFile, FileKind::Reminder},
    {"REMINDER.KEY", false, true, KeyFileRecordSize(ReminderKeyLength), ReminderKeyLength, true,
     KeyKind::Reminder, ReminderDataFile, FileKind::Reminder},
};

static_assert(KeyFileRecordSize(ReminderKeyLength) == 227 &&
              KeyFileRecordSize(NameKeyLength) == 403 &&
              KeyFileRecordSize(SupplierSectionKeyLength) == 883);

// The files of a file kind: its data file and the key file its records are
// found and walked by (the name key; for the reminders the date key).  Both
// are FileCount for the shopping list, which has no files of the table.
struct KindFiles {
  FileId Data = FileCount;
  FileId NameKey = FileCount;
  constexpr bool Known() const { return Data != FileCount; }
};
constexpr KindFiles FilesOf(FileKind kind) {
  KindFiles files;
  for (int i = FileCount - 1; i >= 0; --i) {
    if (FileTable[i].Kind != kind) continue;
    if (FileTable[i].IsKeyFile)
      files.NameKey = static_cast<FileId>(i);  // the first key file of the kind
    else
      files.Data = static_cast<FileId>(i);
  }
  return files;
}
static_assert(FilesOf(FileKind::Ingredient).Data == IngredientDataFile &&
              FilesOf(FileKind::Ingredient).NameKey == IngredientKeyFile &&
              FilesOf(FileKind::Reminder).NameKey == ReminderKeyFile &&
              !FilesOf(FileKind::ShoppingList).Known());

// The key files beside the table, all in the current directory.
// The shopping list: the ingredients posted from a plan, by their
// supplier-section key (its entries are records of INGRED.DAT).
inline constexpr const char* ShoppingListFile = "SHOPLIST.KEY";
constexpr int ShoppingListKeyLength = SupplierSectionKeyLength;
// The order of a sorted listing: a sort value of 30 and the name.
inline constexpr const char* SortKeyFile = "TAVSORT.KEY";
constexpr int SortKeyLength = 50;
// A saved query (QueryFileName) holds the names of the records it found;
// a query that narrows it works on it renamed to QueryWorkFile.
inline constexpr const char* QueryWorkFile = "TEMP.KEY";
constexpr int QueryKeyLength = NameKeyLength;

// The saved query of a food file: "Q" and the data file's name with ".KEY"
// (QINGRED.KEY, QRECIPE.KEY, QMEAL.KEY, QPLAN.KEY); empty for the reminders
// and the shopping list.
std::string QueryFileName(FileKind kind);

// The name to open a file by: IngredientPath + name for the ingredient files,
// the bare name (the current directory) for the others.  The second form
// takes the ingredient directory as an argument (tools that work on another
// directory than the settings name).
std::string FilePath(FileId file);
std::string FilePath(FileId file, std::string_view ingredientPath);

// The key a record (the whole record as read from the key file's data file)
// has in the given key file; empty for data files and for a reminder without
// complete dates.
std::string RecordKey(FileId keyFile, const void* record);

// How a file's kind name is written: "Ingredient", "Recipe", ... in
// messages and headings, or "INGREDIENT", "RECIPE", ... (the query form).
enum class KindNameForm { Capitalised, UpperCase };

// The kind name and colour of a food file: IngredientColour "Ingredient",
// RecipeColour "Recipe", MealColour "Meal", PlanColour "Plan", in the form
// asked for.  The reminders and the shopping list leave the colour as it is
// and give an empty name.
void FileKindName(FileKind kind, KindNameForm form, std::int16_t& colour, std::string& name);
std::string FileKindName(FileKind kind, KindNameForm form);

// The kind's name in messages: FileKindName's capitalised name, and
// "Reminder" and "Shopping list" for the kinds it leaves unnamed.
std::string KindInMessages(FileKind kind);

// What the user is told when a file of the kind can take no more records:
// "The Recipe file is full: it holds at most 32767 records".
std::string FileFullText(FileKind kind);

}  // namespace food
