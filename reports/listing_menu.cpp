// The listing menu with its toggle line, the vitamin, mineral and exchange
// sub-menus, and the questions asked before a listing runs.
#include <algorithm>
#include <string>

#include "food/file_set.h"
#include "food/file_table.h"
#include "nutrition/report_text.h"
#include "platform/files.h"
#include "reports/listing.h"
#include "reports/listing_files.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "ui/field.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace reports {

using nutrition::PadRight;

ListingState Listing{};
ListingHooks Hooks{};

// Returns the request to its defaults. The open flags are cleared without closing anything, so
// files still open must go through CloseListingFiles first.
void ListingState::Reset() {
  Kind = FileKind::Ingredient;
  Form = ListingForm::Summary;
  ByGrams = true;
  Ingredient.clear();
  SortOpen = QueryOpen = false;
}

// The settings' texts of the orders and forms: the value is the second
// character.  A text of any other letter is read as that letter, which no
// listing step takes for its own.
ListingOrder OrderOfListing() {
  // A text shorter than two characters has no value letter and counts as Low First; " High First>
  // " gives 'H'.
  const auto& t = state::Settings.ListingOrderText;
  return t.size() >= 2 ? static_cast<ListingOrder>(t.Text[1]) : ListingOrder::LowFirst;
}

ListingForm FormOfListing() {
  const auto& t = state::Settings.ListingFormText;
  return t.size() >= 2 ? static_cast<ListingForm>(t.Text[1]) : ListingForm::Summary;
}

void SetListingOrder(ListingOrder order) {
  // The three texts are 13 characters each, blanks included, which keeps the menu columns in line.
  // The letter at index 1 must stay the enum's value, or OrderOfListing reads back something else.
  switch (order) {
    case ListingOrder::LowFirst: state::Settings.ListingOrderText = " Low First>  "; break;
    case ListingOrder::HighFirst: state::Settings.ListingOrderText = " High First> "; break;
    case ListingOrder::FromQuery: state::Settings.ListingOrderText = " From Query> "; break;
  }
}

void SetListingForm(ListingForm form) {
  switch (form) {
    case ListingForm::Summary: state::Settings.ListingFormText = "<Summary "; break;
    case ListingForm::Complete: state::Settings.ListingFormText = "<Complete"; break;
    case ListingForm::Template: state::Settings.ListingFormText = "<Template"; break;
  }
}

namespace {

// The names of the sub-menus: the program's name tables of the vitamins,
// minerals and exchanges, in the order of the nutrient block.  A name is
// also its entry's help keyword: the manual has a topic marked with each.
constexpr const char* VitaminNames[] = {"A", "B1", "B2", "B6", "B12", "C", "D", "E", "Folic Acid", "Niacin",
                                        "Pant. Acid"};
constexpr const char* MineralNames[] = {"Calcium",   "Magnesium",  "Zinc", "Manganese",
                                        "Potassium", "Phosphorus", "Iron", "Copper"};
constexpr const char* ExchangeNames[] = {"Milk", "Bread",           "Vegetable",        "Fruit",
                                         "Fat",  "LoFat Meat/Prot", "MedFat Meat/Prot", "HiFat Meat/Prot"};

struct SubMenu {
  const char* const* Names;
  int Count;
};

// Entries other than Vitamin and Mineral get the exchanges, so callers pass only 3 to 5. Each
// count must match its table, since RunSubMenu indexes the names by it.
SubMenu SubMenuOf(int entry) {
  switch (entry) {
    case choice::Vitamin: return {VitaminNames, 11};
    case choice::Mineral: return {MineralNames, 8};
    default: return {ExchangeNames, 8};
  }
}

const char* SortName(FileKind kind, int entry) {
  // The two empty names stand in for entries 0 and 1, so that a choice number is its own index:
  // Calorie is 6 and common[6] is its name.
  static const char* const common[] = {
      "",    "",        "Alphabetical", "Vitamin", "Mineral",     "Exchange",     "Calorie",
      "Fat", "Protein", "Carbohydrate", "Sodium",  "Cholesterol", "Sat Fat Acid", "Cost"};
  if (entry >= choice::Alphabetical && entry <= choice::Cost) return common[entry];
  switch (entry) {
    case choice::TextField:
      switch (kind) {
        case FileKind::Ingredient: return "Supplier & Section ";
        case FileKind::Recipe: return "Cuisine";
        case FileKind::Meal: return "Category";
        default: return "Comment";
      }
    case choice::InventoryOrMultiplier:
      switch (kind) {
        case FileKind::Ingredient: return "Inventory by Supplier & Sect.";
        case FileKind::Recipe: return "Recipes with TBL multiplier";
        case FileKind::Meal: return "Meals with TBL multiplier";
        default: return "Plans with TBL multiplier";
      }
    case choice::SupplierOrIngredient:
      // Other kinds than ingredients get the recipe wording here; ListingMenuCount stops meals and
      // plans at 15, so their menus do not offer this entry.
      return kind == FileKind::Ingredient ? "Inventory by Supplier" : "Recipes w spec ing ";
    case choice::InventoryBySection: return "Inventory by Section";
    default: return "Inventory Alphabetically";
  }
}

// Low First, High First, From Query, and back to Low First, where the form
// moves on: nine combinations in a cycle.
void Toggle() {
  switch (OrderOfListing()) {
    case ListingOrder::LowFirst: return SetListingOrder(ListingOrder::HighFirst);
    case ListingOrder::HighFirst: return SetListingOrder(ListingOrder::FromQuery);
    default: break;
  }
  // From Query lands here, as does an unknown letter: the order restarts and the form takes one
  // step. From Query with Complete becomes Low First with Template.
  SetListingOrder(ListingOrder::LowFirst);
  switch (FormOfListing()) {
    case ListingForm::Summary: return SetListingForm(ListingForm::Complete);
    case ListingForm::Complete: return SetListingForm(ListingForm::Template);
    default: return SetListingForm(ListingForm::Summary);
  }
}

// A sub-menu of names: a chosen name that the questions accept starts the
// listing; Esc goes back to the listing menu.
bool RunSubMenu(FileKind kind, int entry, int column, int line) {
  const SubMenu m = SubMenuOf(entry);
  const std::string opener = SortName(kind, entry);
  ui::SavedScreen saved;
  ui::SaveScreen(saved);
  for (;;) {
    ui::RestoreScreen(saved);
    for (int k = 1; k <= m.Count; ++k) ui::SetMenuEntry(k, PadRight(m.Names[k - 1], 16), "");
    ui::Menu.Count = m.Count;
    // Keeps top + count + 1 within 24: the top is at most 12 for the eleven vitamins and 15 for
    // eight minerals or exchanges.
    const int top = std::min(line, 24 - m.Count - 1);
    const int r = ui::SubMenuBox(column, top, opener, m.Count, state::Settings.ListingSortEntry);
    if (r < 1 || r > m.Count) return false;
    state::Settings.ListingSortEntry = static_cast<std::int16_t>(r);
    if (StartListing()) return true;
    // A cancelled question shows the sub-menu again, except while the program is unwinding, when
    // the loop has to end.
    if (state::Unwinding()) return false;
  }
}

}  // namespace

int ListingMenuCount(FileKind kind) {
  // The choice numbers are shared, so a kind offers a run of them from 1: 16 is for ingredients
  // and recipes, 17 and 18 for ingredients alone.
  switch (kind) {
    case FileKind::Ingredient: return 18;
    case FileKind::Recipe: return 16;
    default: return 15;
  }
}

std::string ListingMenuLabel(FileKind kind, int entry) {
  if (entry == choice::Toggle) return " Toggle Hi/Lo/Query, Sum/Complete/Template";
  std::string label = state::Settings.ListingOrderText.str() + PadRight(SortName(kind, entry), 19);
  // The form is shown only where it has an effect: StartListing forces Summary for the inventories
  // and Complete for the multiplier entries. With it a label has 13 + 19 + 9 + 1 = 42 characters,
  // the width of the toggle line.
  const bool withForm =
      entry <= choice::TextField || (kind == FileKind::Recipe && entry == choice::SupplierOrIngredient);
  if (withForm) {
    label += state::Settings.ListingFormText.str();
    // Entries 3 to 5, which lead to a sub-menu, end in a mark instead of a blank.
    label += entry >= choice::Vitamin && entry <= choice::Exchange ? '\x19' : ' ';
  }
  return label;
}

bool ListingMenu(int fileNumber) {
  if (fileNumber < 1 || fileNumber > 4) return false;
  const FileKind kind = food::FoodFiles[fileNumber - 1];
  const int count = ListingMenuCount(kind);
  const std::string opener = ui::Menu.Labels[1];
  const int column = ui::SubMenuColumn() + 3;
  const int line = std::min(ui::SubMenuLine() + 1, 24 - count - 1);
  ui::SavedScreen saved;
  ui::SaveScreen(saved);
  for (;;) {
    ui::RestoreScreen(saved);
    for (int k = 1; k <= count; ++k) ui::SetMenuEntry(k, ListingMenuLabel(kind, k), "LISTINGS");
    ui::Menu.Count = count;
    const int r = ui::SubMenuBox(column, line, opener, count, state::Settings.ListingMenuEntry);
    if (r < 1 || r > count) return false;
    // StartListing takes its choice from this setting, not from an argument, so it has to be
    // stored before either path below.
    state::Settings.ListingMenuEntry = static_cast<std::int16_t>(r);
    // Each turn starts a fresh request, so answers from a cancelled one do not linger. Kind is set
    // after Reset, which puts it back to ingredients.
    Listing.Reset();
    Listing.Kind = kind;
    if (r == choice::Toggle) {
      Toggle();
      continue;
    }
    bool started = false;
    if (r >= choice::Vitamin && r <= choice::Exchange)
      started = RunSubMenu(kind, r, column + 20, line + r + 1);
    else
      started = StartListing();
    if (started) {
      state::StateLetter = static_cast<char>(food::LetterOf(kind) - 'A' + 'a');
      ui::Menu.Quit = true;
      return true;
    }
    if (state::Unwinding()) return false;
  }
}

// Settles the form and the answers in Listing before any listing file is opened. The menu entry
// and Listing.Kind must be set by then. A false return leaves the state letter alone, and the
// calling menu is shown again unless the program is unwinding.
bool StartListing() {
  const int c = state::Settings.ListingMenuEntry;
  const FileKind kind = Listing.Kind;
  Listing.Form = FormOfListing();
  Listing.ByGrams = true;
  if (c == choice::Fat || c == choice::Protein || c == choice::Carbohydrate) {
    const char answer = ui::AskChoice("Sort records by grams, N=percent", ui::Choices::YesNo, "OUTPUT");
    if (answer != 'Y' && answer != 'N') return false;
    Listing.ByGrams = answer == 'Y';
  }
  // Checked before the remaining questions, so that the user does not answer them for a query that
  // is not there. The file is only looked for here; OpenQueryFile opens it under the same name.
  if (OrderOfListing() == ListingOrder::FromQuery) {
    const std::string name = food::QueryFileName(kind);
    if (!platform::FileExists(name)) {
      ui::ShowMessage("Unable to locate previous query (" + name + ")", "QUERY", 30);
      ui::ShowMessage("", "", 0);
      return false;
    }
  }
  if (kind == FileKind::Recipe && c == choice::SupplierOrIngredient) {
    std::string answer;
    ui::PromptLine(answer, "List all recipes with the following ingredient", 20, ui::PrintableChars(), "",
                   "LIST BY ING");
    answer = ui::UpperCase(ui::Trim(answer));
    if (answer.empty() || state::Unwinding()) return false;
    // Kept trimmed and in upper case; a blank answer has already counted as cancelling. The form
    // from the settings stays in force for this entry.
    Listing.Ingredient = answer;
  } else if (kind == FileKind::Ingredient && c >= choice::InventoryOrMultiplier) {
    // The overrides come before the tests below, which look at Listing.Form: an inventory under a
    // Template setting becomes a Summary and asks for no template.
    Listing.Form = ListingForm::Summary;
  } else if (c == choice::InventoryOrMultiplier) {
    Listing.Form = ListingForm::Complete;
  }
  if (Listing.Form == ListingForm::Template) {
    if (Hooks.ChooseTemplate == nullptr) {
      ui::ShowMessage(ui::NotAvailableText("Template output"), "", 10);
      return false;
    }
    if (!Hooks.ChooseTemplate(kind)) return false;
  }
  // The multiplier printouts are Complete too but skip this question. With NutritionAsk off,
  // DisplayNutrition keeps the value it had.
  if (Listing.Form == ListingForm::Complete && state::Settings.NutritionAsk &&
      c != choice::InventoryOrMultiplier) {
    const char answer =
        ui::AskChoice("Display Nutritional Information", ui::Choices::YesNo, "Display Nutrition");
    if (answer != 'Y' && answer != 'N') return false;
    state::DisplayNutrition = answer == 'Y';
  }
  return true;
}


}  // namespace reports
