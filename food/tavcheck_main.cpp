// tavcheck [DIR]: checks every data file and key file of the program found in
// DIR (default: the current directory): the ingredient files, the recipe,
// meal, plan and reminder files, and the shopping list SHOPLIST.KEY against
// INGRED.DAT.  Prints one line per problem naming the file and the slot, and
// a one-line summary last.  Exit code 0 when everything is sound, 1 otherwise,
// 2 for a wrong command line; --help and --version answer as in every program.
// A file of an expected name that cannot be read (a directory, a FIFO, a link
// that leads nowhere) is a problem; nothing is ever waited on.
#include <cstdio>
#include <string>
#include <vector>

#include "food/file_table.h"
#include "food/records.h"
#include "platform/charset.h"
#include "platform/command_line.h"
#include "platform/files.h"
#include "store/check.h"

namespace {

constexpr platform::ProgramAbout About = {
    "tavcheck", "[DIR]",
    "Checks every data file and key file of Larderon in DIR (the current\n"
    "directory when none is given): the ingredient, recipe, meal, plan and\n"
    "reminder files and the shopping list.  Prints a line for each problem,\n"
    "naming the file and the slot, and a summary last.  Exit status: 0 when\n"
    "every file is sound, 1 when there are problems, 2 for a wrong command\n"
    "line.\n"
    "\n"
    "The manual page tavcheck.1 says more (man -l tavcheck.1).\n"};

template <food::FileId KeyFile>
std::string KeyOf(const std::uint8_t* record) {
  return food::RecordKey(KeyFile, record);
}

// A played reminder may still be filed under its key as a 'D' reminder.
std::string ReminderFiledKey(const std::uint8_t* record) {
  return food::PlayedReminderFiledKey(*reinterpret_cast<const food::ReminderRecord*>(record));
}

store::KeyOfRecord KeyBuilder(food::FileId file) {
  switch (file) {
    case food::IngredientKeyFile: return KeyOf<food::IngredientKeyFile>;
    case food::SupplierSectionKeyFile: return KeyOf<food::SupplierSectionKeyFile>;
    case food::RecipeKeyFile: return KeyOf<food::RecipeKeyFile>;
    case food::MealKeyFile: return KeyOf<food::MealKeyFile>;
    case food::PlanKeyFile: return KeyOf<food::PlanKeyFile>;
    case food::ReminderKeyFile: return KeyOf<food::ReminderKeyFile>;
    default: return nullptr;
  }
}

std::string InDirectory(const std::string& dir, const std::string& name) {
  if (dir.empty() || dir == ".") return name;
  return platform::WithSeparator(dir) + name;
}

}  // namespace

int main(int argc, char** argv) {
  platform::CommandLine line = platform::ReadCommandLine(argc, argv, About);
  if (line.EndWith) return *line.EndWith;
  if (line.Count() > 2) {
    std::fputs("Usage: tavcheck [DIR]\nTry 'tavcheck --help' for more.\n", stderr);
    return platform::OptionsRefused;
  }
  std::string dir = line.Count() == 2 ? line.Arguments[1] : ".";
  if (!platform::DirectoryExists(dir)) {
    std::printf("tavcheck: %s is not a directory\n", dir.c_str());
    return 1;
  }

  std::vector<store::CheckProblem> problems;
  int checked = 0;
  auto checkKeyFile = [&](const std::string& keyPath, int keyLength, bool duplicates,
                          const food::FileDescription* data, store::KeyOfRecord keyOf, bool everyRecord,
                          bool unkeyedAllowed, bool named) {
    store::KeyFileCheck check;
    check.KeyPath = keyPath;
    check.KeyLength = keyLength;
    check.AllowDuplicates = duplicates;
    if (data != nullptr) {
      std::string dataPath = InDirectory(dir, data->Name);
      // A data file that is there but cannot be read is reported by the key
      // file's check too: its entries cannot be checked.
      if (platform::EntryExists(dataPath)) {
        check.DataPath = dataPath;
        check.DataRecordSize = data->RecordSize;
        check.KeyOf = keyOf;
        if (keyOf == KeyOf<food::ReminderKeyFile>) check.FiledKeyOf = ReminderFiledKey;
        check.EveryRecordKeyed = everyRecord;
        check.UnkeyedRecordsAllowed = unkeyedAllowed;
        check.NamedRecords = named;
      } else {
        problems.push_back({keyPath, 0, std::string("its data file ") + data->Name + " is missing"});
      }
    }
    store::CheckKeyFile(check, problems);
    ++checked;
  };

  for (int i = 0; i < food::FileCount; ++i) {
    const food::FileDescription& d = food::FileTable[i];
    std::string path = InDirectory(dir, d.Name);
    // Anything of that name counts: a directory, a FIFO or a link that leads
    // nowhere is a file the program cannot open, and so a problem.
    if (!platform::EntryExists(path)) continue;
    if (!d.IsKeyFile) {
      store::CheckDataFile(path, d.RecordSize, problems);
      ++checked;
      continue;
    }
    checkKeyFile(path, d.KeyLength, d.AllowDuplicates, &food::FileTable[d.DataFile],
                 KeyBuilder(static_cast<food::FileId>(i)), true, d.Key == food::KeyKind::Reminder,
                 d.Key == food::KeyKind::Name);
  }
  // The shopping list: ingredients by supplier, section and name; only the
  // ingredients posted from a plan are in it.  It lives with the recipes,
  // and the ingredients may be in a directory of their own: then it is
  // checked as a sorted list by itself.
  std::string shoppingList = InDirectory(dir, food::ShoppingListFile);
  if (platform::EntryExists(shoppingList)) {
    const food::FileDescription& ingredients = food::FileTable[food::IngredientDataFile];
    if (platform::EntryExists(InDirectory(dir, ingredients.Name)))
      checkKeyFile(shoppingList, food::ShoppingListKeyLength, false, &ingredients,
                   KeyBuilder(food::SupplierSectionKeyFile), false, false, false);
    else
      checkKeyFile(shoppingList, food::ShoppingListKeyLength, false, nullptr, nullptr, false, false, false);
  }

  // The texts of a problem quote keys, which are the program's own CP437;
  // they are shown in the user's character set (file names are the
  // system's already).
  const platform::UserCharset charset = platform::UserCharsetFromEnvironment();
  for (store::CheckProblem p : problems) {
    std::string shown;
    for (char c : p.Text) shown += platform::TerminalForm(static_cast<std::uint8_t>(c), charset);
    p.Text = shown;
    std::printf("%s\n", store::DescribeProblem(p).c_str());
  }
  std::printf("tavcheck: %d file%s checked, %zu problem%s\n", checked, checked == 1 ? "" : "s",
              problems.size(), problems.size() == 1 ? "" : "s");
  return problems.empty() ? 0 : 1;
}
