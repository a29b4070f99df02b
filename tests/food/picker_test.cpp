// The record picker on small files in a scratch directory, driven by key
// scripts.  Where an entry sits on the screen is read back through mouse
// clicks: a click on line 4 + row in screen column c chooses the entry that
// the window shows there.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "food/file_set.h"
#include "food/file_table.h"
#include "food/picker.h"
#include "food/records.h"
#include "platform/script.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "tests/food/check_files.h"
#include "tests/support/scratch.h"
#include "tests/support/screen_session.h"
#include "ui/field.h"
#include "ui/screen.h"

namespace {

using List = food::PickerList;

struct Named {
  std::string Name;
  std::string Description;  // ingredients; the cuisine of a recipe
  std::string Supplier = "";
  std::string Section = "";
};

// The screen while the list waits (F1 there calls the help hook): the
// characters of line 23, the attributes of lines 23 and 5.
std::string SeenLine23;
std::vector<std::uint8_t> SeenAttributes23, SeenAttributes5;
void NoteScreen(const std::string&) {
  SeenLine23 = platform::ScreenLine(23);
  SeenAttributes23.clear();
  SeenAttributes5.clear();
  for (int column = 1; column <= 80; ++column) {
    SeenAttributes23.push_back(platform::ScreenAttribute(23, column));
    SeenAttributes5.push_back(platform::ScreenAttribute(5, column));
  }
}

class Picker : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::StartScreen("", true);
    store::InitPagePool();
    food::ResetPicker();
  }
  void TearDown() override {
    food::CloseFileSet();
    CheckEveryFoodFile();
  }

  // The files of the letter's group with these records; the group is left
  // open in the file set.
  void Make(char letter, const std::vector<Named>& records) {
    using food::FileId;
    const FileId data = letter == 'I' ? food::IngredientDataFile
                        : letter == 'R' ? food::RecipeDataFile
                                        : food::MealDataFile;
    const FileId key = static_cast<FileId>(data + 1);
    store::DataFile& d = letter == 'I' ? food::IngredientData
                         : letter == 'R' ? food::RecipeData
                                         : food::MealData;
    store::KeyFile& k = letter == 'I' ? food::IngredientNameKey
                        : letter == 'R' ? food::RecipeNameKey
                                        : food::MealNameKey;
    ASSERT_TRUE(store::CreateDataFile(d, food::FilePath(data), food::FileTable[data].RecordSize));
    ASSERT_TRUE(store::CreateKeyFile(k, food::FilePath(key), 20, false));
    food::FileOpen[data] = food::FileOpen[key] = true;
    if (letter == 'I') {
      ASSERT_TRUE(store::CreateKeyFile(food::IngredientComboKey,
                                       food::FilePath(food::SupplierSectionKeyFile), 50, false));
      food::FileOpen[food::SupplierSectionKeyFile] = true;
    }
    for (const Named& r : records) {
      int n = 0;
      if (letter == 'I') {
        food::IngredientRecord ing;
        food::ZeroRecord(ing);
        ing.Name = r.Name;
        ing.Description = r.Description;
        ing.Supplier = r.Supplier;
        ing.Section = r.Section;
        store::StoreNewRecord(d, n, &ing);
        std::string combo = food::SupplierSectionKey(ing);
        store::InsertKey(food::IngredientComboKey, n, combo);
      } else {
        food::RecipeRecord rec;
        food::ZeroRecord(rec);
        rec.Name = r.Name;
        rec.Cuisine = r.Description;
        store::StoreNewRecord(d, n, &rec);
      }
      std::string name = r.Name;
      store::InsertKey(k, n, name);
    }
  }

  static std::vector<Named> Numbered(int count) {
    std::vector<Named> out;
    for (int i = 1; i <= count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "NAME %03d", i);
      out.push_back({name, ""});
    }
    return out;
  }

  // The name chosen; ended_ is the key the picker ended with.
  std::string Pick(food::PickerList list, const std::string& name, const std::string& script) {
    platform::AppendScript(script);
    const food::Picked picked = food::PickRecord(list, name);
    ended_ = picked.Key;
    return picked.Name;
  }

  std::uint8_t ended_ = 0;

  testsupport::ScratchDir dir_;
};

TEST_F(Picker, AddToSortedListKeepsOneOfEachNameInByteOrder) {
  food::SortedList list;
  for (const char* name : {"  Dairy ", "Bakery", "", "Dairy", "bakery", "   "})
    food::AddToSortedList(list, name);
  ASSERT_EQ(list.Count, 3);
  EXPECT_EQ(list.Names[0].str(), "Bakery");
  EXPECT_EQ(list.Names[1].str(), "Dairy");
  EXPECT_EQ(list.Names[2].str(), "bakery");
  for (int i = 0; i < 100; ++i) food::AddToSortedList(list, "N" + std::to_string(i));
  EXPECT_EQ(list.Count, food::MaxSortedNames);
}

TEST_F(Picker, OpensOnTheFirstNameAtOrAfterTheTypedOneAndLeavesTheKeyThere) {
  Make('I', {{"APPLE", ""}, {"BREAD", ""}, {"broth", ""}, {"CORN OIL", ""}});
  EXPECT_EQ(Pick(List::Ingredients, "br", "Enter"), "BREAD");
  EXPECT_EQ(ended_, ui::key::NextField);
  int ref = 0;
  std::string next;
  ASSERT_TRUE(store::NextEntry(food::IngredientNameKey, ref, next));
  EXPECT_EQ(next, "broth");  // the key file stands on the choice
  EXPECT_EQ(Pick(List::Ingredients, "ZZ", "Enter"), "CORN OIL");  // nothing after: the last
  EXPECT_EQ(Pick(List::Ingredients, "", "Down Down Up Right Enter"), "BREAD");  // one column: Right stays
  EXPECT_EQ(Pick(List::Ingredients, "", "Esc"), "");
  EXPECT_EQ(ended_, ui::key::Quit);
}

// With d = the first entry of the last column, the current entry opens in
// screen column 4 at d and after, 3 from d - 20, 2 from d - 40, else 1.
TEST_F(Picker, TheWindowReachesTheLastColumnsNearTheEndOfTheList) {
  Make('I', Numbered(200));  // ten columns, d = 180
  struct Case { const char* Start; int ScreenColumn; };
  for (const Case& c : {Case{"NAME 190", 4}, Case{"NAME 165", 3}, Case{"NAME 145", 2},
                        Case{"NAME 120", 1}, Case{"NAME 005", 1}}) {
    // Column c's first entry on line 4: what the window starts with.
    const std::string first = Pick(List::Ingredients, c.Start, "click 4 1");
    const int startNumber = std::stoi(c.Start + 5);
    const int firstNumber = std::stoi(first.substr(5));
    EXPECT_EQ((startNumber - 1) / 20 - (firstNumber - 1) / 20 + 1, c.ScreenColumn) << c.Start;
  }
  // Right at the fourth screen column moves the window; past the last
  // column nothing moves.
  EXPECT_EQ(Pick(List::Ingredients, "NAME 200", "Right Enter"), "NAME 200");
  EXPECT_EQ(Pick(List::Ingredients, "NAME 001", "Right Right Right Right click 4 1"), "NAME 021");
  EXPECT_EQ(Pick(List::Ingredients, "NAME 001", "PgDn Enter"), "NAME 081");
  EXPECT_EQ(Pick(List::Ingredients, "NAME 081", "PgDn Enter"), "NAME 200");  // into the last three columns
  EXPECT_EQ(Pick(List::Ingredients, "NAME 060", "PgDn click 4 1"), "NAME 121");  // the window pages along
  EXPECT_EQ(Pick(List::Ingredients, "NAME 150", "Ctrl-PgUp Enter"), "NAME 001");
  EXPECT_EQ(Pick(List::Ingredients, "NAME 010", "Ctrl-PgDn click 4 1"), "NAME 121");
  EXPECT_EQ(Pick(List::Ingredients, "NAME 010", "End Enter"), "NAME 080");
  EXPECT_EQ(Pick(List::Ingredients, "NAME 199", "PgUp PgUp PgUp Enter"), "NAME 001");
  EXPECT_EQ(Pick(List::Ingredients, "NAME 030", "click 23 80"), "NAME 100");  // the fourth column's foot
}

// The key hints of line 25 answer clicks as their keys do.
TEST_F(Picker, TheKeyHintsOnTheLastLineCanBeClicked) {
  Make('I', Numbered(200));
  struct Case { const char* Start; const char* Clicks; const char* Chosen; };
  for (const Case& c : {Case{"NAME 150", "click 25 23 Enter", "NAME 001"},    // ^PgUp
                        Case{"NAME 010", "click 25 30 Enter", "NAME 200"},    // ^PgDn
                        Case{"NAME 001", "click 25 18 Enter", "NAME 081"},    // PgDn
                        Case{"NAME 100", "click 25 13 Enter", "NAME 020"},    // PgUp
                        Case{"NAME 010", "click 25 40 Enter", "NAME 080"},    // End
                        Case{"NAME 010", "click 25 50", "NAME 010"},          // select
                        Case{"NAME 010", "click 25 75", ""}})                 // Esc
    EXPECT_EQ(Pick(List::Ingredients, c.Start, c.Clicks), c.Chosen) << c.Clicks;
}

TEST_F(Picker, AShortListShowsFromItsFirstColumnAndAClickPastItsEndTakesTheLast) {
  Make('I', Numbered(35));
  EXPECT_EQ(Pick(List::Ingredients, "NAME 035", "click 4 1"), "NAME 001");
  EXPECT_EQ(Pick(List::Ingredients, "NAME 001", "Right Right Enter"), "NAME 021");
  EXPECT_EQ(Pick(List::Ingredients, "NAME 001", "click 20 30"), "NAME 035");
  EXPECT_EQ(Pick(List::Ingredients, "NAME 001", "click 10 70"), "NAME 035");
}

TEST_F(Picker, CtrlLKeepsTheNamesContainingTheTextAndTheNextListIsWhole) {
  Make('I', {{"BUTTER", ""}, {"CORN OIL", ""}, {"FLOUR", ""}, {"OLIVE OIL", ""}});
  EXPECT_EQ(Pick(List::Ingredients, "", "Ctrl-L \"oil\" Enter Down Enter"), "OLIVE OIL");
  EXPECT_EQ(food::Picker.Count, 2);
  EXPECT_EQ(Pick(List::Ingredients, "", "Ctrl-PgDn Enter"), "OLIVE OIL");
  EXPECT_EQ(food::Picker.Count, 4);
  EXPECT_EQ(Pick(List::Ingredients, "", "Ctrl-L \"XYZ\" Enter"), "");
  EXPECT_EQ(ended_, ui::key::Quit);
}

// The shipped ingredient names are in mixed case.  Ctrl-L in the list and
// Locate compare upper-cased, keep the key order and show the names as
// they are.
TEST_F(Picker, CtrlLAndLocateFindMixedCaseNames) {
  Make('I', {{"Butter, salted", ""}, {"Corn oil", ""}, {"Flour, rye", ""}, {"Oil, peanut", ""},
             {"olive OIL", ""}, {"Spoiled milk", ""}});
  struct Case {
    const char* Typed;
    std::vector<std::string> Kept;
  };
  const Case cases[] = {
      {"oil", {"Corn oil", "Oil, peanut", "olive OIL", "Spoiled milk"}},
      {"OIL,", {"Oil, peanut"}},
      {"Ol", {"olive OIL"}},
      {"butter, S", {"Butter, salted"}},
  };
  auto shown = [] {
    std::vector<std::string> names;
    for (int i = 0; i < food::Picker.Count; ++i) names.push_back(food::Picker.Names[i].str());
    return names;
  };
  for (const Case& c : cases) {
    const std::string typed = std::string("\"") + c.Typed + "\"";
    EXPECT_EQ(Pick(List::Ingredients, "", "Ctrl-L " + typed + " Enter Ctrl-PgDn Enter"), c.Kept.back()) << c.Typed;
    EXPECT_EQ(shown(), c.Kept) << "Ctrl-L " << c.Typed;
    EXPECT_EQ(Pick(List::LocatedIngredients, c.Typed, "Ctrl-PgDn Enter"), c.Kept.back()) << c.Typed;
    EXPECT_EQ(shown(), c.Kept) << "Locate " << c.Typed;
  }
}

// The four columns of twenty touch: neighbouring ones differ in their
// background (the file's colour, then black), in colour and in black and
// white, and the current entry stands out in either.
TEST_F(Picker, NeighbouringColumnsAreToldApartByTheirBackground) {
  Make('I', Numbered(80));
  ui::ShowHelpHook = NoteScreen;
  struct Case {
    bool Colour;
    std::uint8_t Odd, Even, Current;  // columns 1 and 3, 2 and 4, the cursor
  };
  const std::uint8_t green = static_cast<std::uint8_t>(state::Settings.IngredientColour);
  for (const Case& c : {Case{true, static_cast<std::uint8_t>(green << 4), static_cast<std::uint8_t>(green + 8), 0x1F},
                        Case{false, 0x70, 0x07, 0x0F}}) {
    ui::ColourDisplay = c.Colour;
    EXPECT_EQ(Pick(List::Ingredients, "NAME 022", "F1 Enter"), "NAME 022");
    for (int column : {1, 20, 41, 60}) EXPECT_EQ(SeenAttributes5[column - 1], c.Odd) << c.Colour << column;
    for (int column : {61, 80}) EXPECT_EQ(SeenAttributes5[column - 1], c.Even) << c.Colour << column;
    // NAME 022 is the second of the second column (line 5).
    for (int column : {21, 40}) EXPECT_EQ(SeenAttributes5[column - 1], c.Current) << c.Colour << column;
    EXPECT_NE(c.Current, c.Odd);
    EXPECT_NE(c.Current, c.Even);
  }
  ui::ShowHelpHook = nullptr;
}

// Ctrl-L asks on line 23, the list's last row: the row is cleared for the
// question, so no name shows on either side of it.
TEST_F(Picker, TheQualifyQuestionHasTheLastRowToItself) {
  Make('I', Numbered(80));
  ui::ShowHelpHook = NoteScreen;
  EXPECT_EQ(Pick(List::Ingredients, "", "Ctrl-L F1 \"07\" Enter Down Enter"), "NAME 070");
  EXPECT_EQ(SeenLine23.substr(0, 27), "  Enter a name to qualify: ") << SeenLine23;
  EXPECT_EQ(ui::Trim(SeenLine23.substr(47)), "") << SeenLine23;
  EXPECT_EQ(SeenAttributes23[0] >> 4, 0);   // black under column 1
  EXPECT_EQ(SeenAttributes23[79] >> 4, 0);  // and column 80
  ui::ShowHelpHook = nullptr;
}

TEST_F(Picker, CuisinesAreListedOnceEachInUpperCase) {
  Make('R', {{"LASAGNE", "Italian"}, {"PESTO", "italian"}, {"GYROS", "Greek"}, {"TOAST", ""}});
  EXPECT_EQ(Pick(List::Cuisines, "", "Enter"), "GREEK");
  EXPECT_EQ(food::Picker.Count, 2);
  EXPECT_EQ(Pick(List::Cuisines, "", "Down Enter"), "ITALIAN");
  EXPECT_EQ(Pick(List::Recipes, "P", "Enter"), "PESTO");
}

TEST_F(Picker, LocateFindsNamesThenDescriptionsAndSaysWhenNothingHasTheText) {
  Make('I', {{"KETCHUP", "Catsup, tomato"}, {"TOMATO", "Tomatoes, red"},
             {"TOMATO PASTE", "Tomato products"}});
  EXPECT_EQ(Pick(List::LocatedIngredients, "TOMATO", "Down Enter"), "TOMATO PASTE");
  EXPECT_EQ(food::Picker.Count, 2);  // by name only: KETCHUP's description is not asked
  EXPECT_EQ(Pick(List::LocatedIngredients, "catsup", "Enter"), "KETCHUP");
  EXPECT_EQ(Pick(List::LocatedIngredients, "NOODLE", "Enter"), "");
  EXPECT_EQ(ended_, ui::key::Quit);
}

TEST_F(Picker, AnEmptyFileSaysSoAndChoosesNothing) {
  Make('M', {});
  EXPECT_EQ(Pick(List::Meals, "", ""), "");
  EXPECT_EQ(ended_, ui::key::Quit);
  EXPECT_NE(platform::ScreenLine(25).find("No records or items for Meal file"), std::string::npos);
}

TEST_F(Picker, AFileWithMoreNamesThanTheListHoldsShowsTheFirstAndSaysSo) {
  std::vector<Named> names = Numbered(food::MaxOtherNames + 5);
  Make('R', names);
  std::vector<std::string> inOrder;
  for (const Named& n : names) inOrder.push_back(n.Name);
  std::sort(inOrder.begin(), inOrder.end());
  // Said on line 25 as the list opens (F1 there takes a picture), in the
  // place of the key hints until the first key.
  static std::vector<std::string> seen;
  seen.clear();
  ui::ShowHelpHook = [](const std::string&) { seen.push_back(platform::ScreenLine(25)); };
  EXPECT_EQ(Pick(List::Recipes, "", "F1 Ctrl-PgDn F1 Enter"), inOrder[food::MaxOtherNames - 1]);
  ui::ShowHelpHook = nullptr;
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].find("List shows the first 1200 of 1205 recipe names."), 0u) << seen[0];
  EXPECT_EQ(seen[1].find("Use Arrows-PgUp-PgDn"), 0u) << seen[1];
}

TEST_F(Picker, SuppliersAndSectionsComeFromTheSecondKeyFileAndAreKept) {
  Make('I', {{"MILK", "", "Dairy Farm", "Dairy"}, {"BREAD", "", "Baker", "Bakery"},
             {"CREAM", "", "Dairy Farm", "Dairy"}});
  EXPECT_EQ(Pick(List::Suppliers, "", "Down Enter"), "DAIRY FARM");
  EXPECT_EQ(Pick(List::Sections, "C", "Enter"), "DAIRY");
  EXPECT_EQ(food::SupplierList().Count, 2);
  food::IngredientRecord egg;
  food::ZeroRecord(egg);
  egg.Name = "EGG";
  egg.Supplier = "Aaron";
  int n = 0;
  store::StoreNewRecord(food::IngredientData, n, &egg);
  std::string name = "EGG", combo = food::SupplierSectionKey(egg);
  store::InsertKey(food::IngredientNameKey, n, name);
  store::InsertKey(food::IngredientComboKey, n, combo);
  EXPECT_EQ(food::SupplierList().Count, 2);  // kept until marked stale
  food::MarkPickerListsStale();
  EXPECT_EQ(food::SupplierList().Count, 3);
  // Suppliers have nothing to look at.
  EXPECT_EQ(Pick(List::Suppliers, "", "Alt-L Esc"), "");
}

}  // namespace
