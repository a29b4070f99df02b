// The plan roll-up: the list's day headings and meal labels by the start
// day, the figures of recipe, meal and ingredient items, the error marker of
// an item that cannot be figured, and what an empty plan prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "nutrition/plan_roll_up.h"
#include "tests/nutrition/report_capture.h"
#include "tests/plans/plan_files.h"
#include "ui/field.h"

namespace {

using planstest::Item;
using nutritiontest::Capture;
using nutritiontest::Joined;

class PlanRollUp : public planstest::PlanFiles {
 protected:
  // The lines written; changed_ is what the roll-up said of the plan.
  std::vector<std::string> List(food::PlanRecord& plan, int startDay,
                                nutrition::PlanPrintout printout = nutrition::PlanPrintout::List) {
    return Capture([&] { changed_ = nutrition::PlanRollUp(plan, startDay, printout); });
  }
  bool changed_ = false;

  // The index of the first line equal to text, from `from` on; -1 when none.
  static int Find(const std::vector<std::string>& lines, const std::string& text, int from = 0) {
    // Whole lines are compared, padding included. Day headings are padded to nine characters, so a
    // search for "Thursday" without its trailing space would give -1.
    for (int i = from; i < static_cast<int>(lines.size()); ++i)
      if (lines[static_cast<std::size_t>(i)] == text) return i;
    return -1;
  }

  // The grams of fat, protein and carbohydrate ("fat prot carbs") of the
  // nutrition block under the heading line.
  static std::string Grams(const std::vector<std::string>& lines, const std::string& heading) {
    const int at = Find(lines, heading);
    if (at < 0) return "<no " + heading + ">";
    static const std::regex grams(R"((\d+)g Fat\(.*?(\d+)g Prot\(.*?(\d+)g Carbs\()");
    for (std::size_t i = static_cast<std::size_t>(at) + 1; i < lines.size() && i < static_cast<std::size_t>(at) + 8; ++i) {
      std::smatch m;
      if (std::regex_search(lines[i], m, grams)) return m.str(1) + " " + m.str(2) + " " + m.str(3);
    }
    return "<no block under " + heading + ">";
  }
};

TEST_F(PlanRollUp, StartDayFourNamesTheDaysFromWednesday) {
  Ingredient({"APPLE", "EA", ".50"});
  // Seven days of three meals take the first 21 items; the other 3 fall under the extra items. At
  // .50 each the 24 apples cost 12.00.
  std::vector<Item> items(24, Item{"1", "EA", "APPLE", "1"});
  food::PlanRecord plan = Plan("Week", items);
  const std::vector<std::string> lines = List(plan, 4);
  // The header, then each day's heading before its breakfast.
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[1], "PLAN: Week ********");
  EXPECT_EQ(lines[4], "Wednesday");
  EXPECT_EQ(lines[5], "        Breakfast:     1  EA APPLE");
  const int thursday = Find(lines, "Thursday ");
  ASSERT_GT(thursday, 4) << Joined(lines);
  EXPECT_EQ(lines[static_cast<std::size_t>(thursday + 1)], "        Breakfast:     1  EA APPLE");  // item 4
  const int tuesday = Find(lines, "Tuesday  ");
  ASSERT_GT(tuesday, thursday) << Joined(lines);
  // Tuesday is the last day of a week that starts on Wednesday. Its heading is followed by three
  // meal rows and an empty line, which puts the extra items' heading five lines down.
  EXPECT_EQ(lines[static_cast<std::size_t>(tuesday + 3)], "           Dinner:     1  EA APPLE");  // item 21
  const int extra = Find(lines, "Extra Ingredients/Recipes/Meals:");
  EXPECT_EQ(extra, tuesday + 5) << Joined(lines);
  EXPECT_NEAR(Cost(plan), 24 * 0.5f, 1e-4);
}

TEST_F(PlanRollUp, RecipeMealAndIngredientItemsAddTheirFigures) {
  Ingredient({"BEEF", "LB", "4.00"});
  Recipe("Stew", "4", {}, Costing(1.25f));
  Recipe("Supper", "2", {}, Costing(3.0f), true);
  food::PlanRecord plan = Plan("Week", {{"2", "SER", "Stew"},      // 2 servings
                                        {"0", "SER", "Stew"},      // all 4
                                        {"1", "MLS", "Supper"},    // one serving of the meal
                                        {"8", "OZ", "BEEF", "16"},  // half a pound
                                        {"1", "SER", "Nowhere"}});
  const std::vector<std::string> lines = List(plan, 1);
  EXPECT_NEAR(Cost(plan), 2 * 1.25f + 4 * 1.25f + 3.0f + 2.0f, 1e-4);
  const std::string text = Joined(lines);
  // "0" lists all servings; a missing recipe is information only.
  EXPECT_NE(text.find("            Lunch:     4 SER Stew\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Nowhere - information only\n"), std::string::npos) << text;
  EXPECT_TRUE(changed_) << "the cost changed";
}

TEST_F(PlanRollUp, AnItemThatCannotConvertMarksTheCostWithItsNumber) {
  Ingredient({"BEEF", "LB", "4.00"});
  Ingredient({"RICE", "LB", "1.00"});
  std::vector<Item> items = {{"1", "LB", "RICE", "1"}, {}, {}, {}, {"3", "XYZ", "BEEF"},
                             {"1", "LB", "RICE", "1"}};
  food::PlanRecord plan = Plan("Week", items);
  nutrition::PlanRollUp(plan, 1, nutrition::PlanPrintout::None);
  EXPECT_NEAR(Cost(plan), -10.05f, 1e-5);
  EXPECT_EQ(plan.ConversionTexts[4].str(), "-1");
}

TEST_F(PlanRollUp, AConvertibleItemGetsItsConversionValueFromTheTable) {
  Ingredient({"BEEF", "LB", "4.00"});
  food::PlanRecord plan = Plan("Week", {{"8", "OZ", "BEEF"}});
  nutrition::PlanRollUp(plan, 1, nutrition::PlanPrintout::None);
  EXPECT_EQ(ui::NumberValue(plan.ConversionTexts[0].view()), 16.0f);
  EXPECT_NEAR(Cost(plan), 2.0f, 1e-4);
}

// Of two items that cannot be figured, the marker names the first, whatever
// their kinds and wherever they stand.
TEST_F(PlanRollUp, TheErrorMarkerNamesTheFirstOfTwoFailingItems) {
  Ingredient({"BEEF", "LB", "4.00"});
  Ingredient({"RICE", "LB", "1.00"});
  Recipe("Broken", "1", {}, Costing(-1.03f));
  Recipe("Spoiled", "1", {}, Costing(-2.01f), true);
  const Item beef{"3", "XYZ", "BEEF"};  // no conversion from XYZ to LB
  const Item broken{"1", "SER", "Broken"};
  const Item spoiled{"1", "MLS", "Spoiled"};
  struct Case {
    int First;
    Item FirstItem;
    int Second;
    Item SecondItem;
    float Cost;
  };
  const Case cases[] = {
      {3, beef, 8, broken, -10.03f},    {2, broken, 6, beef, -10.02f},      {4, beef, 11, beef, -10.04f},
      {13, spoiled, 23, broken, -10.13f}, {21, spoiled, 22, beef, -10.21f}, {9, broken, 10, spoiled, -10.09f},
  };
  for (const Case& c : cases) {
    std::vector<Item> items(24);
    items[0] = {"1", "LB", "RICE", "1"};
    items[static_cast<std::size_t>(c.First - 1)] = c.FirstItem;
    items[static_cast<std::size_t>(c.Second - 1)] = c.SecondItem;
    food::PlanRecord plan = Plan("Week", items);
    nutrition::PlanRollUp(plan, 1, nutrition::PlanPrintout::None);
    EXPECT_NEAR(Cost(plan), c.Cost, 1e-4) << "items " << c.First << " and " << c.Second;
  }
}

// A factor of 0 in TAV.TBL counts as 1, in the plan as in a recipe: three
// BAG of a CUP ingredient cost three cups.
TEST_F(PlanRollUp, ATableFactorOfZeroCountsAsOne) {
  testsupport::WriteFileBytes("TAV.TBL", testsupport::ReadFileBytes("TAV.TBL") + " 0    *  BAG  =  CUP\r\n");
  measures::LoadConversionTable();
  Ingredient({"FLOUR", "CUP", ".20"});
  food::PlanRecord plan = Plan("Week", {{"3", "BAG", "FLOUR"}, {"1", "CUP", "FLOUR", "1"}});
  for (int pass = 1; pass <= 2; ++pass) {
    nutrition::PlanRollUp(plan, 1, nutrition::PlanPrintout::None);
    EXPECT_NEAR(Cost(plan), 0.8f, 1e-5) << "pass " << pass;
  }
}

TEST_F(PlanRollUp, ItemsCountAsTheirRecordsAndTheTableSayNow) {
  // BEEF was kept per OZ when the plan was made (a stale "1" on the OZ
  // item); it is kept per LB now.
  Ingredient({"BEEF", "LB", "4.00"});
  Recipe("Stew", "4", {}, Costing(1.25f));
  Recipe("Nothing said", "0", {}, Costing(2.0f));
  struct Case {
    Item item;
    float cost;
    const char* listed;  // the item's line in the list
  } cases[] = {
      {{"8", "OZ", "BEEF", "1"}, 2.0f, "        Breakfast:     8  OZ BEEF"},
      {{"1", "LB", "BEEF", ".063"}, 4.0f, "        Breakfast:     1  LB BEEF"},
      // "To taste": nothing added, nothing looked up, no error.
      {{"", "", "SALT"}, 0, "        Breakfast:           SALT"},
      {{"0", "XYZ", "BEEF"}, 0, "        Breakfast:     0 XYZ BEEF"},
      // No quantity on a recipe: all its servings; no servings: one.
      {{"", "SER", "Stew"}, 5.0f, "        Breakfast:     4 SER Stew"},
      {{"0", "SER", "Nothing said"}, 2.0f, "        Breakfast:     1 SER Nothing said"},
  };
  for (const Case& c : cases) {
    food::PlanRecord plan = Plan("Week", {c.item});
    const std::vector<std::string> lines = List(plan, 1);
    EXPECT_NEAR(Cost(plan), c.cost, 1e-5) << c.item.Name;
    ASSERT_GT(lines.size(), 5u);
    EXPECT_EQ(lines[5], c.listed) << Joined(lines);
  }
}

TEST_F(PlanRollUp, ARecipeWithAnErrorMarkerMarksThePlan) {
  Recipe("Broken", "1", {}, Costing(-1.03f));
  food::PlanRecord plan = Plan("Week", At(7, {"1", "SER", "Broken"}));
  nutrition::PlanRollUp(plan, 1, nutrition::PlanPrintout::None);
  EXPECT_NEAR(Cost(plan), -10.07f, 1e-5);
}

TEST_F(PlanRollUp, AnEmptyPlanPrintsItsHeadingsAndRowsButNoNutrition) {
  state::DisplayNutrition = true;
  food::PlanRecord plan = Plan("Empty", {});
  const std::vector<std::string> lines = List(plan, 1);
  const std::string text = Joined(lines);
  EXPECT_EQ(text.find("Nutrition for"), std::string::npos) << text;
  EXPECT_NE(text.find("Total nutrition for the plan is:"), std::string::npos) << text;
  // 3 header lines, 7 x (an empty line, the day, 3 rows), 2 lines and 3 rows
  // for the extra items.
  EXPECT_EQ(Find(lines, "Sunday   "), 4);
  EXPECT_EQ(Find(lines, "        Breakfast:" + std::string(11, ' ')), 5);
  EXPECT_EQ(Find(lines, "Extra Ingredients/Recipes/Meals:"), 3 + 7 * 5 + 1);
  EXPECT_EQ(lines[3 + 7 * 5 + 2], "                   ");
}

TEST_F(PlanRollUp, EachDayWithItemsGetsItsNutritionWhenItIsShown) {
  state::DisplayNutrition = true;
  Ingredient({"BUTTER", "TBS", ".10", "", "", "", "11"});
  food::PlanRecord plan = Plan("Week", At(5, {"2", "TBS", "BUTTER", "1"}));
  const std::string text = Joined(List(plan, 1));
  EXPECT_NE(text.find("Nutrition for Monday   \n"), std::string::npos) << text;
  // The week's block gives the average day's share of the allowances.
  EXPECT_NE(text.find("RDA percent is average per day for 7 days."), std::string::npos) << text;
  EXPECT_EQ(text.find("Nutrition for Sunday"), std::string::npos) << text;
  EXPECT_NEAR(nutrition::PlanTotals(plan).Basic[nutrition::slot::Fat], 22.0f, 1e-4);
  EXPECT_NEAR(nutrition::PlanTotals(plan).Basic[nutrition::slot::Calories], 198.0f, 1e-3);
}

// Each day's block holds that day's items alone: fat on the first day,
// protein on the second, carbohydrate on the third.  Empty days and the
// extra items get no block; the plan's block holds everything.
TEST_F(PlanRollUp, EachDaysNutritionHoldsThatDayAlone) {
  state::DisplayNutrition = true;
  Ingredient({.Name = "BUTTER", .Measure = "TBS", .Cost = ".10", .Fat = "11"});
  Ingredient({.Name = "EGG", .Measure = "EA", .Cost = ".15", .Protein = "6"});
  Ingredient({.Name = "RICE", .Measure = "CUP", .Cost = ".30", .Carbohydrate = "45"});
  Ingredient({.Name = "APPLE", .Measure = "EA", .Cost = ".40", .Carbohydrate = "25"});
  Recipe("Porridge", "2", {}, [] {
    nutrition::NutrientTotals t{};
    t.Basic[nutrition::slot::Cost] = 0.5f;
    t.Basic[nutrition::slot::Protein] = 4;
    t.Basic[nutrition::slot::Carbohydrate] = 30;
    return t;
  }());
  std::vector<Item> items(22);
  items[1] = {"2", "TBS", "BUTTER", "1"};   // day 1, lunch
  items[3] = {"2", "EA", "EGG", "1"};       // day 2, breakfast
  items[8] = {"1", "CUP", "RICE", "1"};     // day 3, dinner
  items[9] = {"3", "SER", "Porridge"};      // day 4, breakfast: 3 servings
  items[10] = {"1", "EA", "APPLE", "1"};    // day 4, lunch
  items[21] = {"1", "EA", "APPLE", "1"};    // an extra item
  food::PlanRecord plan = Plan("Week", items);
  const std::vector<std::string> lines = List(plan, 3);  // day 1 is a Tuesday
  struct Case {
    const char* Day;
    const char* Grams;
  };
  const Case cases[] = {
      {"Tuesday  ", "22 0 0"},
      {"Wednesday", "0 12 0"},
      {"Thursday ", "0 0 45"},
      {"Friday   ", "0 12 115"},
  };
  for (const Case& c : cases) {
    const std::string heading = std::string("Nutrition for ") + c.Day;
    EXPECT_EQ(Grams(lines, heading), c.Grams) << Joined(lines);
    // After the day's three item rows.
    EXPECT_EQ(Find(lines, heading), Find(lines, c.Day) + 4) << c.Day;
  }
  for (const char* day : {"Saturday", "Sunday", "Monday"})
    EXPECT_EQ(Joined(lines).find(std::string("Nutrition for ") + day), std::string::npos) << day;
  EXPECT_EQ(Grams(lines, "Total nutrition for the plan is:"), "22 24 185");
}

TEST_F(PlanRollUp, TheRecipesModePrintsEachRecipeAndKeepsTheStoredFigures) {
  Ingredient({"FLOUR", "CUP", ".20"});
  Recipe("Bread", "2", {{"2", "CUP", "FLOUR", "1"}}, Costing(0.2f));
  food::PlanRecord plan = Plan("Week", At(4, {"1", "SER", "Bread"}));
  nutrition::PlanRollUp(plan, 1, nutrition::PlanPrintout::None);
  const float figured = Cost(plan);
  const std::string text = Joined(List(plan, 1, nutrition::PlanPrintout::Recipes));
  EXPECT_NE(text.find("Listing of all recipes in PLAN: Week ********"), std::string::npos) << text;
  EXPECT_NE(text.find("Bread    "), std::string::npos) << text;
  EXPECT_NE(text.find("************* END of Monday    Breakfast **************"), std::string::npos) << text;
  EXPECT_EQ(Cost(plan), figured);
}

}  // namespace
