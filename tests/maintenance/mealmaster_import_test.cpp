// Reading recipes in the MealMaster exchange form: head lines, ingredient
// lines in one and two columns with continuation lines and unit codes,
// directions, and the messy files found in the wild; then one file through
// the import job.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editors/recipe_editor.h"
#include "editors/record_loop.h"
#include "food/file_set.h"
#include "maintenance/import.h"
#include "maintenance/import_text.h"
#include "platform/script.h"
#include "shell/modules.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "tests/food/check_files.h"
#include "tests/nutrition/food_files.h"
#include "tests/nutrition/report_capture.h"
#include "ui/menu.h"

namespace {

using maintenance::ReadRecipe;

std::string OneColumn(const std::string& q, const std::string& unit, const std::string& text) {
  std::string line(7 - q.size(), ' ');
  line += q + " " + unit;
  line.resize(11, ' ');
  return line + text;
}

// Two ingredients on one line: the second from column 41, a column earlier
// than the form puts it (as some writers do).
std::string TwoColumns(const std::string& q1, const std::string& u1, const std::string& t1,
                       const std::string& q2, const std::string& u2, const std::string& t2) {
  std::string left = OneColumn(q1, u1, t1);
  left.resize(40, ' ');
  return left + OneColumn(q2, u2, t2) + "\r\n";
}

// Three recipes: one-column lines with a heading and a continuation line, a
// two-column recipe in the older dashed form, and a Servings: head line.
const std::string ThreeRecipes =
    "From a recipe collection, this line is not part of any recipe.\r\n"
    "\r\n"
    "MMMMM----- Recipe via Meal-Master (tm) v8.05\r\n"
    "\r\n"
    "      Title: Skillet Corn Bread With Bacon Drippings\r\n"
    " Categories: Breads, Southern\r\n"
    "      Yield: 8 servings\r\n"
    "\r\n"
    "      1 c  Cornmeal\r\n"
    "    1/2 ts Salt\r\n"
    "  1 1/2 T  Sugar\r\n"
    "      2    Eggs; beaten\r\n"
    "MMMMM-----------------------FOR THE PAN------------------------\r\n"
    "      2 tb Bacon\r\n"
    "           -drippings, or butter\r\n"
    "\r\n"
    "  Heat the skillet in a hot oven while you stir everything together.\r\n"
    "\r\n"
    "  Bake 20 minutes.\r\n"
    "\r\n"
    "MMMMM\r\n"
    "\r\n"
    "---------- Recipe via Meal-Master (tm) v8.02\r\n"
    "\r\n"
    "      Title: Garlic Soup\r\n"
    " Categories: Soups\r\n"
    "      Yield: 4 servings\r\n"
    "\r\n" + TwoColumns("1", "l", "Chicken stock", "12", "", "Garlic cloves") +
    TwoColumns("2", "T", "Olive oil", "1", "lb", "Potatoes") +
    TwoColumns("1/4", "ts", "Pepper", "3", "sl", "Bread") +
    "\r\n"
    "Simmer the garlic in the stock 30 minutes, then mash the potatoes into\r\n"
    "it.\r\n"
    "-----\r\n"
    "MMMMM----- Recipe via Meal-Master (tm) v8.05\r\n"
    "      Title: Lemonade\r\n"
    "   Servings: 6\r\n"
    "\r\n"
    "      6    Lemons\r\n"
    "      1 c  Sugar\r\n"
    "      2 qt Water\r\n"
    "      1 pn Salt\r\n"
    "\r\n"
    "  Stir until the sugar is gone.\r\n"
    "MMMMM\r\n";

struct Item {
  std::string Quantity, Measure, Name;
};

void ExpectLines(const food::RecipeRecord& r, const std::vector<Item>& items) {
  for (std::size_t k = 0; k < items.size(); ++k) {
    EXPECT_EQ(r.Quantities[k].str(), items[k].Quantity) << r.Name.str() << " line " << k + 1;
    EXPECT_EQ(r.Measures[k].str(), items[k].Measure) << r.Name.str() << " line " << k + 1;
    EXPECT_EQ(r.ItemNames[k].str(), items[k].Name) << r.Name.str() << " line " << k + 1;
  }
  if (items.size() < food::RecipeLines) {
    EXPECT_TRUE(r.ItemNames[items.size()].empty()) << r.Name.str();
  }
}

TEST(MealMasterReaderTest, ThreeRecipesInOneAndTwoColumns) {
  ASSERT_TRUE(maintenance::IsMealMasterText(ThreeRecipes));
  int skipped = 0;
  const std::vector<ReadRecipe> recipes = maintenance::ReadMealMasterRecipes(ThreeRecipes, &skipped);
  ASSERT_EQ(recipes.size(), 3u);
  EXPECT_EQ(skipped, 1);

  const food::RecipeRecord& bread = recipes[0].Record;
  EXPECT_EQ(bread.Name.str(), "Skillet Corn Bread W");
  EXPECT_EQ(bread.Cuisine.str(), "Breads");
  EXPECT_EQ(bread.Servings.str(), "8");
  ExpectLines(bread, {{"1", "CUP", "Cornmeal"},
                      {"1/2", "TSP", "Salt"},
                      {"1 1/2", "TBS", "Sugar"},
                      {"2", "EA", "Eggs"},
                      {"2", "TBS", "Bacon drippings, or"}});
  EXPECT_EQ(bread.Directions[0].str(), "Heat the skillet in a hot oven while you stir everything together.");
  EXPECT_EQ(bread.Directions[1].str(), "");
  EXPECT_EQ(bread.Directions[2].str(), "Bake 20 minutes.");
  EXPECT_TRUE(bread.Directions[3].empty());

  // Two columns (this writer puts the right one a column early): the left
  // column top to bottom, then the right.
  const food::RecipeRecord& soup = recipes[1].Record;
  EXPECT_EQ(soup.Name.str(), "Garlic Soup");
  EXPECT_EQ(soup.Servings.str(), "4");
  ExpectLines(soup, {{"1", "LTR", "Chicken stock"},
                     {"2", "TBS", "Olive oil"},
                     {"1/4", "TSP", "Pepper"},
                     {"12", "EA", "Garlic cloves"},
                     {"1", "LB", "Potatoes"},
                     {"3", "SLC", "Bread"}});
  EXPECT_EQ(soup.Directions[0].str(), "Simmer the garlic in the stock 30 minutes, then mash the potatoes into");
  EXPECT_EQ(soup.Directions[1].str(), "it.");

  const food::RecipeRecord& lemonade = recipes[2].Record;
  EXPECT_EQ(lemonade.Name.str(), "Lemonade");
  EXPECT_EQ(lemonade.Servings.str(), "6");
  EXPECT_TRUE(lemonade.Cuisine.empty());
  ExpectLines(lemonade, {{"6", "EA", "Lemons"}, {"1", "CUP", "Sugar"}, {"2", "QRT", "Water"}, {"1", "pn", "Salt"}});
  EXPECT_EQ(lemonade.Directions[0].str(), "Stir until the sugar is gone.");
  // The names cut to 20 and the stray line are said in the report.
  EXPECT_EQ(nutritiontest::Joined(recipes[0].Notes),
            "  name cut to 20 characters from \"Skillet Corn Bread With Bacon Drippings\"\n"
            "  ingredient name cut to 20 characters from \"Bacon drippings, or butter\"\n"
            "  1 lines outside any recipe skipped\n");
}


TEST(MealMasterReaderTest, LongDirectionsAreWrappedAndWhatDoesNotFitIsReported) {
  std::string text = "MMMMM----- Recipe via Meal-Master (tm) v8.05\n      Title: Big Stew\n      Yield: 10\n\n";
  for (int i = 1; i <= 23; ++i) text += OneColumn(std::to_string(i), "oz", "Item " + std::to_string(i)) + "\n";
  text += "\n";
  std::string paragraph;
  for (int i = 0; i < 40; ++i) paragraph += "stir ";
  text += paragraph + "\n";  // 200 characters on one line
  text += "\n";
  for (int i = 1; i <= 16; ++i) text += "Step " + std::to_string(i) + ".\n";
  text += "MMMMM\n";
  const std::vector<ReadRecipe> recipes = maintenance::ReadMealMasterRecipes(text);
  ASSERT_EQ(recipes.size(), 1u);
  const food::RecipeRecord& r = recipes[0].Record;
  EXPECT_EQ(r.ItemNames[19].str(), "Item 20");
  EXPECT_EQ(r.Measures[19].str(), "OZ");
  // 200 characters wrap into lines of at most 76 at word ends.
  EXPECT_EQ(r.Directions[0].str().size(), 74u);
  EXPECT_EQ(r.Directions[2].str(), "stir stir stir stir stir stir stir stir stir stir");
  // 3 wrapped lines and 16 steps do not fit: the empty line went first.
  EXPECT_EQ(r.Directions[3].str(), "Step 1.");
  EXPECT_EQ(r.Directions[15].str(), "Step 13.");
  ASSERT_EQ(recipes[0].Notes.size(), 2u);
  EXPECT_EQ(recipes[0].Notes[0], "  23 ingredients, only 20 kept; not imported: Item 21, Item 22, Item 23");
  EXPECT_EQ(recipes[0].Notes[1], "  directions cut to 16 lines (19 read)");
}

TEST(MealMasterReaderTest, MessyFilesGiveWhatCanBeRead) {
  struct Case {
    std::string Text;
    std::size_t Recipes;
    std::string FirstName;
  };
  const std::string header = "MMMMM----- Recipe via Meal-Master (tm) v8.05";
  const Case cases[] = {
      // No end lines, no blank lines between recipes, lone CR line ends.
      {header + "\r      Title: One\r\r      1 c  Flour\r" + header + "\r      Title: Two\r", 2, "One"},
      // Only a header.
      {header, 1, ""},
      // A header and a title with tabs and trailing spaces, nothing else.
      {header + "\n\tTitle:\tTabbed   \n", 1, "Tabbed"},
      // Lines far longer than 80 and control characters.
      {header + "\n      Title: Long\n\n" + std::string(3000, 'x') + "\x01\x02\n" + "MMMMM\n", 1, "Long"},
      // Not a MealMaster header at all.
      {"----- Recipe via some other program\nTitle: x\n", 0, ""},
  };
  for (const Case& c : cases) {
    const std::vector<ReadRecipe> recipes = maintenance::ReadMealMasterRecipes(c.Text);
    ASSERT_EQ(recipes.size(), c.Recipes) << c.Text.substr(0, 60);
    if (c.Recipes > 0) {
      EXPECT_EQ(recipes[0].Record.Name.str(), c.FirstName);
    }
  }
  const std::vector<ReadRecipe> two = maintenance::ReadMealMasterRecipes(cases[0].Text);
  EXPECT_EQ(two[0].Record.ItemNames[0].str(), "Flour");
  EXPECT_NE(two[0].Notes.back().find("no end line"), std::string::npos);
}

class MealMasterImportTest : public nutritiontest::FoodFilesTest {
 protected:
  void SetUp() override {
    FoodFilesTest::SetUp();
    shell::WireImport();
    state::Settings.ProgramPath.clear();
  }
  void TearDown() override {
    FoodFilesTest::TearDown();
    CheckEveryFoodFile();
  }
};

TEST_F(MealMasterImportTest, AMealMasterFileIsImportedWithoutALayout) {
  testsupport::WriteFileBytes("MM.TXT", ThreeRecipes);
  state::Settings.ImportFileName = "MM.TXT";
  AddRecipe("LEMONADE", "1", {});
  // Declined, then: add the rest without asking; the report is not shown.
  platform::UseScriptBackend("\"N\" \"N\" Esc", false);
  ui::Menu.PendingImport = true;
  food::RecipeRecord buffer;
  maintenance::ImportRecipes(buffer);
  const std::vector<std::string> report = nutritiontest::ReportLines();
  const std::vector<std::string> expected = {
      "Record number 1 NOT added as requested. Skillet Corn Bread W",
      "  name cut to 20 characters from \"Skillet Corn Bread With Bacon Drippings\"",
      "  ingredient name cut to 20 characters from \"Bacon drippings, or butter\"",
      "  1 lines outside any recipe skipped",
      "Record number 2 added. Garlic Soup",
      "Record number 3 not added. Lemonade is already in file.",
      "",
      "Total records  read: 3",
      "Total records added: 1",
  };
  EXPECT_EQ(nutritiontest::Joined(report), nutritiontest::Joined(expected));
}

}  // namespace
