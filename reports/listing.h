// Sorted listings and the inventory: a whole food file, or the result of its
// last query, listed by name, by any nutrient, by cost or by a text field,
// low first, high first or in query order, as one summary line per record,
// as complete printouts or through a template; for ingredients also the
// inventory of what is in stock, valued at cost.
//
// The listing menu (Files, a file, "List records in file") asks what to list
// (StartListing) and sets the state letter 'i', 'r', 'm' or 'p'; the file
// set's dispatcher then runs ListRecords on the open files.  Sorting builds
// the scratch key file TAVSORT.KEY, whose keys are the sort value text
// (30 characters) followed by the record name, and reads it forwards or
// backwards.
#pragma once

#include <cstdint>
#include <string>

#include "food/file_table.h"
#include "food/records.h"
#include "nutrition/nutrition_display.h"
#include "store/key_file.h"

namespace reports {

using food::FileKind;

// The entries of the listing menu (2 to 13 are the same for every file).
namespace choice {
constexpr int Toggle = 1;
constexpr int Alphabetical = 2;
constexpr int Vitamin = 3;
constexpr int Mineral = 4;
constexpr int Exchange = 5;
constexpr int Calorie = 6;
constexpr int Fat = 7;
constexpr int Protein = 8;
constexpr int Carbohydrate = 9;
constexpr int Sodium = 10;
constexpr int Cholesterol = 11;
constexpr int SaturatedFat = 12;
constexpr int Cost = 13;
constexpr int TextField = 14;              // supplier & section, cuisine, category, comment
constexpr int InventoryOrMultiplier = 15;  // ingredients: inventory; others: table multipliers
constexpr int SupplierOrIngredient = 16;   // ingredients: inventory by supplier; recipes: with an ingredient
constexpr int InventoryBySection = 17;
constexpr int InventoryAlphabetical = 18;
}  // namespace choice

// The order and the form of the listings.  The settings keep them as the
// texts the listing menu shows (ListingOrderText " Low First>  ", " High
// First> ", " From Query> "; ListingFormText "<Summary ", "<Complete",
// "<Template"), whose second character is the value: OrderOfListing and
// FormOfListing read it, SetListingOrder and SetListingForm write the text.
enum class ListingOrder : char { LowFirst = 'L', HighFirst = 'H', FromQuery = 'F' };
enum class ListingForm : char { Summary = 'S', Complete = 'C', Template = 'T' };
ListingOrder OrderOfListing();
ListingForm FormOfListing();
void SetListingOrder(ListingOrder order);
void SetListingForm(ListingForm form);

// A sort key is a sort value and the record's name.
constexpr int SortValueWidth = 30;
static_assert(food::SortKeyLength == SortValueWidth + food::NameKeyLength);

// The listing being asked for or written.
struct ListingState {
  FileKind Kind;             // ingredients, recipes, meals or plans
  ListingForm Form;          // the form in force (the inventories are summaries)
  bool ByGrams;              // fat, protein, carbohydrate: grams, else percent
  std::string Ingredient;    // recipes with an ingredient: what to look for
  store::KeyFile SortFile;   // TAVSORT.KEY
  store::KeyFile QueryFile;  // Q...KEY
  bool SortOpen;
  bool QueryOpen;
  void Reset();
};
extern ListingState Listing;

// Plugged in by the shell from the modules that own these printouts (and
// the template form, template.h); while one is unset the listing says that
// the form is not available.
struct ListingHooks {
  // The complete form of an ingredient: its printout with the nutrition
  // block written as display says (the ingredient editor's PrintIngredient).
  void (*PrintIngredient)(const food::IngredientRecord& ingredient, nutrition::Display display);
  // The complete form of a plan (its printout with nutrition).
  void (*PrintPlan)(food::PlanRecord& plan);
  // Template form: choose the template of the file (false = cancelled), load
  // it before the listing (false = give up), write one record through it.
  bool (*ChooseTemplate)(FileKind kind);
  bool (*LoadTemplate)(FileKind kind);
  void (*WriteTemplate)(FileKind kind, const void* record);
};
extern ListingHooks Hooks;

// The listing menu of food file n (1 ingredients, 2 recipes, 3 meals, 4
// plans); true when a listing was asked for and the menus may close.
bool ListingMenu(int fileNumber);

// The questions after a choice; false when the user cancelled.
bool StartListing();

// Fills TAVSORT.KEY from the file's name key or its query file; false (after
// "Unable to create sorting key") when sorting gave up.
bool BuildSortKeys();

// Writes the listing the settings and Listing describe, and serves it.  Runs
// in the file set's dispatcher for 'i', 'r', 'm', 'p'.
void ListRecords();

// The table-multiplier printout of one recipe or meal (of that file) or plan.
void PrintLinesWithMultiplier(const food::RecipeRecord& record, FileKind file);
void PrintLinesWithMultiplier(const food::PlanRecord& plan);

// The sort value of a figure: right-aligned in 9 characters with the given
// decimals (so that text order is numeric order), "ERROR" when the record's
// cost carries the error marker.  A figure too wide for 9 characters sorts
// after all others, in order, one that is no number after those, and
// "ERROR" after everything (High First lists failures first).
std::string SortValueText(float value, int decimals, bool costFailed);

// The sort value of a record for the current choice (texts upper-cased,
// not yet padded); record is the record as read from its data file.
std::string SortValue(FileKind kind, const void* record);

// "Listed " + this + "." in the heading.
std::string ListingTitle(FileKind kind);

// The label of entry n of the listing menu of the file.
std::string ListingMenuLabel(FileKind kind, int entry);
int ListingMenuCount(FileKind kind);

}  // namespace reports
