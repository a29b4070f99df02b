/*
 * Lets the listing steps read records of four kinds in one way and manage the key files they walk.
 * A record is read by number into a buffer, with meals turned into recipe form, so the name and
 * totals functions need no case for meals. The query file, the scratch key file and their open
 * flags live in the global Listing, whose Kind must be set before the query file is opened.
 */
#include "reports/listing_files.h"

#include <cstring>
#include <string>

#include "food/file_set.h"
#include "food/file_table.h"
#include "nutrition/nutrient_block.h"
#include "nutrition/roll_up.h"
#include "reports/listing.h"
#include "state/settings_block.h"
#include "ui/screen.h"

namespace reports {

bool ReadListed(const food::KindGlobals& files, int ref, RecordBuffer& buffer) {
  // Numbers run from 1 to RecordSlots - 1: with 10 slots, 9 is read and 10 is refused.
  if (ref < 1 || ref >= store::RecordSlots(*files.Data)) return false;
  if (files.Data == &food::MealData) {
    food::MealRecord meal;
    store::ReadRecord(*files.Data, ref, &meal);
    nutrition::MealAsRecipe(meal, buffer.Recipe);
  } else {
    store::ReadRecord(*files.Data, ref, &buffer);
  }
  // The status is the first two bytes of the buffer, whichever kind it holds, and only 0 passes; a
  // meal is tested in its converted form.
  std::int16_t status = 0;
  std::memcpy(&status, &buffer, sizeof status);
  return status == 0;
}

std::string RecordName(FileKind kind, const RecordBuffer& buffer) {
  switch (kind) {
    case FileKind::Ingredient: return buffer.Ingredient.Name.str();
    case FileKind::Plan: return buffer.Plan.Name.str();
    default: return buffer.Recipe.Name.str();
  }
}

nutrition::NutrientTotals RecordTotals(FileKind kind, const void* record) {
  nutrition::NutrientTotals totals{};
  switch (kind) {
    case FileKind::Ingredient: {
      nutrition::ConvertedIngredient converted;
      nutrition::IngredientToTotals(*static_cast<const food::IngredientRecord*>(record), converted);
      std::memcpy(&totals, &converted.Totals, sizeof totals);
      break;
    }
    case FileKind::Plan:
      std::memcpy(&totals, static_cast<const food::PlanRecord*>(record)->Totals, sizeof totals);
      break;
    default:  // recipes and meals share the head of the record
      totals = nutrition::StoredTotals(*static_cast<const food::RecipeRecord*>(record));
      break;
  }
  return totals;
}

bool OpenQueryFile() {
  const std::string name = food::QueryFileName(Listing.Kind);
  if (!store::OpenKeyFile(Listing.QueryFile, name, food::QueryKeyLength, false)) {
    ui::ShowMessage("Unable to locate previous query (" + name + ")", "QUERY", 30);
    return false;
  }
  Listing.QueryOpen = true;
  return true;
}

long CountEntries(store::KeyFile& file) {
  long n = 0;
  // Counting walks the whole file and leaves it reset, so a caller in the middle of a walk loses
  // its place.
  store::ResetKeyPosition(file);
  for (;;) {
    int ref = 0;
    std::string key;
    if (!store::NextEntry(file, ref, key)) break;
    ++n;
  }
  store::ResetKeyPosition(file);
  return n;
}

void RestorePosition(store::KeyFile& file, const std::string& key) {
  std::string k = key;
  int ref = 0;
  (void)store::ExactSearch(file, ref, k);  // the position only
}

void CloseListingFiles() {
  if (Listing.SortOpen) store::CloseKeyFile(Listing.SortFile);
  if (Listing.QueryOpen) store::CloseKeyFile(Listing.QueryFile);
  // With the flags cleared, a second call closes nothing.
  Listing.SortOpen = Listing.QueryOpen = false;
}

}  // namespace reports
