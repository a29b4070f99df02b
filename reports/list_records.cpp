// The listing itself: heading, one entry per record in the order of the key
// file walked (summary lines, inventory lines, complete printouts or the
// template), the totals, and the output destination.
#include <cmath>
#include <cstdio>
#include <string>

#include "food/file_set.h"
#include "food/file_table.h"
#include "nutrition/nutrient_block.h"
#include "nutrition/nutrition_display.h"
#include "nutrition/recipe_printout.h"
#include "nutrition/report_text.h"
#include "nutrition/roll_up.h"
#include "reports/listing.h"
#include "reports/listing_files.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "ui/field.h"
#include "ui/menu.h"
#include "ui/output.h"
#include "ui/screen.h"

namespace reports {

using nutrition::FixedNumber;
using nutrition::PadLeft;
using nutrition::PadRight;

namespace {

int Choice() { return state::Settings.ListingMenuEntry; }

// The comparison relies on the numeric order of the choice constants: entries from
// InventoryOrMultiplier upward are inventories for ingredients. For recipes, meals and plans the
// same numbers select other listings, so the kind has to be tested as well.
bool IsInventory(FileKind kind) {
  return kind == FileKind::Ingredient && Choice() >= choice::InventoryOrMultiplier;
}

// Whether the records have to be sorted into TAVSORT.KEY first.
bool NeedsSorting(FileKind kind) {
  const int c = Choice();
  // A query covers its own set of records, so the permanent key files cannot give it an order. The
  // two alphabetical choices walk the query file as it is and the others are sorted, including the
  // ingredient groupings that otherwise use the combo key.
  if (OrderOfListing() == ListingOrder::FromQuery)
    return c != choice::Alphabetical && c != choice::InventoryAlphabetical;
  // These two walk IngredientComboKey instead. ListRecords tests the same pair of choices, so the
  // two conditions must be changed together.
  if (kind == FileKind::Ingredient && (c == choice::TextField || c == choice::InventoryOrMultiplier))
    return false;
  // Outside a query these three walk the name key directly. For recipes, meals and plans
  // InventoryOrMultiplier is the multiplier printout, which is also listed by name.
  return c != choice::Alphabetical && c != choice::InventoryOrMultiplier &&
         c != choice::InventoryAlphabetical;
}

// The names of the listing menu's sub-menus, upper-cased.
const char* const VitaminTitles[] = {"A", "B1", "B2", "B6", "B12", "C", "D", "E", "FOLIC ACID", "NIACIN",
                                     "PANT. ACID"};
const char* const MineralTitles[] = {"CALCIUM",   "MAGNESIUM",  "ZINC", "MANGANESE",
                                     "POTASSIUM", "PHOSPHORUS", "IRON", "COPPER"};
const char* const ExchangeTitles[] = {"MILK", "BREAD",           "VEGETABLE",        "FRUIT",
                                      "FAT",  "LOFAT MEAT/PROT", "MEDFAT MEAT/PROT", "HIFAT MEAT/PROT"};

// Gives a sub-menu entry from 1 to count, with anything outside falling back to 1: a stored 9 with
// a count of 8 gives 1. Callers subtract 1 to index the title arrays, so the count passed must
// match the array's length.
int ItemIn(int count) {
  const int item = state::Settings.ListingSortEntry;
  return item >= 1 && item <= count ? item : 1;
}

// The walk state of the summary form.
struct SummaryState {
  // LastValue and First serve SummaryLine, the other fields serve IngredientLine. A listing uses
  // one of the two functions throughout, so the sets never mix.
  std::string LastValue;
  bool First = true;
  std::string LastSupplier;
  std::string LastSection;
  bool FirstGroup = true;
  double InventoryTotal = 0;
};

// One summary line of a sorted listing: the value when it changes, then the
// name under it.
void SummaryLine(const std::string& key, SummaryState& state) {
  // A sort key is a value of fixed width followed by the record's name. The value is padded to the
  // full width so that a key shorter than that still compares and lines up like the others.
  std::string value = key.substr(0, std::min<std::size_t>(key.size(), SortValueWidth));
  value.resize(SortValueWidth, ' ');
  const std::string name = key.size() > SortValueWidth ? key.substr(SortValueWidth) : std::string();
  if (state.First || value != state.LastValue) {
    // An alphabetical listing does not walk the sort file, so a change here is not the start of a
    // new group and gets no blank line.
    if (Choice() != choice::Alphabetical) ui::WriteLineToOutput();
    ui::WriteLineToOutput(PadRight("   " + value, 35) + name);
  } else {
    ui::WriteLineToOutput(std::string(35, ' ') + name);
  }
  state.First = false;
  state.LastValue = value;
}

// The supplier and section groups of the ingredient forms, and the line of
// the ingredient.  False when the ingredient is not listed (not in stock).
bool IngredientLine(const food::IngredientRecord& r, SummaryState& state) {
  const int c = Choice();
  const float stock = ui::NumberValue(food::InStock(r).view());
  const float cost = ui::NumberValue(r.Cost.view());
  // This leaves before the state is touched, so an ingredient out of stock opens no group: a
  // supplier with nothing in stock gets no heading, and the next ingredient in stock is compared
  // with the last one printed.
  if (c >= choice::InventoryOrMultiplier && !(stock > 0)) return false;
  // Groups are compared in upper case, so "Dairy" and "DAIRY" stay together. The heading shows the
  // spelling of the record that opens the group.
  const std::string supplier = ui::UpperCase(r.Supplier.view());
  const std::string section = ui::UpperCase(r.Section.view());
  const bool supplierChanged = state.FirstGroup || supplier != state.LastSupplier;
  // A new supplier also starts a new section, so that a section name shared by two suppliers is
  // printed again under the second.
  const bool sectionChanged = supplierChanged || section != state.LastSection;
  if ((c == choice::TextField || c == choice::InventoryOrMultiplier || c == choice::SupplierOrIngredient) &&
      supplierChanged) {
    ui::WriteLineToOutput();
    ui::WriteLineToOutput();
    ui::WriteLineToOutput(r.Supplier.str() + " ***********************");
  }
  // By section alone, a change of supplier does not count. Two neighbouring records, Dairy from
  // one supplier and Dairy from another, share one heading here but get two in the forms grouped
  // by supplier.
  const bool bySection = c == choice::InventoryBySection;
  if ((c == choice::TextField || c == choice::InventoryOrMultiplier || bySection) &&
      (bySection ? state.FirstGroup || section != state.LastSection : sectionChanged)) {
    ui::WriteLineToOutput();
    ui::WriteLineToOutput("     " + r.Section.str() + " --------");
  }
  state.FirstGroup = false;
  state.LastSupplier = supplier;
  state.LastSection = section;

  // The plain supplier and section list shows prices whatever the stock, and adds nothing to the
  // inventory total.
  if (c == choice::TextField) {
    ui::WriteLineToOutput(std::string(10, ' ') + PadRight(r.Name.str(), 21) + FixedNumber(cost, 6, 2) + " " +
                          (r.Measurement.empty() ? std::string("ea. ") : PadRight(r.Measurement.str(), 4)) +
                          r.Comment.str());
    return true;
  }
  // The total adds the unrounded products, so it can differ by a cent or so from the sum of the
  // printed values. A stock of 2.5 at 4.00 adds 10.00.
  const double value = static_cast<double>(stock) * static_cast<double>(cost);
  state.InventoryTotal += value;
  ui::WriteLineToOutput();
  ui::WriteLineToOutput(FixedNumber(stock, 13, 1) + " " + PadRight(r.Measurement.str(), 4) +
                        PadRight(r.Name.str(), 21) + "at $ " + FixedNumber(cost, 6, 2) + ",    Valued at $ " +
                        FixedNumber(static_cast<float>(value), 8, 2));
  return true;
}

// The complete form of one record.
void CompleteForm(FileKind kind, RecordBuffer& buffer) {
  // For ingredients this menu entry means an inventory, so the Ingredient case ignores the flag.
  const bool multiplier = Choice() == choice::InventoryOrMultiplier;
  switch (kind) {
    case FileKind::Ingredient:
      // The printing hooks may be unset. The record then gets a line with its name and a notice,
      // and still counts as listed.
      if (Hooks.PrintIngredient != nullptr)
        Hooks.PrintIngredient(buffer.Ingredient, nutrition::Display::Report);
      else
        ui::WriteLineToOutput(buffer.Ingredient.Name.str() + ": " +
                              ui::NotAvailableText("Ingredient printout"));
      break;
    case FileKind::Plan:
      if (multiplier) {
        PrintLinesWithMultiplier(buffer.Plan);
      } else if (Hooks.PrintPlan != nullptr) {
        Hooks.PrintPlan(buffer.Plan);
      } else {
        ui::WriteLineToOutput(buffer.Plan.Name.str() + ": " + ui::NotAvailableText("Plan printout"));
      }
      break;
    default:
      if (multiplier) {
        PrintLinesWithMultiplier(buffer.Recipe, kind);
      } else {
        // The roll-up is shared state, so it is reset for each record to keep the previous
        // printout's figures and counts out of this one.
        nutrition::RollUp.Reset();
        nutrition::PrintRecipe(buffer.Recipe, 0, kind, nutrition::SubRecipes::Omitted);
      }
      break;
  }
}

}  // namespace

std::string ListingTitle(FileKind kind) {
  const int c = Choice();
  std::string title;
  switch (c) {
    case choice::Alphabetical:
    case choice::InventoryAlphabetical: title = "ALPHABETICALLY"; break;
    case choice::Vitamin: {
      const int k = ItemIn(11);
      // The first eight entries are letters that need the word VITAMIN, the last three are names
      // in their own right: 6 gives "VITAMIN C", 9 gives "FOLIC ACID".
      title = k <= 8 ? std::string("VITAMIN ") + VitaminTitles[k - 1] : VitaminTitles[k - 1];
      break;
    }
    case choice::Mineral: title = MineralTitles[ItemIn(8) - 1]; break;
    case choice::Exchange: title = std::string(ExchangeTitles[ItemIn(8) - 1]) + " EXCHANGE"; break;
    case choice::Calorie: title = "CALORIES"; break;
    case choice::Fat:
    case choice::Protein:
    case choice::Carbohydrate: {
      static const char* const names[] = {"FAT", "PROTEIN", "CARBOHYDRATE"};
      // The index needs Fat, Protein and Carbohydrate to be consecutive constants in this order.
      title = std::string(Listing.ByGrams ? "grams of " : "percentage of ") + names[c - choice::Fat];
      break;
    }
    case choice::Sodium: title = "milligrams of SODIUM"; break;
    case choice::Cholesterol: title = "milligrams of CHOLESTEROL"; break;
    case choice::SaturatedFat: title = "grams of Saturated Fatty Acids"; break;
    case choice::Cost: title = "COST"; break;
    case choice::TextField:
      switch (kind) {
        case FileKind::Ingredient: title = "by SUPPLIER and SECTION"; break;
        case FileKind::Recipe: title = "by CUISINE"; break;
        case FileKind::Meal: title = "by CATEGORY"; break;
        default: title = "by COMMENT"; break;
      }
      break;
    case choice::InventoryOrMultiplier:
      title = kind == FileKind::Ingredient ? "by SUPPLIER and SECTION" : "ALPHABETICALLY";
      break;
    case choice::SupplierOrIngredient:
      title = kind == FileKind::Ingredient ? "by SUPPLIER"
                            : "Alphabetically with at least one ingredient containing " + Listing.Ingredient;
      break;
    default: title = "by SECTION"; break;
  }
  // Relies on the nutrient and cost choices lying together between Vitamin and Cost. Fat by grams
  // for a recipe becomes "by grams of FAT per serving".
  if (c >= choice::Vitamin && c <= choice::Cost)
    title = "by " + title + " per " + (kind == FileKind::Ingredient ? "measurement" : "serving");
  return title;
}

void ListRecords() {
  // The state letter of a listing is its file's letter in lower case.
  const FileKind kind =
      food::FileKindOf(ui::UpperCase(state::StateLetter)).value_or(FileKind::Ingredient);
  // BuildSortKeys and OpenQueryFile are called without the kind, so it is put in the shared
  // Listing before either runs.
  Listing.Kind = kind;
  const int c = Choice();
  const ListingOrder order = OrderOfListing();
  const ListingForm form = Listing.Form;
  const bool inventory = IsInventory(kind);
  const food::KindGlobals files = food::GlobalsOf(kind);
  // The way out when nothing is listed. While unwinding, the state letter already holds the next
  // command and must not be blanked.
  auto finish = [] {
    CloseListingFiles();
    ui::OutputForPrograms = false;  // as a MealMaster template may have set it
    if (!state::Unwinding()) state::StateLetter = ' ';
  };

  // Checked before the temporary output is opened, so a failure leaves no output to close. It also
  // guarantees that WriteTemplate is set when the loop calls it.
  if (form == ListingForm::Template &&
      (Hooks.LoadTemplate == nullptr || Hooks.WriteTemplate == nullptr || !Hooks.LoadTemplate(kind)))
    return finish();
  if (!ui::OpenTempOutput()) return finish();

  // The key file to walk and the number of records in it.
  store::KeyFile* walk = files.NameKey;
  long total = store::LiveRecords(*files.Data);
  if (kind == FileKind::Ingredient && order != ListingOrder::FromQuery &&
      (c == choice::TextField || c == choice::InventoryOrMultiplier)) {
    // IngredientLine compares each record only with the one before, so the records must arrive
    // grouped by supplier and section, as this key file holds them.
    walk = &food::IngredientComboKey;
  } else if (NeedsSorting(kind)) {
    if (!BuildSortKeys()) {
      ui::OutputToScreen();  // closes TAV.TMP
      return finish();
    }
    walk = &Listing.SortFile;
  } else if (order == ListingOrder::FromQuery) {
    if (!OpenQueryFile()) {
      ui::OutputToScreen();
      return finish();
    }
    walk = &Listing.QueryFile;
  }
  // A query's total is its own number of entries, not that of the data file. Counting comes before
  // the position is reset below, so it cannot disturb the walk.
  if (order == ListingOrder::FromQuery) total = CountEntries(Listing.QueryOpen ? Listing.QueryFile : *walk);
  if (total == 0 || store::LiveRecords(*files.Data) == 0) {
    ui::OutputToScreen();
    ui::ShowMessage("no records in last query", "OUTPUT", 30);
    return finish();
  }

  if (form != ListingForm::Template) {
    ui::WriteLineToOutput();
    std::string heading =
        "Output of records in " + food::FileKindName(kind, food::KindNameForm::Capitalised) + " file.  ";
    if (order != ListingOrder::FromQuery) heading += "Sorted";
    heading += state::Settings.ListingOrderText.str();
    ui::WriteLineToOutput(heading);
    if (inventory) ui::WriteLineToOutput("Inventory of ingredients \"in stock\" only.");
    if (kind != FileKind::Ingredient && c == choice::InventoryOrMultiplier)
      ui::WriteLineToOutput("With table multiplier for debugging.");
    ui::WriteLineToOutput("Listed " + ListingTitle(kind) + ".");
    ui::WriteLineToOutput();
    ui::WriteLineToOutput();
  }

  // Printouts look records up by name, which moves the name key files; a
  // walk of one of them is put back on its entry after each record.
  const bool walkMoves = walk == files.NameKey;
  SummaryState state;
  RecordBuffer buffer;
  long done = 0, listed = 0;
  store::ResetKeyPosition(*walk);
  for (;;) {
    int ref = 0;
    std::string key;
    // High values first is the same ascending key file read backwards. Equal values are still
    // neighbours, so the grouping in SummaryLine works in both directions.
    const bool stepped = order == ListingOrder::HighFirst ? store::PriorEntry(*walk, ref, key)
                                                          : store::NextEntry(*walk, ref, key);
    if (!stepped) break;
    // Counts every entry walked, so progress can reach the total even when records are skipped;
    // listed counts those written.
    ++done;
    ui::ShowProgress("Writing", done, total);
    // The key alone holds what a summary line shows, so the data record is not read. Ingredient
    // listings from TextField upward need supplier, section and cost, and take the branch below.
    if (form == ListingForm::Summary && !(kind == FileKind::Ingredient && c >= choice::TextField)) {
      SummaryLine(key, state);
      ++listed;
    } else if (ReadListed(files, ref, buffer)) {
      if (form == ListingForm::Template) {
        Hooks.WriteTemplate(kind, &buffer);
        ++listed;
      } else if (form == ListingForm::Summary) {
        if (IngredientLine(buffer.Ingredient, state)) ++listed;
      } else {
        CompleteForm(kind, buffer);
        ++listed;
      }
      if (walkMoves) RestorePosition(*walk, key);
    }
    // Stopping ends the walk but not the listing: the totals so far are written and the output is
    // still served.
    if (ui::PollKey("OUTPUT") == ui::Polled::Stop) break;
  }

  if (form != ListingForm::Template) {
    if (inventory) {
      ui::WriteLineToOutput(PadLeft("--------", 75));
      ui::WriteLineToOutput(std::string(18, ' ') + "Total value of those ingredients in stock is $ " +
                            FixedNumber(static_cast<float>(state.InventoryTotal), 10, 2));
    }
    ui::WriteLineToOutput();
    ui::WriteLineToOutput("TOTAL RECORDS LISTED:" + std::to_string(listed));
  }
  // The listing files are finished with before the output is served. The two output flags must
  // hold until OutputDestination returns, and are then cleared so that later output is not
  // affected.
  CloseListingFiles();
  // A template lays out its own pages.
  ui::NoPageBreaks = form == ListingForm::Template;
  ui::OutputDestination("");
  ui::NoPageBreaks = false;
  ui::OutputForPrograms = false;
  if (!state::Unwinding()) state::StateLetter = ' ';
}

}  // namespace reports
