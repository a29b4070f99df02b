// A listing asked for through the menus of the real program: Files, the
// recipe file, "List records in file", the toggle to High First, Cost; the
// report shown in the viewer; and the order remembered in the settings.
#include <gtest/gtest.h>

#include <string>

#include "food/file_set.h"
#include "nutrition/roll_up.h"
#include "tests/nutrition/food_files.h"
#include "tests/support/tav_run.h"

namespace {

class ListingProgramTest : public nutritiontest::FoodFilesTest {};

TEST_F(ListingProgramTest, RecipesByCostHighFirstFromTheMenus) {
  AddIngredient("FLOUR", "CUP", [](food::IngredientRecord& r) { r.Cost = "1.00"; });
  for (auto [name, cost] :
       {std::pair<const char*, float>{"TOAST", 0.5f}, {"BROKEN", -2.01f}, {"CAKE", 7.25f}}) {
    food::RecipeRecord r = Recipe(name, "1", {});
    SetCost(r, cost);
    AddRecipe(r);
  }
  food::CloseFileSet();

  const std::string toCost = "Down Down Down Down Down Down Down Down Down Down Down Down";
  const testsupport::TavRun run =
      testsupport::RunTav(dir_, "F10 Right Down Enter Enter Enter " + toCost +
                                    " Enter \"S\" dump Esc Esc "
                                    // Again: the menu remembers the entry and shows the order.
                                    "F10 Right Down Enter Enter dump Esc Esc Esc Alt-X");
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  ASSERT_EQ(run.Dumps.size(), 2u);
  const testsupport::TavScreen& report = run.Dumps[0];
  EXPECT_EQ(report.Text(3, 1, 54), "Output of records in Recipe file.  Sorted High First> ") << report.All();
  EXPECT_EQ(report.Text(4, 1, 27), "Listed by COST per serving.");
  EXPECT_EQ(report.Text(8, 1, 41), "   ERROR                           BROKEN");
  EXPECT_EQ(report.Text(10, 1, 39), "        7.25                       CAKE");
  EXPECT_EQ(report.Text(12, 1, 40), "        0.50                       TOAST");
  EXPECT_NE(report.All().find("TOTAL RECORDS LISTED:3"), std::string::npos);

  const testsupport::TavScreen& menu = run.Dumps[1];
  EXPECT_NE(menu.All().find(" High First> Cost               <Summary "), std::string::npos) << menu.All();
}

}  // namespace
