// Posting a plan into the shopping list: amounts in the ingredient's own
// measurement, adding to the list or starting a new one, taking the amounts
// out of the stock on hand, the error list, and the printed list with its
// supplier and section headings and total cost.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plans/shopping_list.h"

#include "nutrition/report_text.h"
#include "tests/food/check_files.h"
#include "tests/nutrition/report_capture.h"
#include "tests/plans/plan_files.h"
#include "ui/field.h"

namespace {

using nutritiontest::Capture;
using nutritiontest::Joined;
using planstest::Item;

class ShoppingList : public planstest::PlanFiles {
 protected:
  // Posts the plan as the current plan, with the answers given, and returns
  // the printed list.
  std::vector<std::string> Post(const food::PlanRecord& plan, bool addToExisting = false, bool subtract = false) {
    nutrition::CurrentPlan = plan;
    plans::Shopping.AddToExisting = addToExisting;
    plans::Shopping.SubtractStock = subtract;
    return Capture([] { plans::PostPlan(plans::ListRun::PostAndPrint); });
  }

  static std::vector<KeyFileEntry> Listed() { return KeyFileEntries(food::ShoppingListFile, food::ShoppingListKeyLength); }
};

TEST_F(ShoppingList, AnAmountIsPostedInTheIngredientsOwnMeasurement) {
  const int sugar = Ingredient({"SUGAR", "LB", ".80"});
  // The plan asks for cups, the ingredient is bought by the pound. At 4 cups to the pound, 2 / 4
  // gives 0.5.
  Post(Plan("Week", {{"2", "CUP", "SUGAR", "4"}}));
  EXPECT_FLOAT_EQ(Stored(sugar).ShoppingQuantity, 0.5f);
  ASSERT_EQ(Listed().size(), 1u);
  EXPECT_EQ(Listed()[0].Record, sugar);
}

TEST_F(ShoppingList, AddingToTheListDoublesAndANewListStartsAgain) {
  const int sugar = Ingredient({"SUGAR", "LB", ".80"});
  const food::PlanRecord plan = Plan("Week", {{"2", "CUP", "SUGAR", "4"}, {"1", "LB", "SUGAR", "1"}});
  Post(plan, false);
  EXPECT_FLOAT_EQ(Stored(sugar).ShoppingQuantity, 1.5f);
  Post(plan, true);
  EXPECT_FLOAT_EQ(Stored(sugar).ShoppingQuantity, 3.0f);
  Post(plan, false);
  EXPECT_FLOAT_EQ(Stored(sugar).ShoppingQuantity, 1.5f);
  EXPECT_EQ(Listed().size(), 1u);
}

TEST_F(ShoppingList, StockOnHandIsUsedFirst) {
  struct Case {
    const char* Stock;
    float Listed;
    const char* StockAfter;
  };
  for (const Case& c : {Case{"3", 0.0f, "1"}, Case{"1", 1.0f, "0"}, Case{"2", 0.0f, "0"}}) {
    SCOPED_TRACE(c.Stock);
    const int rice = Ingredient({std::string("RICE ") + c.Stock, "LB", "1.00", "", "", c.Stock});
    const std::vector<std::string> lines =
        Post(Plan("Week", {{"2", "LB", std::string("RICE ") + c.Stock, "1"}}), false, true);
    EXPECT_EQ(food::InStock(Stored(rice)).str(), c.StockAfter);
    EXPECT_EQ(Listed().size(), c.Listed > 0 ? 1u : 0u);
    if (c.Listed > 0) {
      EXPECT_FLOAT_EQ(Stored(rice).ShoppingQuantity, c.Listed);
    }
    const std::string text = Joined(lines);
    EXPECT_EQ(text.find("        1  LB RICE") != std::string::npos, c.Listed > 0) << text;
  }
}

TEST_F(ShoppingList, RecipesAndMealsPostTheirLinesScaledToTheServingsUsed) {
  const int flour = Ingredient({"FLOUR", "CUP", ".20"});
  const int egg = Ingredient({"EGG", "EA", ".15"});
  Recipe("Dough", "2", {{"1", "CUP", "FLOUR", "1"}}, Costing(0.1f));
  // The "0" servings of Dough mean all 2 of them, that is its whole cup of flour. The CMT line is
  // a note: its name must not be looked up as an ingredient nor its "x" read as an amount.
  Recipe("Cake", "4", {{"4", "EA", "EGG", "1"}, {"0", "SER", "Dough"}, {"x", "CMT", "a note"}}, Costing(0.2f));
  Recipe("Tea", "2", {{"2", "SER", "Cake"}, {"2", "EA", "EGG", "1"}}, Costing(0.5f), true);
  // Cake for 2 of 4 servings: 2 eggs and all of Dough at half (1/2 cup);
  // all of it ("0"): 4 eggs and 1 cup; the meal for 1 of 2 servings: 1 of
  // the 2 Cake servings (1/4 of Cake) and 1 egg.
  Post(Plan("Week", {{"2", "SER", "Cake"}, {"0", "SER", "Cake"}, {"1", "MLS", "Tea"}}));
  // The last two eggs come from the meal: one from a quarter of Cake's 4, one from half of the
  // meal's own 2.
  EXPECT_FLOAT_EQ(Stored(egg).ShoppingQuantity, 2 + 4 + 1 + 1);
  EXPECT_FLOAT_EQ(Stored(flour).ShoppingQuantity, 0.5f + 1 + 0.25f);
}

// A line in another measurement than its ingredient's posts its quantity
// over its conversion value: 16 TBS, 48 TSP and 1/4 QRT make a CUP, the
// flour's volume equivalent 4 CUP a LB, 16 OZ a LB.
TEST_F(ShoppingList, RecipeAndMealLinesPostTheirQuantityOverTheirConversionValue) {
  const int sugar = Ingredient({"SUGAR", "CUP", ".50"});
  const int oil = Ingredient({"OIL", "CUP", "1.00"});
  const int milk = Ingredient({"MILK", "CUP", ".25"});
  const int flour =
      Ingredient({.Name = "FLOUR", .Measure = "LB", .Cost = ".60", .VolumeQuantity = "4", .VolumeMeasure = "CUP"});
  const int cheese = Ingredient({"CHEESE", "LB", "5.00"});
  Recipe("Cake", "2",
         {{"8", "TBS", "SUGAR", "16"}, {"6", "TSP", "OIL", "48"}, {"1", "QRT", "MILK", "0.25"},
          {"3", "CUP", "FLOUR", "4"}},
         Costing(1.0f));
  Recipe("Brunch", "2", {{"4", "OZ", "CHEESE", "16"}, {"3", "SER", "Cake"}}, Costing(3.0f), true);
  // One serving of Cake, and both servings of Brunch: its cheese and three
  // more servings of Cake; four servings make the Cake twice.
  Post(Plan("Week", {{"1", "SER", "Cake"}, {"2", "MLS", "Brunch"}}));
  struct Case {
    const char* Name;
    int Ref;
    float Bought;
  };
  const Case cases[] = {{"SUGAR", sugar, 1.0f},  {"OIL", oil, 0.25f},     {"MILK", milk, 8.0f},
                        {"FLOUR", flour, 1.5f}, {"CHEESE", cheese, 0.25f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(Stored(c.Ref).ShoppingQuantity, c.Bought) << c.Name;
  EXPECT_EQ(Listed().size(), 5u);
}

// The section heading starts again under every supplier, also when the
// next supplier has a section of the same name; supplier and section
// compare without regard to case and are printed as the first entry has
// them.
TEST_F(ShoppingList, EachSupplierGetsItsSectionHeadingsEvenWithTheSameName) {
  Ingredient({"MILK", "QT", "1.10", "Corner Shop", "Dairy"});
  Ingredient({"CREAM", "PNT", "2.00", "corner shop", "dairy"});
  Ingredient({"BUTTER", "LB", "3.00", "Market", "Dairy"});
  Ingredient({"BREAD", "", "2.50", "Corner Shop", "Bakery"});
  Ingredient({"EGGS", "EA", ".20", "Market", "Dairy"});
  const std::vector<std::string> lines = Post(Plan("Week", {{"2", "QT", "MILK", "1"},
                                                            {"1", "PNT", "CREAM", "1"},
                                                            {"1", "LB", "BUTTER", "1"},
                                                            {"1", "", "BREAD", "1"},
                                                            {"6", "EA", "EGGS", "1"}}));
  const std::vector<std::string> expected = {
      "",
      "Following is the Shopping list. ****************************",
      "",
      "",
      "",
      "Corner Shop ***********************",
      "",
      "  Bakery",
      "        1     BREAD                @  2.50/ea. ",
      "",
      "  dairy",
      "        1 PNT CREAM                @  2.00/PNT ",
      "        2  QT MILK                 @  1.10/QT  ",
      "",
      "",
      "Market ***********************",
      "",
      "  Dairy",
      "        1  LB BUTTER               @  3.00/LB  ",
      "        6  EA EGGS                 @  0.20/EA  ",
      "",
      "The total estimated cost for the above shopping list is $  10.90",
      ""};
  EXPECT_EQ(lines, expected) << Joined(lines);
}

TEST_F(ShoppingList, AMissingIngredientOfARecipeIsListedAsAnError) {
  // The recipe's stored cost is good, so the error can only come from looking up its lines while
  // posting.
  Recipe("Soup", "1", {{"1", "CUP", "LEEKS", "1"}}, Costing(0.3f));
  const std::vector<std::string> lines = Post(Plan("Week", {{"1", "SER", "Soup"}}));
  const std::vector<std::string> expected = {
      "",
      "Following is the Shopping list. ****************************",
      "",
      "",
      "** Figured cost and nutrition may be inaccurate. **",
      "The following errors occured in one or more of the desired recipes/meals.",
      " * Ingredient LEEKS not found in Soup.",
      "",
      "The total estimated cost for the above shopping list is $   0.00",
      ""};
  EXPECT_EQ(lines, expected) << Joined(lines);
}

TEST_F(ShoppingList, TheOtherProblemsOfAPostingAreListed) {
  Ingredient({"BEEF", "LB", "4.00"});
  // The line itself would convert; the negative cost alone marks the recipe, which is then
  // reported as a whole.
  Recipe("Broken", "1", {{"1", "LB", "BEEF", "1"}}, Costing(-1.01f));
  Recipe("Loaf", "1", {{"1", "XYZ", "BEEF", "-1"}, {"1", "SER", "Gone"}}, Costing(1.0f));
  // A recipe that lists itself. The posting has to end with an error entry and not follow the
  // recipe into itself without end.
  Recipe("Loop", "1", {{"1", "SER", "Loop"}}, Costing(1.0f));
  const std::string text = Joined(Post(Plan("Week", {{"1", "SER", "Broken"},
                                                     {"1", "SER", "Loaf"},
                                                     {"1", "XYZ", "BEEF", "-1"},
                                                     {"1", "SER", "Loop"},
                                                     {"1", "SER", "Not There"},
                                                     {"1", "LB", "NOT THERE", "1"}})));
  EXPECT_NE(text.find(" * Error on recipe Broken.\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" * Ingredient BEEF cannot find conversion value for XYZ in Loaf.\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find(" * Recipe Gone not found in Loaf.\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" * Ingredient BEEF cannot find conversion for XYZ.\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" * Error on recipe Loop.\n"), std::string::npos) << text;
  // Missing items of the plan itself are skipped without an entry.
  EXPECT_EQ(text.find("Not There"), std::string::npos) << text;
  EXPECT_EQ(text.find("NOT THERE"), std::string::npos) << text;
}

TEST_F(ShoppingList, LinesPostWhatTheirFiguresCount) {
  // BASIL is kept per LB (64 CUP to the LB) since the recipe's line stored
  // "4"; the list buys what the recipe's cost is made of.
  const int basil = Ingredient({"BASIL", "LB", "16.00"});
  food::IngredientRecord b = Stored(basil);
  b.VolumeQuantity = "64";
  b.VolumeMeasure = "CUP";
  store::WriteRecord(food::IngredientData, basil, &b);
  const int flour = Ingredient({"FLOUR", "CUP", "1.00"});
  Ingredient({"SUGAR", "LB", "1.00"});
  Recipe("Pesto", "1", {{"2", "CUP", "BASIL", "4"},
                        {"", "", "Salt", ""},       // to taste: not even an ingredient
                        {"0", "GAL", "SUGAR", "-1"}},  // to taste, no conversion to be had
         Costing(0.5f));
  // No servings are one serving: the whole part, used "0", is one serving.
  Recipe("Part", "0", {{"2", "CUP", "FLOUR", "1"}}, Costing(2.0f));
  Recipe("Pie", "1", {{"0", "SER", "Part"}}, Costing(2.0f));
  const std::string text = Joined(Post(Plan("Week", {{"1", "SER", "Pesto"}, {"1", "SER", "Pie"}})));
  EXPECT_FLOAT_EQ(Stored(basil).ShoppingQuantity, 2 / 64.0f);
  EXPECT_FLOAT_EQ(Stored(flour).ShoppingQuantity, 2);
  EXPECT_EQ(Stored(nutrition::FindFoodRecord(food::FileKind::Ingredient, "SUGAR")).ShoppingQuantity, 0);
  EXPECT_EQ(text.find("errors"), std::string::npos) << text;
  EXPECT_NE(text.find("$   2.50"), std::string::npos) << text;

  // The plan's cost, figured from the recipes the roll-up figured, is the
  // list's.
  for (const char* name : {"Pesto", "Part", "Pie"}) {
    const int ref = nutrition::FindFoodRecord(food::FileKind::Recipe, name);
    food::RecipeRecord r;
    store::ReadRecord(food::RecipeData, ref, &r);
    nutrition::StartRollUp(r);
    int error = 0;
    nutrition::RollUpRecipe(r, error, food::FileKind::Recipe);
    EXPECT_EQ(error, 0) << name;
    store::WriteRecord(food::RecipeData, ref, &r);
  }
  food::PlanRecord plan = Plan("Week", {{"1", "SER", "Pesto"}, {"1", "SER", "Pie"}});
  nutrition::PlanRollUp(plan, 1, nutrition::PlanPrintout::None);
  EXPECT_NEAR(Cost(plan), 2.5f, 1e-5);
}

TEST_F(ShoppingList, WholeThingsAreListedRoundedUp) {
  struct Case {
    const char* measure;
    Item item;             // what the plan asks for (BIT: 12 to the piece, typed)
    const char* quantity;  // what the list says
    float amount;          // what is bought, at 1.20 each
  } cases[] = {
      {"EA", {"23", "BIT", "CARROT", "12"}, "2", 23 / 12.0f},
      {"SLC", {"1/2", "SLC", "CARROT"}, "1", 0.5f},
      {"can", {"3", "CAN", "CARROT"}, "3", 3},
      {"PKG", {"4", "BIT", "CARROT", "12"}, "1", 1 / 3.0f},
      {"LB", {"1 1/2", "LB", "CARROT"}, "1 1/2", 1.5f},  // weighed: as it is
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.measure);
    const std::string name = "CARROT " + std::to_string(++n);
    const int carrot = Ingredient({name, c.measure, "1.20"});
    Item item = c.item;
    item.Name = name;
    const std::string text = Joined(Post(Plan("Week", {item})));
    const std::string quantity = c.quantity;
    EXPECT_NE(text.find("\n    " + std::string(5 - quantity.size(), ' ') + quantity + " "), std::string::npos)
        << text;
    EXPECT_NE(text.find("$" + nutrition::FixedNumber(c.amount * 1.2f, 7, 2)), std::string::npos) << text;
    EXPECT_NEAR(Stored(carrot).ShoppingQuantity, c.amount, 1e-5) << "the amount to buy stays exact";
  }
}

TEST_F(ShoppingList, TheListIsOrderedBySupplierAndSectionUnderTheirHeadings) {
  Ingredient({"MILK", "QT", "1.10", "Dairy Farm", "Cold", "", "", "2% fat"});
  Ingredient({"CHEESE", "LB", "5.00", "Dairy Farm", "Cold"});
  Ingredient({"BREAD", "", "2.50", "Baker", "Shelf"});
  Ingredient({"APPLE", "EA", ".40", "Dairy Farm", "Fruit"});
  const food::PlanRecord plan = Plan("Week", {{"2", "QT", "MILK", "1"},
                                              {"1", "", "BREAD", "1"},
                                              {"8", "OZ", "CHEESE", "16"},
                                              {"3", "EA", "APPLE", "1"}});
  std::vector<std::string> lines = Post(plan);
  const std::vector<std::string> expected = {
      "",
      "Following is the Shopping list. ****************************",
      "",
      "",
      "",
      "Baker ***********************",
      "",
      "  Shelf",
      "        1     BREAD                @  2.50/ea. ",
      "",
      "",
      "Dairy Farm ***********************",
      "",
      "  Cold",
      "      1/2  LB CHEESE               @  5.00/LB  ",
      "        2  QT MILK                 @  1.10/QT  2% fat",
      "",
      "  Fruit",
      "        3  EA APPLE                @  0.40/EA  ",
      "",
      "The total estimated cost for the above shopping list is $   8.40",
      ""};
  EXPECT_EQ(lines, expected) << Joined(lines);

  // Printed again after an entry's quantity to buy was set to 0: it is left
  // out, the others stay as they stand.
  food::IngredientRecord cheese;
  const int ref = nutrition::FindFoodRecord(food::FileKind::Ingredient, "CHEESE");
  store::ReadRecord(food::IngredientData, ref, &cheese);
  cheese.ShoppingQuantity = 0;
  store::WriteRecord(food::IngredientData, ref, &cheese);
  lines = Capture([] { plans::PostPlan(plans::ListRun::PrintOnly); });
  const std::string text = Joined(lines);
  EXPECT_EQ(text.find("CHEESE"), std::string::npos) << text;
  EXPECT_NE(text.find("        2  QT MILK "), std::string::npos) << text;
  EXPECT_NE(text.find("$   5.90"), std::string::npos) << text;
}

TEST_F(ShoppingList, TheNutritionOfTheListIsNotShownWhenStockWasSubtracted) {
  state::DisplayNutrition = true;
  Ingredient({"BUTTER", "TBS", ".10", "", "", "", "11"});
  const food::PlanRecord plan = Plan("Week", {{"2", "TBS", "BUTTER", "1"}});
  std::string text = Joined(Post(plan, false, true));
  EXPECT_NE(text.find(" TOTAL NUTRITION OF LIST NOT SHOWN ***********************\n"
                      "       Reason: Items in stock not included in list or nutrition.\n"),
            std::string::npos)
      << text;
  text = Joined(Post(plan, false, false));
  EXPECT_EQ(text.find("NOT SHOWN"), std::string::npos) << text;
  EXPECT_NE(text.find("Fat"), std::string::npos) << text;
  EXPECT_FLOAT_EQ(plans::Shopping.ListTotals.Basic[nutrition::slot::Fat], 22.0f);
}

}  // namespace
