// Sorted listings and the inventory on small databases in scratch
// directories: the sort values, the summary and inventory forms, the query
// order, the complete forms, and the listing menu with its toggle line.
#include "reports/listing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "editors/ingredient_editor.h"
#include "food/file_set.h"
#include "nutrition/roll_up.h"
#include "platform/script.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "store/key_file.h"
#include "tests/nutrition/food_files.h"
#include "tests/nutrition/report_capture.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace {

using food::FileKind;

using nutritiontest::Joined;
using nutritiontest::Line;

// "   " + the value in 30 + the name from column 36; the same value again
// has only the name.
std::string ValueLine(const std::string& value, const std::string& name) {
  // The resize pads with blanks up to column 35, so the name starts in column 36 whatever the
  // width of the value; "    10.00" takes 12 places with the indent and 23 blanks follow. With an
  // empty name the line keeps its trailing blanks, and the comparisons count them.
  std::string s = "   " + value;
  s.resize(35, ' ');
  return s + name;
}
// Stands for a further record with the value of the line above it: 35 blanks in place of the
// value, then the name.
std::string SameValue(const std::string& name) { return std::string(35, ' ') + name; }

// Runs listings in-process on the scratch food files of the base fixture. The settings,
// reports::Listing and the state letter are globals, so each test, or List on its behalf, sets the
// ones it depends on before calling ListRecords.
class ListingTest : public nutritiontest::FoodFilesTest {
 protected:
  void SetUp() override {
    FoodFilesTest::SetUp();
    // With these two off, nutrition output stays away from the expected texts; the one test that
    // needs it turns DisplayNutrition on itself.
    state::Settings.NutritionAsk = 0;
    state::DisplayNutrition = false;
  }

  // Runs the listing of the file as the dispatcher does and returns the
  // report (the output question is answered with Esc).
  std::vector<std::string> List(FileKind kind, int choice, const char* order,
                                reports::ListingForm form = reports::ListingForm::Summary, int item = 1) {
    // The choice is the line of the listing menu, and the item is the line of its sub-menu, which
    // matters to choices such as Mineral that have one.
    state::Settings.ListingMenuEntry = static_cast<std::int16_t>(choice);
    state::Settings.ListingSortEntry = static_cast<std::int16_t>(item);
    state::Settings.ListingOrderText = order;
    // Reset comes before Kind and Form are set, so that it cannot undo them.
    reports::Listing.Reset();
    reports::Listing.Kind = kind;
    reports::Listing.Form = form;
    platform::UseScriptBackend("Esc", false);
    // The dispatcher's letter for a listing is the file's letter in lower case: 'R' becomes 'r'.
    // The arithmetic needs an upper-case letter from LetterOf.
    state::StateLetter = static_cast<char>(food::LetterOf(kind) - 'A' + 'a');
    state::LastExitKey = ' ';
    reports::ListRecords();
    // ListRecords must hand back a blank letter, so that the dispatcher does not start the listing
    // again, and must have used the one scripted key for its one question.
    EXPECT_EQ(state::StateLetter, ' ');
    EXPECT_EQ(platform::ScriptTokensLeft(), 0);
    return nutritiontest::ReportLines();
  }

  // Builds a recipe of one serving without lines, so the cost per serving is the cost given here.
  // A cost such as -1.01 stands for a failed calculation and is listed as ERROR. The record is not
  // stored until it is passed to AddRecipe.
  static food::RecipeRecord Costing(const std::string& name, float cost) {
    food::RecipeRecord r = Recipe(name, "1", {});
    SetCost(r, cost);
    return r;
  }

  // Fat is the one nutrient filled in, so the calories are 9 times the grams: "10" gives 90 and
  // "8" gives 72. The inventory test leaves fat empty and uses the stock and cost instead.
  void Calories(const std::string& name, const std::string& fat, const std::string& stock = "",
                const std::string& cost = "") {
    AddIngredient(name, "EA", [&](food::IngredientRecord& r) {
      r.Fat = fat;
      food::InStock(r) = stock;
      r.Cost = cost;
    });
  }
};

TEST(SortValueText, NumbersSortAsTextAndFailuresStandApart) {
  // Figures are set to the right in 9 characters. A blank sorts before the digits, so comparing
  // the texts gives the numeric order: "     2.50" comes before "    10.00".
  EXPECT_EQ(reports::SortValueText(2.5f, 2, false), "     2.50");
  EXPECT_EQ(reports::SortValueText(290, 0, false), "      290");
  EXPECT_EQ(reports::SortValueText(0.125f, 3, false), "    0.125");
  // The failure flag wins over the number: 12 is not shown. The letter E comes after blanks and
  // digits in ASCII, which puts failures at the high end.
  EXPECT_EQ(reports::SortValueText(12, 2, true), "ERROR");
  // Too wide for 9 characters: after every figure that fits, in order.
  const std::string wide = reports::SortValueText(12345678, 2, false);
  // 99999999 has no exact float and becomes 100000000. Written out plainly, "100000000.00" would
  // sort before "12345678.00" because its second character is smaller, so wide figures need more
  // than their digits to stay in order.
  const std::string wider = reports::SortValueText(99999999, 2, false);
  EXPECT_GT(wide, reports::SortValueText(999999.99f, 2, false));
  EXPECT_LT(wide, wider);
  EXPECT_LE(wider.size(), 30u);
  // Infinities, NaN and 3e38 must still give a text of at most 30 characters; 3e38 written out has
  // 39 digits before the point. All four are expected above the wide figures and below a failure,
  // even minus infinity, which does not go to the low end.
  for (float odd : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                    std::numeric_limits<float>::quiet_NaN(), 3e38f}) {
    const std::string text = reports::SortValueText(odd, 2, false);
    EXPECT_LE(text.size(), 30u);
    EXPECT_GT(text, wider);
    EXPECT_LT(text, reports::SortValueText(0, 2, true)) << "failures come after everything";
  }
}

// Low First would end with the failures, so High First begins with them. Records of equal value
// are ordered by name, and High First turns that round too: TOAST comes before BREAD under 2.50. A
// blank line opens each new value, and the total counts the failed record as well.
TEST_F(ListingTest, RecipesByCostHighFirstPutFailuresFirst) {
  AddRecipe(Costing("TOAST", 2.5f));
  AddRecipe(Costing("BROKEN", -1.01f));
  AddRecipe(Costing("CAKE", 10));
  AddRecipe(Costing("BREAD", 2.5f));
  const std::vector<std::string> expected = {
      "",
      "Output of records in Recipe file.  Sorted High First> ",
      "Listed by COST per serving.",
      "",
      "",
      "",
      ValueLine("ERROR", "BROKEN"),
      "",
      ValueLine("    10.00", "CAKE"),
      "",
      ValueLine("     2.50", "TOAST"),
      SameValue("BREAD"),
      "",
      "TOTAL RECORDS LISTED:4",
  };
  EXPECT_EQ(Joined(List(FileKind::Recipe, reports::choice::Cost, " High First> ")), Joined(expected));
}

// FEAST needs 12 characters where the column has 9. It must come after ERROR but before 2.50.
TEST_F(ListingTest, HighFirstPutsFailuresFirstAlsoBeforeFiguresTooWideForTheirColumn) {
  AddRecipe(Costing("FEAST", 123456789));
  AddRecipe(Costing("BROKEN", -1.01f));
  AddRecipe(Costing("TOAST", 2.5f));
  const std::vector<std::string> lines = List(FileKind::Recipe, reports::choice::Cost, " High First> ");
  std::vector<std::string> names;
  // Value lines begin with three blanks and are longer than 35 characters; the headings fail one
  // test or the other. What follows column 35 is the name.
  for (const std::string& line : lines)
    if (line.size() > 35 && line.substr(0, 3) == "   ") names.push_back(ui::Trim(line.substr(35)));
  EXPECT_EQ(names, (std::vector<std::string>{"BROKEN", "FEAST", "TOAST"})) << Joined(lines);
}

// 10 g of fat makes 90 calories and 8 g makes 72. LARD and OIL share the 90, so the second gets no
// value and no blank line before it. In Low First the names under one value run forwards, LARD
// before OIL although OIL was added first.
TEST_F(ListingTest, EqualCaloriesListUnderOneValueLine) {
  Calories("OIL", "10");
  Calories("LARD", "10");
  Calories("BUTTER", "8");
  const std::vector<std::string> lines = List(FileKind::Ingredient, reports::choice::Calorie, " Low First>  ");
  // Stops the test here if the report is too short, since the checks below index into the lines
  // without a bounds check.
  ASSERT_GE(lines.size(), 11u);
  EXPECT_EQ(lines[2], "Listed by CALORIES per measurement.");
  EXPECT_EQ(lines[6], ValueLine("       72", "BUTTER"));
  EXPECT_EQ(lines[7], "");
  EXPECT_EQ(lines[8], ValueLine("       90", "LARD"));
  EXPECT_EQ(lines[9], SameValue("OIL"));
}

TEST_F(ListingTest, AlphabeticalListsNamesWithoutSorting) {
  AddRecipe(Costing("PIE", 1));
  AddRecipe(Costing("CAKE", 1));
  const std::vector<std::string> lines = List(FileKind::Recipe, reports::choice::Alphabetical, " High First> ");
  EXPECT_EQ(lines[2], "Listed ALPHABETICALLY.");
  EXPECT_EQ(lines[5], ValueLine("PIE", ""));
  EXPECT_EQ(lines[6], ValueLine("CAKE", ""));
  EXPECT_FALSE(platform::FileExists(food::SortKeyFile)) << "nothing needed sorting";
}

TEST_F(ListingTest, FatByPercentOfCalories) {
  Calories("OIL", "10");  // all calories from fat: 99 %
  AddIngredient("BEAN", "EA", [](food::IngredientRecord& r) {
    // Fat counts 9 calories a gram, protein and carbohydrate 4 each: 20 x 9 = 180 and 2 x 50 x 4 =
    // 400, so 180 / 580 = 31.03 %, listed as 31.
    r.Fat = "20";  // 180 of 580 calories
    r.Protein = "50";
    r.Carbohydrate = "50";
  });
  state::Settings.ListingMenuEntry = reports::choice::Fat;
  reports::Listing.Kind = FileKind::Ingredient;
  // One script serves two calls: StartListing takes the "N", which leaves ByGrams false, and the
  // Esc is left for the output question in ListRecords. The List helper is not used, as it would
  // reset reports::Listing after the question was answered.
  platform::UseScriptBackend("\"N\" Esc", false);
  ASSERT_TRUE(reports::StartListing());
  EXPECT_FALSE(reports::Listing.ByGrams);
  state::Settings.ListingOrderText = " Low First>  ";
  state::StateLetter = 'i';
  reports::ListRecords();
  const std::vector<std::string> lines = nutritiontest::ReportLines();
  EXPECT_EQ(lines[2], "Listed by percentage of FAT per measurement.");
  EXPECT_EQ(lines[6], ValueLine("       31", "BEAN"));
  EXPECT_EQ(lines[8], ValueLine("       99", "OIL"));
}

// PEPPER with "0" and BEANS with an empty stock are both left out, and the record total does not
// count them. The values are stock times cost: 1.5 x 2.00 = 3.00 for RICE and 2 x 0.50 = 1.00 for
// SALT, together 4.00.
TEST_F(ListingTest, InventoryListsOnlyStockWithItsValue) {
  Calories("SALT", "", "2", "0.50");
  Calories("PEPPER", "", "0", "3.00");
  Calories("RICE", "", "1.5", "2.00");
  Calories("BEANS", "", "", "1.00");
  const std::vector<std::string> lines =
      List(FileKind::Ingredient, reports::choice::InventoryAlphabetical, " Low First>  ");
  const std::vector<std::string> expected = {
      "",
      "Output of records in Ingredient file.  Sorted Low First>  ",
      "Inventory of ingredients \"in stock\" only.",
      "Listed ALPHABETICALLY.",
      "",
      "",
      "",
      "          1.5 EA  RICE                 at $   2.00,    Valued at $     3.00",
      "",
      "          2.0 EA  SALT                 at $   0.50,    Valued at $     1.00",
      std::string(67, ' ') + "--------",
      "                  Total value of those ingredients in stock is $       4.00",
      "",
      "TOTAL RECORDS LISTED:2",
  };
  EXPECT_EQ(Joined(lines), Joined(expected));
}

// The same four ingredients are listed in two ways. By supplier, the order is supplier, section,
// name, so the Dairy heading comes under both Corner and Market, and PEAR is listed although it
// has no stock. The inventory by section drops PEAR and the supplier lines and merges both Dairy
// groups.
TEST_F(ListingTest, SupplierAndSectionGroupTheIngredients) {
  auto add = [&](const std::string& name, const std::string& supplier, const std::string& section,
                 const std::string& stock) {
    AddIngredient(name, "LB", [&](food::IngredientRecord& r) {
      r.Supplier = supplier;
      r.Section = section;
      food::InStock(r) = stock;
      r.Cost = "1.00";
      r.Comment = "fresh";
    });
  };
  add("APPLE", "Market", "Fruit", "3");
  add("PEAR", "Market", "Fruit", "");
  add("MILK", "Market", "Dairy", "1");
  add("SOAP", "Corner", "Dairy", "1");
  const std::string all = Joined(List(FileKind::Ingredient, reports::choice::TextField, " Low First>  "));
  EXPECT_NE(all.find("Listed by SUPPLIER and SECTION.\n\n\n\n\nCorner ***********************\n\n"
                     "     Dairy --------\n"
                     "          SOAP                   1.00 LB  fresh\n\n\nMarket ***********************\n\n"
                     "     Dairy --------\n          MILK                   1.00 LB  fresh\n\n"
                     "     Fruit --------\n          APPLE                  1.00 LB  fresh\n"
                     "          PEAR                   1.00 LB  fresh\n"),
            std::string::npos)
      << all;
  const std::string stock = Joined(List(FileKind::Ingredient, reports::choice::InventoryBySection, " Low First>  "));
  EXPECT_EQ(stock.find("***"), std::string::npos) << "no supplier lines by section";
  EXPECT_EQ(stock.find("PEAR"), std::string::npos);
  const std::size_t dairy = stock.find("\n     Dairy --------\n");
  ASSERT_NE(dairy, std::string::npos) << stock;
  // The match at dairy starts with a newline and five blanks, so dairy + 10 lies on the last
  // letter of that heading's "Dairy". The search therefore passes over the first heading and can
  // only find a second one.
  EXPECT_EQ(stock.find("Dairy --------", dairy + 10), std::string::npos) << "one group for both suppliers\n"
                                                                         << stock;
  // The stock is 3 + 1 + 1 at 1.00 each, which makes 5.00.
  EXPECT_NE(stock.find("Total value of those ingredients in stock is $       5.00"), std::string::npos);
}

TEST_F(ListingTest, FromQueryListsTheSavedQueryOnly) {
  AddRecipe(Costing("PIE", 3));
  const int cake = AddRecipe(Costing("CAKE", 1));
  const int stew = AddRecipe(Costing("STEW", 2));
  // Before any query: the question is refused with its message.
  state::Settings.ListingMenuEntry = reports::choice::Cost;
  state::Settings.ListingOrderText = " From Query> ";
  reports::Listing.Kind = FileKind::Recipe;
  // The Enter is the key that dismisses the message.
  platform::UseScriptBackend("Enter", false);
  EXPECT_FALSE(reports::StartListing());
  EXPECT_EQ(state::LastExitKey, ' ');

  // Writes the query's result file by hand, as a name key that refers to two of the three recipes.
  // The entries go in out of order, so the order in the report is the listing's own doing, and PIE
  // must not appear.
  store::KeyFile query;
  ASSERT_TRUE(store::CreateKeyFile(query, "QRECIPE.KEY", 20, false));
  for (auto [name, ref] : {std::pair<std::string, int>{"STEW", stew}, {"CAKE", cake}}) {
    std::string key = name;
    store::InsertKey(query, ref, key);
  }
  // Closed before StartListing looks for the file, so that it finds a finished one.
  store::CloseKeyFile(query);
  // The script is empty: with a saved query there is no message, and StartListing must not wait
  // for a key.
  platform::UseScriptBackend("", false);
  EXPECT_TRUE(reports::StartListing());
  // The query selects the records and the choice still orders them: by cost, CAKE at 1.00 comes
  // before STEW at 2.00. The heading has no "Sorted" for this order.
  const std::vector<std::string> lines = List(FileKind::Recipe, reports::choice::Cost, " From Query> ");
  EXPECT_EQ(lines[1], "Output of records in Recipe file.   From Query> ");
  EXPECT_EQ(lines[6], ValueLine("     1.00", "CAKE"));
  EXPECT_EQ(lines[8], ValueLine("     2.00", "STEW"));
  EXPECT_EQ(lines.back(), "TOTAL RECORDS LISTED:2");
  const std::vector<std::string> names = List(FileKind::Recipe, reports::choice::Alphabetical, " From Query> ");
  EXPECT_EQ(names[5], ValueLine("CAKE", ""));
  EXPECT_EQ(names[6], ValueLine("STEW", ""));
}

// The search text is turned to upper case and matched anywhere in an item name, whatever the case
// of that name: "nut" finds both WALNUTS and "walnuts". BROWNIE has no nuts of its own and is
// found through its TOPPING line.
TEST_F(ListingTest, RecipesWithAnIngredientLookThroughSubRecipes) {
  AddIngredient("WALNUTS", "CUP");
  AddIngredient("SUGAR", "CUP");
  AddRecipe("TOPPING", "1", {{"1", "CUP", "WALNUTS", "1"}});
  AddRecipe("BROWNIE", "1", {{"1", "CUP", "SUGAR", "1"}, {"1", "SER", "TOPPING", ""}});
  AddRecipe("FUDGE", "1", {{"1", "CUP", "SUGAR", "1"}});
  AddRecipe("SALAD", "1", {{"1", "CUP", "walnuts", "1"}});
  state::Settings.ListingMenuEntry = reports::choice::SupplierOrIngredient;
  state::Settings.ListingOrderText = " Low First>  ";
  reports::Listing.Kind = FileKind::Recipe;
  platform::UseScriptBackend("\"nut\" Enter", false);
  ASSERT_TRUE(reports::StartListing());
  EXPECT_EQ(reports::Listing.Ingredient, "NUT");
  state::StateLetter = 'r';
  // StartListing has used up the first script, so the output question gets its own.
  platform::UseScriptBackend("Esc", false);
  reports::ListRecords();
  const std::string text = Joined(nutritiontest::ReportLines());
  EXPECT_NE(text.find("Listed Alphabetically with at least one ingredient containing NUT."),
            std::string::npos);
  EXPECT_NE(text.find("BROWNIE"), std::string::npos);
  EXPECT_NE(text.find("SALAD"), std::string::npos);
  EXPECT_NE(text.find("TOPPING"), std::string::npos);
  EXPECT_EQ(text.find("FUDGE"), std::string::npos);
  EXPECT_NE(text.find("TOTAL RECORDS LISTED:3"), std::string::npos);
}

TEST_F(ListingTest, CompleteRecipesPrintEachRecordOnceInEitherOrder) {
  // Printing "0 SER" lines looks the sub-recipe up in the file being walked.
  AddRecipe("BASE", "2", {{"1", "CUP", "FLOUR", "1"}});
  // If the walk went on from BASE after that lookup, Low First would come to CAKE again and again,
  // and High First would end after ZEST without reaching CAKE.
  AddRecipe("CAKE", "1", {{"0", "SER", "BASE", ""}});
  AddRecipe("ZEST", "1", {{"0", "SER", "BASE", ""}});
  for (const char* order : {" Low First>  ", " High First> "}) {
    const std::string text =
        Joined(List(FileKind::Recipe, reports::choice::Alphabetical, order, reports::ListingForm::Complete));
    // A record's heading is its name at the start of a line with four blanks after it. The newline
    // in front keeps the search from stopping at the "SER  BASE" lines inside the other recipes.
    const std::size_t base = text.find("\nBASE    \n"), cake = text.find("\nCAKE    \n"),
                      zest = text.find("\nZEST    \n");
    ASSERT_NE(base, std::string::npos) << text;
    ASSERT_NE(cake, std::string::npos);
    ASSERT_NE(zest, std::string::npos);
    // Each order text starts with a blank, so its second character tells Low from High.
    if (order[1] == 'L') {
      EXPECT_LT(base, cake);
      EXPECT_LT(cake, zest);
    } else {
      EXPECT_GT(base, cake);
      EXPECT_GT(cake, zest);
    }
    // A quantity of 0 is not printed as such: the line shows the 2 servings from BASE's own
    // record.
    EXPECT_NE(text.find("    2SER  BASE"), std::string::npos);
    EXPECT_NE(text.find("TOTAL RECORDS LISTED:3"), std::string::npos);
  }
}

TEST_F(ListingTest, CompleteIngredientsUseTheirPrintout) {
  AddIngredient("SALT", "TSP", [](food::IngredientRecord& r) {
    r.Cost = "0.02";
    r.Sodium = "2300";
  });
  AddIngredient("BASIL", "CUP", [](food::IngredientRecord& r) { r.Description = "fresh leaves"; });
  // Without the hook, a complete listing prints a line of notice for each ingredient instead of
  // failing.
  reports::Hooks.PrintIngredient = nullptr;
  EXPECT_NE(Joined(List(FileKind::Ingredient, reports::choice::Alphabetical, " Low First>  ",
                        reports::ListingForm::Complete))
                .find("BASIL: Ingredient printout is not available yet"),
            std::string::npos);
  reports::Hooks.PrintIngredient = &editors::PrintIngredient;
  state::DisplayNutrition = true;
  const std::string text = Joined(
      List(FileKind::Ingredient, reports::choice::Sodium, " High First> ", reports::ListingForm::Complete));
  // The hook is a global and goes back to null before the checks, because a failed ASSERT leaves
  // the test at once and would skip a reset placed after it.
  reports::Hooks.PrintIngredient = nullptr;
  const std::size_t salt = text.find("\nSALT                 $  0.02 per TSP"),
                    basil = text.find("\nBASIL  ");
  ASSERT_NE(salt, std::string::npos) << text;
  ASSERT_NE(basil, std::string::npos);
  // SALT has 2300 mg of sodium and BASIL none, so by value SALT comes first, against the order in
  // which High First would put them by name alone only by chance.
  EXPECT_LT(salt, basil) << "the most sodium first";
  EXPECT_NE(text.find("  Desc:fresh leaves"), std::string::npos);
  EXPECT_NE(text.find("|NUTRITION:    2300mg Sodium"), std::string::npos);
  EXPECT_NE(text.find("TOTAL RECORDS LISTED:2"), std::string::npos);
}

// Each recipe line here meets another case of the multiplier column: a conversion that works, the
// stored -1 of one that failed, a sub-recipe, a comment, a blank unit on both sides, an unknown
// ingredient, and a missing or zero quantity.
TEST_F(ListingTest, TableMultiplierPrintoutShowsEachLinesConversion) {
  AddIngredient("FLOUR", "CUP");
  // FLOUR and SALT are the only ingredients on file, and SALT has no unit. EGG is therefore
  // reported as not found, while PEPPER, just as unknown, is reported for its missing quantity:
  // that test comes first.
  AddIngredient("SALT", "");
  AddRecipe("LOAF", "1",
            {{"3", "CUP", "FLOUR", "1"},
             {"2", "TBS", "FLOUR", "-1"},
             {"1", "SER", "STARTER", ""},
             {"", "CMT", "knead", ""},
             {"1", "", "SALT", ""},
             {"1", "EA", "EGG", ""},
             {"", "", "PEPPER", ""},
             {"0", "TSP", "SALT", ""}});
  const std::vector<std::string> lines = List(FileKind::Recipe, reports::choice::InventoryOrMultiplier,
                                              " Low First>  ", reports::ListingForm::Complete);
  EXPECT_EQ(lines[2], "With table multiplier for debugging.");
  EXPECT_EQ(lines[3], "Listed ALPHABETICALLY.");
  const std::string text = Joined(lines);
  EXPECT_NE(text.find("\nRECIPE: LOAF\n\n\n"
                      "    3CUP  FLOUR                       1CUP per CUP\n"
                      "    2TBS  FLOUR                    ERROR:cannot convertTBS to CUP\n"
                      "    1SER  STARTER                  1 Recipe Servings.\n"
                      "     CMT  knead                    Multiplier not used on COMMENT.\n"
                      "    1     SALT                     \n"
                      "    1EA   EGG                      ERROR:EGG not in ING. file.\n"
                      "          PEPPER                   Multiplier not used without quantity.\n"
                      "    0TSP  SALT                     Multiplier not used without quantity.\n"),
            std::string::npos)
      << text;

  food::PlanRecord plan;
  // Clears the record so that the slots not filled below are empty.
  food::ZeroRecord(plan);
  plan.Name = "WEEK";
  plan.Quantities[2] = "1";
  plan.Measures[2] = "CUP";
  plan.ItemNames[2] = "FLOUR";
  plan.ConversionTexts[2] = "1";
  // No file holds CANDLES. In a plan such an item passes as a comment, where the recipe above
  // reports EGG as an error.
  plan.ItemNames[22] = "CANDLES";
  plan.Quantities[22] = "2";
  AddPlan(plan);
  // Makes Monday the first day of the plan, so the item in slot 2 is expected under Monday and the
  // heading for Tuesday follows.
  state::Settings.StartDay = 2;
  const std::string plans = Joined(List(FileKind::Plan, reports::choice::InventoryOrMultiplier,
                                        " Low First>  ", reports::ListingForm::Complete));
  EXPECT_NE(
      plans.find("\nPLAN: WEEK\n\nMonday:\n    1CUP  FLOUR                       1CUP per CUP\n\nTuesday:\n"),
      std::string::npos)
      << plans;
  EXPECT_NE(plans.find("\n\nExtra Ingredients/Recipes/Meals:\n    2     CANDLES                  "
                       "ingredient not found (COMMENT).\n"),
            std::string::npos);
}

TEST_F(ListingTest, ASortKeyThatCannotBeMadeAbandonsTheListing) {
  AddRecipe(Costing("PIE", 3));
  // A directory of the same name keeps the sort file from being created, which forces the failure
  // without touching permissions.
  std::filesystem::create_directory(dir_.file(food::SortKeyFile));
  state::Settings.ListingMenuEntry = reports::choice::Cost;
  state::Settings.ListingOrderText = " Low First>  ";
  reports::Listing.Reset();
  // The Enter answers "Press Key". No Esc is needed, as an abandoned listing never gets to the
  // output question.
  platform::UseScriptBackend("Enter", false);
  state::StateLetter = 'r';
  reports::ListRecords();
  EXPECT_EQ(ui::Trim(platform::ScreenLine(25)), "Unable to create sorting key. Press Key.");
  EXPECT_EQ(state::StateLetter, ' ');
  EXPECT_EQ(platform::ScriptTokensLeft(), 0);
  // The listing must not believe that it has an open sort file after the failure.
  EXPECT_FALSE(reports::Listing.SortOpen);

  // Esc while sorting gives up the same way.
  std::filesystem::remove(dir_.file(food::SortKeyFile));
  // The directory is gone by now, so the failure can only come from the Esc met during the sort;
  // the Enter dismisses the same message as before.
  platform::UseScriptBackend("!Esc Enter", false);
  state::StateLetter = 'r';
  reports::ListRecords();
  EXPECT_EQ(ui::Trim(platform::ScreenLine(25)), "Unable to create sorting key. Press Key.");
  EXPECT_EQ(platform::ScriptTokensLeft(), 0);
}

// An empty file is reported with the wording for an empty query, although the order is Low First
// and no query is involved.
TEST_F(ListingTest, AnEmptyFileSaysSo) {
  state::Settings.ListingMenuEntry = reports::choice::Cost;
  state::Settings.ListingOrderText = " Low First>  ";
  reports::Listing.Reset();
  reports::Listing.Kind = FileKind::Meal;
  platform::UseScriptBackend("Enter", false);
  state::StateLetter = 'm';
  reports::ListRecords();
  EXPECT_EQ(ui::Trim(platform::ScreenLine(25)), "no records in last query. Press Key.");
  EXPECT_EQ(state::StateLetter, ' ');
}

// The listing menu as the Files menu opens it.
class ListingMenuTest : public nutritiontest::FoodFilesTest {
 protected:
  // ListingMenu is called directly in these tests, so the fixture fills in what the Files menu
  // would have left in ui::Menu. Entry 1 is the toggle line, where the scripts start counting
  // their Downs.
  void SetUp() override {
    FoodFilesTest::SetUp();
    ui::Menu.Title = 2;
    ui::Menu.Entry = 2;
    ui::Menu.Labels[1] = "List records in file   ";
    state::Settings.ListingMenuEntry = 1;
    reports::Listing.Reset();
  }
};

// Three orders times three forms make nine. Each Enter moves the order on, and the form moves when
// the order comes back to Low First: from Query with Summary, the next step is Low First with
// Complete.
TEST_F(ListingMenuTest, ToggleLineCyclesNineCombinations) {
  const char* const expected[] = {
      " High First> <Summary ", " From Query> <Summary ", " Low First>  <Complete",
      " High First> <Complete", " From Query> <Complete", " Low First>  <Template",
      " High First> <Template", " From Query> <Template", " Low First>  <Summary ",
  };
  std::string script;
  for (int i = 0; i < 9; ++i) script += "Enter ";
  // Nine Enters in one visit lead back to the starting pair, Low First and Summary, which is the
  // last entry of the table. The loop below then toggles once a visit and so checks every step,
  // and that the setting outlives the menu.
  platform::UseScriptBackend(script + "Esc", false);
  // The menu stays open after each toggle; each pass shows the new texts.
  EXPECT_FALSE(reports::ListingMenu(2));
  EXPECT_EQ(state::Settings.ListingOrderText.str() + state::Settings.ListingFormText.str(),
            std::string(expected[8]));
  for (int i = 0; i < 9; ++i) {
    platform::UseScriptBackend("Enter Esc", false);
    reports::ListingMenu(2);
    EXPECT_EQ(state::Settings.ListingOrderText.str() + state::Settings.ListingFormText.str(),
              std::string(expected[i]));
  }
}

// A label is the order in 13 characters, the name in 19, the form in 9, and a last character that
// is \x19 where the entry opens a sub-menu and blank elsewhere. The inventory and multiplier
// entries checked here show no form.
TEST_F(ListingMenuTest, LabelsCarryOrderFormAndSubMenuMarks) {
  state::Settings.ListingOrderText = " Low First>  ";
  state::Settings.ListingFormText = "<Summary ";
  EXPECT_EQ(reports::ListingMenuLabel(FileKind::Recipe, 2), " Low First>  Alphabetical       <Summary  ");
  EXPECT_EQ(reports::ListingMenuLabel(FileKind::Recipe, 3), " Low First>  Vitamin            <Summary \x19");
  EXPECT_EQ(reports::ListingMenuLabel(FileKind::Recipe, 16), " Low First>  Recipes w spec ing <Summary  ");
  EXPECT_EQ(reports::ListingMenuLabel(FileKind::Ingredient, 18), " Low First>  Inventory Alphabetically");
  EXPECT_EQ(reports::ListingMenuLabel(FileKind::Plan, 15), " Low First>  Plans with TBL multiplier");
  // Labels of entries with and without a sub-menu or form have to be of one length, as the menu
  // draws them as one block.
  EXPECT_EQ(reports::ListingMenuLabel(FileKind::Ingredient, 14).size(),
            reports::ListingMenuLabel(FileKind::Ingredient, 1).size());
  EXPECT_EQ(reports::ListingMenuCount(FileKind::Ingredient), 18);
  EXPECT_EQ(reports::ListingMenuCount(FileKind::Recipe), 16);
  EXPECT_EQ(reports::ListingMenuCount(FileKind::Meal), 15);
}

// F1 on the listing menu asks for the manual's chapter on listings.  The
// sub-menus show the program's names of the nutrients; F1 on a name asks for
// the manual's topic of that name, and the listing is titled with it.
TEST_F(ListingMenuTest, HelpOnTheMenuAndTheSubMenuNames) {
  // Static, because a lambda without captures can use it only then.
  static std::vector<std::string> asked;
  const ui::HelpHook before = ui::ShowHelpHook;
  ui::ShowHelpHook = [](const std::string& keyword) { asked.push_back(keyword); };
  platform::UseScriptBackend("F1 Down F1 Esc", false);
  EXPECT_FALSE(reports::ListingMenu(1));
  EXPECT_EQ(asked, (std::vector<std::string>{"LISTINGS", "LISTINGS"}));
  // The rows go through the three sub-menus two, three and four lines below the toggle line. The
  // title is the sub-menu's name in upper case, with VITAMIN before it or EXCHANGE after it where
  // the kind calls for that.
  const struct {
    int Downs;  // from the toggle line to the sub-menu
    int Item;
    const char* Name;
    const char* Title;
  } cases[] = {
      {2, 5, "B12", "by VITAMIN B12 per serving"},
      {2, 11, "Pant. Acid", "by PANT. ACID per serving"},
      {3, 8, "Copper", "by COPPER per serving"},
      {4, 6, "LoFat Meat/Prot", "by LOFAT MEAT/PROT EXCHANGE per serving"},
      {4, 8, "HiFat Meat/Prot", "by HIFAT MEAT/PROT EXCHANGE per serving"},
  };
  for (const auto& c : cases) {
    std::string script;
    for (int i = 0; i < c.Downs; ++i) script += "Down ";
    script += "Enter ";
    // Starts at 1 because the first name is already highlighted: item 5 takes four Downs.
    for (int i = 1; i < c.Item; ++i) script += "Down ";
    script += "F1 Enter";
    // The menus open on the entry chosen last, so both go back to 1 before each case; otherwise
    // the Downs would be counted from the wrong line.
    state::Settings.ListingMenuEntry = 1;
    state::Settings.ListingSortEntry = 1;
    asked.clear();
    // F1 must leave the sub-menu open on the same name, since the Enter after it chooses that
    // name. The choice closes both menus, so no Esc follows.
    platform::UseScriptBackend(script, false);
    EXPECT_TRUE(reports::ListingMenu(2)) << c.Name;
    ASSERT_EQ(asked.size(), 1u) << c.Name;
    EXPECT_EQ(asked[0], c.Name);
    EXPECT_EQ(state::Settings.ListingSortEntry, c.Item) << c.Name;
    EXPECT_EQ(reports::ListingTitle(FileKind::Recipe), c.Title);
  }
  ui::ShowHelpHook = before;
}

TEST_F(ListingMenuTest, AChoiceSetsTheListingLetterAndASubMenuItsItem) {
  // Down to Mineral, Enter opens the names; Iron is the seventh.
  platform::UseScriptBackend("Down Down Down Enter Down Down Down Down Down Down Enter", false);
  // The argument picks the file: 3 is the meal file, and its letter 'm' is left for the
  // dispatcher.
  EXPECT_TRUE(reports::ListingMenu(3));
  EXPECT_EQ(state::StateLetter, 'm');
  EXPECT_EQ(state::Settings.ListingMenuEntry, reports::choice::Mineral);
  EXPECT_EQ(state::Settings.ListingSortEntry, 7);
  EXPECT_EQ(reports::ListingTitle(FileKind::Meal), "by IRON per serving");

  // A cancelled question stays in the menu; Esc leaves it.
  state::StateLetter = ' ';
  state::Settings.ListingMenuEntry = reports::choice::Fat;
  // The Enter opens the question on fat, the first Esc cancels it and returns to the menu, and the
  // second leaves the menu. The blank state letter shows that no listing was asked for.
  platform::UseScriptBackend("Enter Esc Esc", false);
  EXPECT_FALSE(reports::ListingMenu(1));
  EXPECT_EQ(state::StateLetter, ' ');
}

}  // namespace
