// Whole editing runs of the real program on a scratch copy of the shipped
// starter set (the priced ingredients, recipes, meals and plan): `tav R`
// opens the recipe editor, a key script does the editing and Alt-X ends the
// program.  What reached the files is read back afterwards, and the
// integrity checker must find every file sound after each test.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "food/records.h"
#include "maintenance/import_text.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "tests/food/check_files.h"
#include "tests/support/scratch.h"
#include "tests/support/tav_run.h"
#include "ui/field.h"
#include "ui/screen.h"

namespace fs = std::filesystem;

namespace {

const char* const StarterFiles[] = {"INGRED.DAT", "INGRED.KEY", "INGOVER.KEY", "RECIPE.DAT", "RECIPE.KEY",
                                    "MEAL.DAT",   "MEAL.KEY",   "PLAN.DAT",    "PLAN.KEY"};

class RecipeEditing : public ::testing::Test {
 protected:
  void SetUp() override {
    store::InitPagePool();
    const fs::path built = fs::path(LARDERON_BINARY_DIR) / "starter" / "american";
    for (const char* name : StarterFiles) {
      ASSERT_TRUE(fs::exists(built / name)) << "built by the starter_database target";
      fs::copy_file(built / name, dir_.path() / name);
    }
  }
  void TearDown() override { CheckEveryFoodFile(); }

  testsupport::TavRun Run(const std::string& script, std::vector<std::string> arguments = {"R"}) {
    testsupport::TavOptions options;
    options.Arguments = std::move(arguments);
    testsupport::TavRun run = testsupport::RunTav(dir_, script, options);
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    return run;
  }

  static food::RecipeRecord Stored(const std::string& name) {
    food::RecipeRecord r;
    food::ZeroRecord(r);
    for (const KeyFileEntry& e : KeyFileEntries("RECIPE.KEY", 20)) {
      if (ui::UpperCase(e.Key) != ui::UpperCase(name)) continue;
      store::DataFile data;
      EXPECT_TRUE(store::OpenDataFile(data, "RECIPE.DAT", sizeof r));
      store::ReadRecord(data, e.Record, &r);
      store::CloseDataFile(data);
    }
    return r;
  }

  static food::IngredientRecord StoredIngredient(const std::string& name) {
    food::IngredientRecord r;
    food::ZeroRecord(r);
    for (const KeyFileEntry& e : KeyFileEntries("INGRED.KEY", 20)) {
      if (ui::UpperCase(e.Key) != ui::UpperCase(name)) continue;
      store::DataFile data;
      EXPECT_TRUE(store::OpenDataFile(data, "INGRED.DAT", sizeof r));
      store::ReadRecord(data, e.Record, &r);
      store::CloseDataFile(data);
    }
    return r;
  }

  static float Cost(const food::RecipeRecord& r) {
    float v = 0;
    std::memcpy(&v, &r.Totals[0], sizeof v);
    return v;
  }

  static bool Shows(const testsupport::TavScreen& s, const std::string& text) {
    return s.All().find(text) != std::string::npos;
  }

  testsupport::ScratchDir dir_;
};

constexpr const char* FindPancakes = "Ctrl-F Esc \"Pancakes\" Enter ";

TEST_F(RecipeEditing, TheEditorShowsARecipeWithItsLinesAndCostForAllServings) {
  auto run = Run(std::string(FindPancakes) + "dump Alt-X");
  ASSERT_EQ(run.Dumps.size(), 1u) << run.Output;
  const testsupport::TavScreen& s = run.Dumps[0];
  EXPECT_TRUE(Shows(s, "RECIPE FILE")) << s.All();
  EXPECT_EQ(ui::Trim(s.Text(5, 8, 20)), "Pancakes");
  EXPECT_EQ(ui::Trim(s.Text(5, 38, 15)), "American");
  EXPECT_EQ(s.Text(5, 64, 3), "  4");
  const food::RecipeRecord r = Stored("Pancakes");
  char cost[16];
  std::snprintf(cost, sizeof cost, "%6.2f", static_cast<double>(Cost(r) * 4));
  EXPECT_EQ(s.Text(5, 73, 6), cost);
  EXPECT_EQ(s.Text(11, 5, 30), "1 1/2 CUP FLOUR               ");
  EXPECT_EQ(s.Text(12, 5, 30), "    2 TBS SUGAR               ");
  EXPECT_EQ(s.Text(10, 6, 27), "Qty  Meas Ingredient/Recipe");
}

TEST_F(RecipeEditing, EmptyingAQuantityAndAnsweringOneMovesTheLinesBelowUp) {
  // Line 3 of Pancakes (2 TSP BAKING POWDER) is on row 13.
  auto run = Run(std::string(FindPancakes) + "click 13 5 Ctrl-U Enter dump \"1\" PgUp Alt-X");
  ASSERT_EQ(run.Dumps.size(), 1u) << run.Output;
  EXPECT_TRUE(Shows(run.Dumps[0], "Clear ALL remaining ingredient fields or just this 1")) << run.Dumps[0].All();
  const food::RecipeRecord r = Stored("Pancakes");
  const std::vector<std::string> expected = {"FLOUR", "SUGAR", "SALT", "MILK", "EGG", "BUTTER", ""};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(r.ItemNames[i].str(), expected[i]) << i;
  EXPECT_GT(Cost(r), 0.0f);
}

TEST_F(RecipeEditing, AHotKeyAtTheQuestionIsCarriedOutAtOnce) {
  // Alt-X at "Clear ALL remaining ...": the program ends there (the script
  // has no more keys), storing the emptied quantity and clearing no line.
  auto run = Run(std::string(FindPancakes) + "click 13 5 Ctrl-U Enter dump Alt-X");
  ASSERT_EQ(run.Dumps.size(), 1u) << run.Output;
  EXPECT_TRUE(Shows(run.Dumps[0], "Clear ALL remaining ingredient fields or just this 1")) << run.Dumps[0].All();
  const food::RecipeRecord r = Stored("Pancakes");
  EXPECT_TRUE(r.Quantities[2].empty());
  EXPECT_EQ(r.ItemNames[2].str(), "BAKING POWDER");
  EXPECT_EQ(r.ItemNames[3].str(), "SALT");
}

TEST_F(RecipeEditing, AnsweringAllEmptiesTheLinesFromTheEmptiedOne) {
  auto run = Run(std::string(FindPancakes) + "click 13 5 Ctrl-U Enter \"A\" PgUp Alt-X");
  const food::RecipeRecord r = Stored("Pancakes");
  EXPECT_EQ(r.ItemNames[0].str(), "FLOUR");
  EXPECT_EQ(r.ItemNames[1].str(), "SUGAR");
  for (int i = 2; i < food::RecipeLines; ++i) EXPECT_TRUE(r.ItemNames[i].empty()) << i;
}

TEST_F(RecipeEditing, PrintWithTheMultiplierAtOnePrintsTheStoredServings) {
  auto run = Run(std::string(FindPancakes) +
                 "Ctrl-P Enter \"N\" \"S\" dump Esc Esc "
                 "Ctrl-P \"2\" Enter \"N\" \"S\" dump Esc Esc dump Alt-X");
  ASSERT_EQ(run.Dumps.size(), 3u) << run.Output;
  EXPECT_TRUE(Shows(run.Dumps[0], "Pancakes    American")) << run.Dumps[0].All();
  EXPECT_TRUE(Shows(run.Dumps[0], "      Serves:4  Total Cost $")) << run.Dumps[0].All();
  EXPECT_TRUE(Shows(run.Dumps[0], "1 1/2CUP  FLOUR")) << run.Dumps[0].All();
  EXPECT_TRUE(Shows(run.Dumps[1], "      Quantity adjusted for    8.0 servings.")) << run.Dumps[1].All();
  EXPECT_TRUE(Shows(run.Dumps[1], "    3CUP  FLOUR")) << run.Dumps[1].All();
  // Back in the editor, with its whole screen.
  EXPECT_TRUE(Shows(run.Dumps[2], "RECIPE FILE")) << run.Dumps[2].All();
  EXPECT_EQ(ui::Trim(run.Dumps[2].Text(5, 8, 20)), "Pancakes");
}

TEST_F(RecipeEditing, AltAAddsTheMissingIngredientAndTheLineThenConverts) {
  auto run = Run(
      "Ctrl-A \"Zorblat Stew\" Enter Enter \"4\" Enter "
      "\"2\" Enter \"CUP\" Enter \"ZORBLAT\" Enter dump "
      "Alt-A dump "
      // The ingredient's add screen: name, section, supplier, description,
      // cost, measurement.
      "Enter Enter Enter Enter \"1.50\" Enter \"CUP\" Enter Esc \"Y\" "
      // Back to the recipe, which opens on the line after; up to the name of
      // line 1 and Enter.
      "Alt-R Up Enter dump PgDn Alt-X");
  ASSERT_EQ(run.Dumps.size(), 3u) << run.Output;
  EXPECT_TRUE(Shows(run.Dumps[0], "ZORBLAT not found. Press Alt A to Add, or ^G in field for list"))
      << run.Dumps[0].Line(25);
  EXPECT_TRUE(Shows(run.Dumps[1], "INGREDIENT FILE")) << run.Dumps[1].All();
  EXPECT_EQ(ui::Trim(run.Dumps[1].Text(5, 8, 20)), "ZORBLAT");
  EXPECT_TRUE(Shows(run.Dumps[2], "multiplying value for ZORBLAT is 1(CUP=CUP)")) << run.Dumps[2].Line(25);

  EXPECT_EQ(StoredIngredient("ZORBLAT").Cost.str(), "1.50");
  const food::RecipeRecord r = Stored("Zorblat Stew");
  EXPECT_EQ(r.ItemNames[0].str(), "ZORBLAT");
  EXPECT_EQ(r.ConversionTexts[0].str(), "1");
  EXPECT_FLOAT_EQ(Cost(r), 2 * 1.5f / 4);
}

TEST_F(RecipeEditing, ASubRecipeLineSaysItIsFoundAndAMissingOneCanBeAdded) {
  auto run = Run(
      "Ctrl-A \"Two Sauces\" Enter Enter \"2\" Enter "
      "\"1\" Enter \"SER\" Enter \"Basic Tomato Sauce\" Enter dump "
      "\"1\" Enter \"SER\" Enter \"No Such Sauce\" Enter dump "
      "Alt-A dump Esc Alt-X");
  ASSERT_EQ(run.Dumps.size(), 3u) << run.Output;
  EXPECT_TRUE(Shows(run.Dumps[0], "Basic Tomato Sauce found in Recipe file and will be posted"))
      << run.Dumps[0].Line(25);
  EXPECT_TRUE(Shows(run.Dumps[1], "No Such Sauce not found. Press Alt A to Add")) << run.Dumps[1].Line(25);
  // A new recipe with the name filled in.
  EXPECT_TRUE(Shows(run.Dumps[2], "RECIPE FILE")) << run.Dumps[2].All();
  EXPECT_EQ(ui::Trim(run.Dumps[2].Text(5, 8, 20)), "No Such Sauce");
  // Alt-X at the leave question stores the new recipe, and the recipe whose
  // line asked for it is figured again: its line 2 is found now.
  EXPECT_EQ(Stored("No Such Sauce").Name.str(), "No Such Sauce");
  const food::RecipeRecord r = Stored("Two Sauces");
  EXPECT_EQ(r.ItemNames[1].str(), "No Such Sauce");
  EXPECT_GT(Cost(r), 0.0f);
}

TEST_F(RecipeEditing, DirectionsTypedPastTheLineEndWrapAndKeepTheDegreeSign) {
  // A click on row 8 enters the directions; End, then a sentence of more
  // than the 76 characters left.
  std::string text = "Bake at 350";
  auto run = Run(std::string(FindPancakes) + "click 8 3 Ctrl-U \"" + text +
                 "\" Ctrl-] \" until golden, turning once halfway through so that both sides brown evenly\" "
                 "dump Esc PgDn Alt-X");
  ASSERT_EQ(run.Dumps.size(), 1u) << run.Output;
  EXPECT_TRUE(Shows(run.Dumps[0], "<Esc>=End of Directions")) << run.Dumps[0].All();
  const food::RecipeRecord r = Stored("Pancakes");
  EXPECT_EQ(r.Directions[0].str(), "Bake at 350\xF8 until golden, turning once halfway through so that both sides");
  EXPECT_EQ(r.Directions[1].str().substr(0, 12), "brown evenly");
}

// e acute, a grave and e circumflex are typed letters in the name and the
// directions, not the field nutrition, print and copy commands their bytes
// also stand for.
TEST_F(RecipeEditing, AccentedLettersAreTypedIntoTheNameAndTheDirections) {
  const std::string name = "Cr\x8Ame br\x96l\x82" "e \x85\x88";
  const std::string directions = "Saut\x82 \x85 la minute, pur\x82" "e.";
  auto run = Run(std::string(FindPancakes) + "Ctrl-U \"" + name + "\" click 8 3 Ctrl-U \"" + directions +
                 "\" dump Esc PgDn Alt-X");
  ASSERT_EQ(run.Dumps.size(), 1u) << run.Output;
  EXPECT_TRUE(Shows(run.Dumps[0], directions)) << run.Dumps[0].All();
  const food::RecipeRecord r = Stored(name);
  EXPECT_EQ(r.Name.str(), name);
  EXPECT_EQ(r.Directions[0].str(), directions);
}

TEST_F(RecipeEditing, FieldNutritionAndTheNutritionDisplay) {
  auto run = Run(std::string(FindPancakes) +
                 "Alt-N dump "                      // in the name field
                 "click 11 20 Alt-N dump Enter "    // on line 1's name
                 "Ctrl-N dump Enter Alt-X");
  ASSERT_EQ(run.Dumps.size(), 3u) << run.Output;
  EXPECT_TRUE(Shows(run.Dumps[0], "Must be on an ingredient field")) << run.Dumps[0].Line(25);
  EXPECT_TRUE(Shows(run.Dumps[1], "Nutritional info for")) << run.Dumps[1].All();
  EXPECT_TRUE(Shows(run.Dumps[1], "FLOUR")) << run.Dumps[1].All();
  EXPECT_TRUE(Shows(run.Dumps[2], "Cost per serving $")) << run.Dumps[2].All();
}

// The Records menu's entries that have no key of their own, by their place
// in the menu (entry 1 is "Exit editing").  The menu opens on the title used
// last: once per run.
std::string RecordsMenuEntry(int entry) {
  std::string keys = "F10 Right Right ";
  for (int i = 1; i < entry; ++i) keys += "Down ";
  return keys + "Enter ";
}

TEST_F(RecipeEditing, TheRecordsMenuMultipliesAndListsTheConversionValues) {
  // Pancakes: 4 servings, 1 1/2 CUP FLOUR, 2 TBS SUGAR, 2 TSP BAKING POWDER.
  auto listing = Run(std::string(FindPancakes) + RecordsMenuEntry(14) + "\"S\" dump Esc Esc Alt-X");
  ASSERT_EQ(listing.Dumps.size(), 1u) << listing.Output;
  EXPECT_TRUE(Shows(listing.Dumps[0], "RECIPE: Pancakes")) << listing.Dumps[0].All();
  EXPECT_TRUE(Shows(listing.Dumps[0], "16TBS per CUP")) << listing.Dumps[0].All();  // the sugar line
  const float costPerServing = Cost(Stored("Pancakes"));
  auto run = Run(std::string(FindPancakes) + RecordsMenuEntry(11) + "\"2\" Enter dump PgDn Alt-X");
  ASSERT_EQ(run.Dumps.size(), 1u) << run.Output;
  EXPECT_EQ(run.Dumps[0].Text(5, 64, 3), "  8");
  const food::RecipeRecord r = Stored("Pancakes");
  EXPECT_EQ(r.Servings.str(), "8");
  EXPECT_EQ(r.Quantities[0].str(), "3");
  EXPECT_EQ(r.Measures[1].str(), "CUP");  // 4 TBS are 1/4 CUP
  EXPECT_EQ(r.Quantities[1].str(), "1/4");
  EXPECT_EQ(r.Measures[2].str(), "TBS");  // 4 TSP are 1 1/3 TBS
  EXPECT_EQ(r.Quantities[2].str(), "1 1/3");
  // The lines that moved to another measurement still stand for the same
  // amounts, so twice the recipe for twice the servings costs the same per
  // serving.
  EXPECT_EQ(r.ConversionTexts[1].str(), "1");  // sugar is priced per CUP
  EXPECT_NEAR(Cost(r), costPerServing, costPerServing * 0.02f);
}

TEST_F(RecipeEditing, AHugeCostStaysInItsSixColumns) {
  auto run = Run(std::string(FindPancakes) + RecordsMenuEntry(11) + "\"9999\" Enter dump PgDn Alt-X");
  ASSERT_EQ(run.Dumps.size(), 1u) << run.Output;
  const testsupport::TavScreen& s = run.Dumps[0];
  const std::string cost = s.Text(5, 73, 6);
  EXPECT_EQ(s.Text(5, 79, 1), " ") << s.Line(5);
  EXPECT_NE(cost.find_first_not_of(' '), std::string::npos) << s.Line(5);
  EXPECT_GT(ui::NumberValue(cost), 1000.0f) << cost;
}

// Alt-W writes the recipe on the screen with the sub-recipe it uses, the
// sub-recipe first, to the file named; the Records menu offers the same.
TEST_F(RecipeEditing, AltWWritesTheRecipeWithItsSubRecipesToAMealMasterFile) {
  auto run = Run("Ctrl-F Esc \"Spaghetti Meat Sauce\" Enter Alt-W \"SPAG.MMF\" Enter dump "
                 "F10 Right Right dump Esc Esc Alt-X");
  ASSERT_EQ(run.Dumps.size(), 2u) << run.Output;
  EXPECT_TRUE(Shows(run.Dumps[0], "2 recipes written to SPAG.MMF")) << run.Dumps[0].All();
  EXPECT_EQ(run.Dumps[0].Text(5, 8, 20), "Spaghetti Meat Sauce") << "the recipe is shown again";
  EXPECT_TRUE(Shows(run.Dumps[1], "MealMaster Export      (Alt W)")) << run.Dumps[1].All();
  const std::string out = testsupport::ReadFileBytes(dir_.file("SPAG.MMF"));
  const std::size_t sauce = out.find("      Title: Basic Tomato Sauce\r\n");
  const std::size_t spaghetti = out.find("      Title: Spaghetti Meat Sauce\r\n");
  ASSERT_NE(sauce, std::string::npos) << out;
  ASSERT_NE(spaghetti, std::string::npos) << out;
  EXPECT_LT(sauce, spaghetti);
  EXPECT_NE(out.find("\r\n      4 x  Basic Tomato Sauce\r\n"), std::string::npos) << out;
  EXPECT_EQ(out.find('\n'), out.find("\r\n") + 1);
  EXPECT_EQ(out.find("\n\n"), std::string::npos) << "every line ends in CR LF";
  // Read back, the two recipes are the ones of the file.
  const std::vector<maintenance::ReadRecipe> back = maintenance::ReadMealMasterRecipes(out);
  ASSERT_EQ(back.size(), 2u);
  for (const maintenance::ReadRecipe& r : back) {
    const food::RecipeRecord stored = Stored(r.Record.Name.str());
    for (int k = 0; k < food::RecipeLines; ++k) {
      EXPECT_EQ(r.Record.Quantities[k].str(), stored.Quantities[k].str()) << r.Record.Name.str() << k;
      EXPECT_EQ(r.Record.Measures[k].str(), stored.Measures[k].str()) << r.Record.Name.str() << k;
      EXPECT_EQ(r.Record.ItemNames[k].str(), stored.ItemNames[k].str()) << r.Record.Name.str() << k;
    }
  }
}

}  // namespace
