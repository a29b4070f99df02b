// The record picker behind every "Get a list": a full-screen list of names
// in four columns of twenty, opened at the name already typed, from which
// one is chosen with the arrows, the mouse or Enter.  The list can be
// narrowed to the names containing a text (Ctrl-L) and the record under the
// cursor looked at without leaving (Alt-L, Quick Look).
//
// The lists are a PickerList: the names of a food file, the suppliers and
// sections of the ingredients, the ingredient names containing a text, the
// recipes' cuisines and the meals' categories.
//
// The lists live in fixed memory budgets.  The ingredient names and the
// supplier and section lists are kept between calls until marked stale;
// everything else is read for each call.  A file with more names than its
// budget lists the first ones and says so on the message line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "food/file_table.h"
#include "platform/short_string.h"
#include "store/key_file.h"
#include "ui/keys.h"

namespace food {

// Budgets: names of the ingredient list, of any other name list, and of the
// sorted lists of suppliers, sections, cuisines and categories.
constexpr int MaxIngredientNames = 10000;
constexpr int MaxOtherNames = 1200;
constexpr int MaxSortedNames = 80;
// Names per column of the list screen, and columns on the screen.
constexpr int PickerRows = 20;
constexpr int PickerColumns = 4;

using PickerName = platform::ShortString<20>;

// A sorted list of distinct names (suppliers, sections, cuisines).
struct SortedList {
  int Count = 0;
  PickerName Names[MaxSortedNames];
};

// Trims the name; an empty name, a full list or a name already present
// changes nothing; otherwise the name goes before the first entry greater
// than it (plain byte order), or at the end.
void AddToSortedList(int& count, const std::string& name, PickerName (&list)[MaxSortedNames]);
void AddToSortedList(SortedList& list, const std::string& name);

// The picker's state: the caches kept between calls and the list of the call.
struct PickerState {
  PickerName IngredientCache[MaxIngredientNames];
  int CachedIngredients = 0;
  bool IngredientsLoaded = false;
  SortedList Suppliers;
  SortedList Sections;
  bool SupplierListsLoaded = false;

  PickerName Names[MaxIngredientNames];  // the list of the current call
  int Count = 0;
};
extern PickerState Picker;
void ResetPicker();

// The cached ingredient names and supplier and section lists must be read
// again at their next use (after a change of the ingredient files or of the
// directory).
void MarkPickerListsStale();
// The supplier and section lists, loaded from INGOVER.KEY when stale.
const SortedList& SupplierList();
const SortedList& SectionList();

// What the picker gives back: the chosen name ("" when nothing was chosen)
// and the key it ended with: key::NextField for a choice, key::Quit when it
// was left (Esc, or nothing to choose from), or the unwind code.
struct Picked {
  std::string Name;
  std::uint8_t Key = 0;
  bool Chosen() const { return Key == ui::key::NextField; }
};
// What the picker lists.
enum class PickerList {
  Ingredients,         // the ingredient names
  Suppliers,           // the suppliers of the ingredients
  Sections,            // their store sections
  LocatedIngredients,  // Locate: the ingredient names containing the text
                       // given; when no name has it, the ingredients whose
                       // description has it
  Recipes,             // the recipe names
  Meals,               // the meal names
  Plans,               // the plan names
  Cuisines,            // the recipes' cuisines
  Categories,          // the meals' categories
};
// The names of a food file's records (the ingredients' for any file but
// the recipes, meals and plans).
PickerList NamesOf(FileKind kind);

// For the names of a food file the file's key file is left on the name
// chosen (or on the last key when there is none at or after it).
Picked PickRecord(PickerList list, const std::string& name);

// The record of a name the user gave a command: a name chosen from a list
// is a key of the file and is looked up whole; one typed (the list left
// with Esc) is first cut at the comment character (store::LookUpKey).  True
// = found, ref its record number.
bool FindPickedName(store::KeyFile& key, const Picked& picked, const std::string& name, int& ref);

// Locate for a name typed that is not in its file: the list of the names of
// the kind's file (ingredients, recipes, meals or plans) that contain the
// text, letter case aside, opened on the first.  Nothing when no name has
// it (no screen, no message).
std::optional<Picked> PickNamesContaining(FileKind kind, const std::string& text);

// Shows entry `entry` (1-based) of the current list read-only, in the
// record screen of its file, until a key is pressed.
void QuickLook(int entry, PickerList list);

// The read-only screen of a file's record for Quick Look, the editor's of
// that file (ingredients, recipes, meals, plans), plugged in by the shell;
// it draws the record read at recordNumber inside the Quick Look box.
// Without one, Alt-L only beeps.
using QuickLookScreen = void (*)(int recordNumber);
void SetQuickLookScreen(FileKind kind, QuickLookScreen screen);
bool HasQuickLookScreen(FileKind kind);

}  // namespace food
