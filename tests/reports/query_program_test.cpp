// Queries asked for through the menus of the real program: a NEW query of
// the recipes by name, a SUB query by ingredient on the form kept from the
// first, and the result listed From Query through the MealMaster template
// into a disk file.
#include <gtest/gtest.h>

#include <string>

#include "food/file_set.h"
#include "tests/nutrition/food_files.h"
#include "tests/support/scratch.h"
#include "tests/support/tav_run.h"

namespace {

// Drives the whole program with one string of scripted keys and checks the three screens it dumps
// and the file it writes. The test builds a small database and closes it, then the program runs in
// the same scratch directory. The SUB query starts from the result of the first query, and the
// listing from that of the second, so the three parts of the script must stay in this order.
class QueryProgramTest : public nutritiontest::FoodFilesTest {};

TEST_F(QueryProgramTest, QueryNarrowTheResultAndListItThroughATemplate) {
  AddIngredient("SEA SALT", "TSP");
  AddRecipe("BRINE", "4", {{"1", "TSP", "SEA SALT", "1"}});
  AddRecipe("CHICKEN SOUP", "4", {{"1", "SER", "BRINE", ""}});
  AddRecipe("BAKED CHICKEN", "2", {});
  AddRecipe("BEEF STEW", "4", {{"2", "TSP", "SEA SALT", "1"}});
  food::CloseFileSet();

  const std::string toQuery = "F10 Right Down Enter ";  // Files, Recipe file
  const std::string toggleToQueryTemplate = "Enter Enter Enter Enter Enter Enter Enter Enter ";
  // Down reaches the query in the first part only; the menu then stands on the last choice, so the
  // second part needs just Enter. A result is kept by then, and Down Down picks SUB from the
  // modes.
  const testsupport::TavRun run = testsupport::RunTav(
      dir_, toQuery + "Down Enter \"chick\" Esc \"Y\" \"S\" dump Esc Esc " +
                toQuery + "Enter Down Down Enter dump Ctrl-U Enter Enter Enter Enter \"salt\" Esc \"Y\" \"S\" dump Esc Esc " +
                toQuery + "Up Enter " + toggleToQueryTemplate + "Down Enter Home Ctrl-U \"MEALMAST.RCP\" Enter " +
                "\"D\" \"OUT.MMF\" Enter Esc Alt-X");
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  ASSERT_EQ(run.Dumps.size(), 3u);

  const testsupport::TavScreen& first = run.Dumps[0];
  EXPECT_EQ(first.Text(2, 1, 45), "The following RECIPE records qualify where:  ") << first.All();
  EXPECT_EQ(first.Text(3, 1, 41), "                   (Name contains CHICK) ");
  EXPECT_EQ(first.Text(4, 1, 21), "        BAKED CHICKEN");
  EXPECT_EQ(first.Text(5, 1, 20), "        CHICKEN SOUP");
  EXPECT_NE(first.All().find("Total of 2 records qualifying."), std::string::npos);

  const testsupport::TavScreen& form = run.Dumps[1];
  EXPECT_EQ(form.Text(3, 15, 20), "QUERY OF RECIPE FILE") << form.All();
  EXPECT_EQ(form.Text(5, 8, 5), "CHICK") << "the form keeps the last query";

  // BEEF STEW holds salt too but was not in the first result. CHICKEN SOUP names no salt itself
  // and qualifies through its sub-recipe BRINE.
  const testsupport::TavScreen& second = run.Dumps[2];
  EXPECT_EQ(second.Text(3, 1, 63), "                   (records qualifying from previous query) and") << second.All();
  EXPECT_EQ(second.Text(4, 1, 54), "                   (an ingred/rec/meal contains SALT) ");
  EXPECT_EQ(second.Text(5, 1, 20), "        CHICKEN SOUP");
  EXPECT_NE(second.All().find("Total of 1 records qualifying."), std::string::npos);

  const std::string out = testsupport::ReadFileBytes("OUT.MMF");
  // A search backwards from position 0 can match only at the start, so 0 means that the file
  // begins with this line.
  EXPECT_EQ(out.rfind("MMMMM----- Recipe via Meal-Master (tm) v8.05\r\n", 0), 0u) << out;
  EXPECT_NE(out.find("      Title: CHICKEN SOUP\r\n"), std::string::npos) << out;
  EXPECT_NE(out.find("      1 x  BRINE"), std::string::npos) << out;
  EXPECT_EQ(out.find("BEEF STEW"), std::string::npos);
  EXPECT_NE(out.find("\r\nMMMMM\r\n"), std::string::npos);
}

}  // namespace
