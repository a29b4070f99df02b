// The sort values of the listings and the building of TAVSORT.KEY.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "food/file_set.h"
#include "food/file_table.h"
#include "nutrition/nutrient_block.h"
#include "nutrition/report_text.h"
#include "reports/contains_ingredient.h"
#include "reports/listing.h"
#include "reports/listing_files.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "ui/field.h"
#include "ui/screen.h"

namespace reports {

namespace slot = nutrition::slot;

std::string SortValueText(float value, int decimals, bool costFailed) {
  if (costFailed) return "ERROR";
  // ">" sorts after the digits and the space and before the "E" of ERROR:
  // figures too wide for their 9 characters follow all others
  // (right-aligned in 20 among themselves), what is no number at all comes
  // after them, and failures after everything, so that High First lists
  // them first whatever the figures.
  constexpr const char* NoNumber = ">~";
  if (!std::isfinite(value)) return NoNumber;
  std::string text = nutrition::PadLeft(ui::FixedDecimals(value, decimals), 9);
  if (text.size() <= 9) return text;
  char buffer[64];
  if (std::fabs(value) < 1e15f) {
    std::snprintf(buffer, sizeof buffer, ">%20.*f", decimals, static_cast<double>(value));
    if (std::strlen(buffer) <= SortValueWidth) return buffer;
  }
  return NoNumber;
}

namespace {

int Item(int count) {
  const int item = state::Settings.ListingSortEntry;
  return item >= 1 && item <= count ? item : 1;
}

}  // namespace

std::string SortValue(FileKind kind, const void* record) {
  const int c = state::Settings.ListingMenuEntry;
  if (c >= choice::Vitamin && c <= choice::Cost) {
    const nutrition::NutrientTotals t = RecordTotals(kind, record);
    const bool failed = t.Basic[slot::Cost] < 0;
    switch (c) {
      case choice::Vitamin: return SortValueText(t.Vitamins[Item(11) - 1], 2, failed);
      case choice::Mineral: return SortValueText(t.Minerals[Item(8) - 1], 3, failed);
      case choice::Exchange: return SortValueText(t.Exchanges[Item(8) - 1], 2, failed);
      case choice::Calorie: return SortValueText(t.Basic[slot::Calories], 0, failed);
      case choice::Fat:
      case choice::Protein:
      case choice::Carbohydrate: {
        const int grams = slot::Fat + (c - choice::Fat);
        const int percent = slot::PercentFat + (c - choice::Fat);
        return SortValueText(t.Basic[Listing.ByGrams ? grams : percent], 0, failed);
      }
      case choice::Sodium: return SortValueText(t.Basic[slot::Sodium], 2, failed);
      case choice::Cholesterol: return SortValueText(t.Basic[slot::Cholesterol], 2, failed);
      case choice::SaturatedFat: return SortValueText(t.Minerals[slot::SaturatedFat], 2, failed);
      default: return SortValueText(t.Basic[slot::Cost], 2, failed);
    }
  }
  std::string text;
  if (kind == FileKind::Ingredient) {
    const auto& r = *static_cast<const food::IngredientRecord*>(record);
    switch (c) {
      case choice::TextField:
      case choice::InventoryOrMultiplier: text = food::SupplierSectionKey(r).substr(0, SortValueWidth); break;
      case choice::SupplierOrIngredient: text = r.Supplier.str(); break;
      case choice::InventoryBySection: text = r.Section.str(); break;
      default: break;
    }
  } else if (c == choice::TextField) {
    text = kind == FileKind::Plan ? static_cast<const food::PlanRecord*>(record)->Comment.str()
                         : static_cast<const food::RecipeRecord*>(record)->Cuisine.str();
  }
  return ui::UpperCase(text);
}

bool BuildSortKeys() {
  food::KindGlobals files = food::GlobalsOf(Listing.Kind);
  const bool fromQuery = OrderOfListing() == ListingOrder::FromQuery;
  bool ok = true;
  if (fromQuery && !OpenQueryFile()) ok = false;
  if (ok) {
    ok = store::CreateKeyFile(Listing.SortFile, food::SortKeyFile, food::SortKeyLength, false);
    Listing.SortOpen = ok;
  }
  store::KeyFile& source = fromQuery ? Listing.QueryFile : *files.NameKey;
  const long total = fromQuery ? CountEntries(source) : store::LiveRecords(*files.Data);
  const bool withIngredient =
      Listing.Kind == FileKind::Recipe && state::Settings.ListingMenuEntry == choice::SupplierOrIngredient;

  // The records are read in the order of their slots, not of their names:
  // a file read slot after slot is read ahead a block at a time, and the
  // sorting file holds the same keys whatever order they go in.
  std::vector<int> refs;
  if (ok) {
    store::ResetKeyPosition(source);
    int ref = 0;
    std::string name;
    while (store::NextEntry(source, ref, name)) refs.push_back(ref);
    store::ResetKeyPosition(source);
    std::sort(refs.begin(), refs.end());
  }
  const ScopedContainsMemo memo;  // sorting writes no record
  RecordBuffer buffer;
  long done = 0;
  for (std::size_t next = 0; ok && next < refs.size(); ++next) {
    const int ref = refs[next];
    ++done;
    if (ReadListed(files, ref, buffer)) {
      bool keep = true;
      if (withIngredient) {
        // Its look-ups put the recipe key file back on this recipe.
        keep = RecipeContainsIngredient(Listing.Ingredient, buffer.Recipe);
      }
      if (keep) {
        std::string value = SortValue(Listing.Kind, &buffer);
        value.resize(SortValueWidth, ' ');
        std::string key = value + RecordName(Listing.Kind, buffer);
        if (!store::InsertKey(Listing.SortFile, ref, key)) ok = false;
      }
    }
    ui::ShowProgress("Sorting", done, total);
    if (ok && ui::PollKey("OUTPUT") == ui::Polled::Stop) ok = false;
  }
  if (!ok) {
    CloseListingFiles();
    ui::ShowMessage("Unable to create sorting key", "OUTPUT", 10);
    if (!state::Unwinding()) state::StateLetter = ' ';
  }
  return ok;
}

}  // namespace reports
