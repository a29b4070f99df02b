// The printout of recipes and meals: the heading for the stored or another
// number of servings, the scaled lines in two columns, the nutrition block,
// the directions or comment, and the sub-recipes printed for the amount used.
#include "nutrition/recipe_printout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nutrition/roll_up.h"
#include "tests/nutrition/food_files.h"
#include "tests/nutrition/report_capture.h"

namespace {

using food::FileKind;

using nutritiontest::Capture;
using nutritiontest::Joined;
using nutritiontest::Line;

// Fixture for printing records over scratch food files. Print sends a record through PrintRecipe
// and returns the report lines, and with sub-recipes wanted the printout also looks up the records
// a test has stored with AddRecipe. The nutrition block is off unless a test turns it on, which
// keeps the line indexes used below fixed.
class RecipePrintoutTest : public nutritiontest::FoodFilesTest {
 protected:
  void SetUp() override {
    FoodFilesTest::SetUp();
    state::DisplayNutrition = false;  // the block has its own tests
  }

  // Servings of 0 mean the number stored in the record; another number scales the quantities by
  // its ratio to the stored one.
  static std::vector<std::string> Print(const food::RecipeRecord& r, float servings,
                                        FileKind file = FileKind::Recipe,
                                        nutrition::SubRecipes subRecipes = nutrition::SubRecipes::Omitted) {
    // The roll-up count is global and also limits a printout to ten recipes, so what an earlier
    // print left there must not count against this one.
    nutrition::RollUp.Reset();
    return Capture([&] { nutrition::PrintRecipe(r, servings, file, subRecipes); });
  }

  static food::RecipeRecord Soup() {
    food::RecipeRecord r = Recipe(
        "SOUP", "4",
        {{"2", "CUP", "WATER", "1"}, {"1 1/2", "TSP", "SALT", "1"}, {"", "CMT", "simmer an hour", ""}});
    r.Cuisine = "FRENCH";
    // The cost is stored per serving, so four servings give the total of 2.00. The direction line
    // left out between the two texts below has to print as a blank line.
    SetCost(r, 0.5f);
    r.Directions[0] = "Boil the water.";
    r.Directions[2] = "Salt to taste.";
    return r;
  }
};

TEST_F(RecipePrintoutTest, StoredServingsShowTheTotalCost) {
  const std::vector<std::string> expected = {
      "",
      "",
      "SOUP    FRENCH",
      "      Serves:4  Total Cost $  2.00",
      "",
      "    2CUP  WATER",
      "1 1/2TSP  SALT",
      "     CMT  simmer an hour",
      "",
      "Directions:",
      "Boil the water.",
      "",
      "Salt to taste.",
      "",
  };
  EXPECT_EQ(Joined(Print(Soup(), 0)), Joined(expected));
  // Asking for the stored number must keep the cost heading and not turn into "Quantity adjusted".
  EXPECT_EQ(Joined(Print(Soup(), 4)), Joined(expected)) << "4 of 4 is as stored";
}

// Eight servings of a recipe for four double the lines: 2 becomes 4 and 1 1/2 becomes 3. The
// adjusted heading takes the place of the one with the cost.
TEST_F(RecipePrintoutTest, OtherServingsScaleEveryQuantity) {
  const std::vector<std::string> lines = Print(Soup(), 8);
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[3], "      Quantity adjusted for    8.0 servings.");
  EXPECT_EQ(lines[5], "    4CUP  WATER");
  EXPECT_EQ(lines[6], "    3TSP  SALT");
}

TEST_F(RecipePrintoutTest, FifteenLinesPrintInTenRows) {
  std::vector<Line> lines;
  for (int i = 1; i <= 15; ++i) lines.push_back({std::to_string(i), "OZ", "ITEM " + std::to_string(i), "1"});
  lines[12].Quantity = "0";  // scales to nothing: an empty cell
  food::RecipeRecord r = Recipe("LONG", "1", lines);
  const std::vector<std::string> out = Print(r, 0);
  ASSERT_GE(out.size(), 16u);
  EXPECT_EQ(out[5], "    1OZ   ITEM 1                      11OZ   ITEM 11");
  EXPECT_EQ(out[7], "    3OZ   ITEM 3                        OZ   ITEM 13");
  EXPECT_EQ(out[9], "    5OZ   ITEM 5                      15OZ   ITEM 15");
  EXPECT_EQ(out[10], "    6OZ   ITEM 6");
  EXPECT_EQ(out[14], "   10OZ   ITEM 10");
  EXPECT_EQ(out[15], "");
  EXPECT_EQ(out[16], "Directions:");
}

TEST_F(RecipePrintoutTest, NutritionBlockFollowsTheFlagAndCostMarker) {
  state::DisplayNutrition = true;
  food::RecipeRecord r = Soup();
  std::string text = Joined(Print(r, 0));
  EXPECT_NE(text.find(" Nutritional information per serving \n"), std::string::npos);
  // The block shows the cost of one serving, 0.50, whereas the heading shows the 2.00 of all four.
  EXPECT_NE(text.find("|Cost per serving $  0.50"), std::string::npos);
  // A single negative cost changes both places: the heading says the total is not figured, and the
  // banner replaces the block.
  SetCost(r, -1.02f);
  text = Joined(Print(r, 0));
  EXPECT_NE(text.find("      Serves:4  Total Cost not figured\n"), std::string::npos);
  EXPECT_NE(text.find("   **  Nutritional Information could not be figured because of errors.  **"),
            std::string::npos);
}

TEST_F(RecipePrintoutTest, SubRecipesPrintForTheAmountUsed) {
  food::RecipeRecord stock = Recipe("STOCK", "2", {{"1", "LB", "BONES", "1"}});
  AddRecipe(stock);
  food::RecipeRecord r = Recipe(
      "STEW", "4", {{"0", "SER", "STOCK", ""}, {"1", "SER", "STOCK", ""}, {"1", "SER", "NOWHERE", ""}});
  // Without sub-recipes nothing more, and the count is not touched.
  std::vector<std::string> plain = Print(r, 8);
  // The trailing blanks pick out a title line, where the name is followed by the gap before the
  // cuisine. An ingredient line ends right after the name and does not match.
  EXPECT_EQ(Joined(plain).find("STOCK    "), std::string::npos);
  EXPECT_EQ(nutrition::RollUp.Count, 0);
  EXPECT_EQ(plain[5], "    4SER  STOCK") << "0 stands for all servings, doubled";

  const std::string text = Joined(Print(r, 8, FileKind::Recipe, nutrition::SubRecipes::Printed));
  // Twice the stew: all (2) servings of stock doubled, then 1 doubled.
  EXPECT_NE(text.find("***** Sub-recipe of: STOCK    \n      Quantity adjusted for    4.0 servings.\n"),
            std::string::npos)
      << text;
  // One serving doubled is 2, exactly what STOCK is stored for, so this copy prints as stored,
  // with its cost heading.
  EXPECT_NE(text.find("***** Sub-recipe of: STOCK    \n      Serves:2  Total Cost $  0.00\n"),
            std::string::npos)
      << text;
  // Comes from the first copy: 4 servings of a recipe for 2 double the 1 LB of bones.
  EXPECT_NE(text.find("    2LB   BONES"), std::string::npos);
  EXPECT_NE(text.find("\nRecipe NOWHERE not found in recipe file.\n"), std::string::npos);
  // The stew and the two copies of STOCK. The recipe that was not found takes no place in the
  // count.
  EXPECT_EQ(nutrition::RollUp.Count, 3);
}

TEST_F(RecipePrintoutTest, AtMostTenRecipesInOnePrintout) {
  // A recipe that uses itself prints ten times, then says so.
  food::RecipeRecord r = Recipe("ECHO", "1", {{"1", "SER", "ECHO", ""}});
  // The record must be in the recipe file as well, because its own line is looked up there by
  // name.
  AddRecipe(r);
  const std::string text = Joined(Print(r, 0, FileKind::Recipe, nutrition::SubRecipes::Printed));
  std::size_t count = 0;
  for (std::size_t at = text.find("ECHO    \n"); at != std::string::npos;
       at = text.find("ECHO    \n", at + 1))
    ++count;
  // The ten titles are the recipe itself and nine nested copies. The next one is refused with the
  // message checked below.
  EXPECT_EQ(count, 10u);
  EXPECT_NE(text.find("More than 10 recipes used. ECHO not listed.\n"), std::string::npos);
}

TEST_F(RecipePrintoutTest, MealsPrintTheirCommentAndEachRecipeAfresh) {
  food::RecipeRecord echo = Recipe("ECHO", "1", {{"1", "SER", "ECHO", ""}});
  AddRecipe(echo);
  food::RecipeRecord meal = Recipe("SUPPER", "2", {{"1", "SER", "ECHO", ""}, {"1", "SER", "ECHO", ""}});
  // The comment is kept inside the meal record, and prints under "Comment:" where a recipe has
  // "Directions:".
  food::MealComment(meal) = "Serve hot.";
  const std::string text = Joined(Print(meal, 0, FileKind::Meal, nutrition::SubRecipes::Printed));
  EXPECT_NE(text.find("\nComment:\nServe hot.\n"), std::string::npos);
  // Each recipe line of a meal starts its own count of ten.
  std::size_t limits = 0;
  for (std::size_t at = text.find("More than 10"); at != std::string::npos;
       at = text.find("More than 10", at + 1))
    ++limits;
  EXPECT_EQ(limits, 2u);
}

TEST(LineQuantity, ZeroOnSubRecipeAndMealLinesMeansAllServings) {
  // Without open files nothing is found: the named record counts 0.
  EXPECT_FLOAT_EQ(nutrition::LineQuantity("1 1/2", "CUP", "FLOUR"), 1.5f);
  EXPECT_FLOAT_EQ(nutrition::LineQuantity("0", "CUP", "FLOUR"), 0);
  EXPECT_FLOAT_EQ(nutrition::LineQuantity("0", "SER", "NOT OPEN"), 0);
}

TEST_F(RecipePrintoutTest, LineQuantityReadsTheNamedRecord) {
  AddRecipe("STOCK", "6", {});
  AddRecipe("BROTH", "0", {});  // no servings said: one
  AddMeal(Recipe("LUNCH", "3", {}));
  AddMeal(Recipe("SNACK", "", {}));
  // Measure and name are found in small letters too. Empty counts like 0 and takes the record's
  // servings, with 1 for a record that has none. A quantity that is given stays as it is: 2 of
  // LUNCH is 2, not 2 * 3. An unknown name gives 0.
  struct Case {
    const char *quantity, *measure, *name;
    float value;
  } cases[] = {
      {"0", "ser", "stock", 6}, {"", "SER", "STOCK", 6}, {"0", "SER", "BROTH", 1}, {"", "SER", "BROTH", 1},
      {"0", "MLS", "LUNCH", 3}, {"2", "MLS", "LUNCH", 2}, {"0", "MLS", "SNACK", 1}, {"0", "SER", "NONE", 0},
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(nutrition::LineQuantity(c.quantity, c.measure, c.name), c.value) << c.quantity << " " << c.name;
}

}  // namespace
