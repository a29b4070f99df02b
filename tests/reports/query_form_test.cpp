// The query form on the screen, driven by key scripts: its labels for each
// file, typing criteria (Enter, clicks, Ctrl-G, Ctrl-D), the confirming
// question, and the form kept within a run.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "editors/ingredient_editor.h"
#include "food/file_set.h"
#include "food/file_table.h"
#include "platform/script.h"
#include "reports/query.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "store/key_file.h"
#include "tests/nutrition/food_files.h"
#include "nutrition/roll_up.h"
#include "tests/support/screen_session.h"
#include "ui/screen.h"

namespace {

using food::FileKind;

using Names = std::set<std::string>;

// Each test scripts the keys for a whole query, then looks at the screen, at reports::Query or at
// the result file. Those globals outlast a test, so SetUp puts them in a known state.
class QueryFormTest : public nutritiontest::FoodFilesTest {
 protected:
  void SetUp() override {
    FoodFilesTest::SetUp();
    reports::Query.Reset();
    reports::QueryScreen.DrawIngredientScreen = [] {
      editors::DrawIngredientScreen(editors::IngredientMode::Editing);
    };
    state::Settings.UserNutrientName1.clear();
    state::Settings.UserNutrientName2.clear();
  }
  // The drawing hook is a global too, so it is taken out before the base fixture is torn down.
  void TearDown() override {
    reports::QueryScreen.DrawIngredientScreen = nullptr;
    FoodFilesTest::TearDown();
  }

  // Runs the pending query of the file on a key script (mouse present).
  static void Query(FileKind kind, const std::string& script) {
    // The script has to be in place before RunQuery asks for its first key. Every key must be used
    // up: a leftover one means the form or a question ended sooner than the test assumes.
    platform::UseScriptBackend(script, true);
    ui::MousePresent = true;
    state::LastExitKey = ' ';
    const food::KindGlobals files = food::GlobalsOf(kind);
    reports::RunQuery(kind, *files.NameKey, *files.Data);
    EXPECT_EQ(platform::ScriptTokensLeft(), 0);
  }

  // Reads the keys of the result file into a set, so neither their order nor a repeated key shows
  // in a comparison. A file that can't be opened gives a marker name, which keeps "no query was
  // run" apart from "nothing matched", an empty set.
  static Names Kept(FileKind kind) {
    store::KeyFile file;
    if (!store::OpenKeyFile(file, food::QueryFileName(kind), food::QueryKeyLength, false))
      return {"<no result file>"};
    Names names;
    for (;;) {
      int ref = 0;
      std::string key;
      if (!store::NextEntry(file, ref, key)) break;
      names.insert(key);
    }
    store::CloseKeyFile(file);
    return names;
  }

  // Line and column count from 1, as on the screen: column 3 starts at offset 2 of the string.
  static std::string Screen(int line, int column, int length) {
    return platform::ScreenLine(line).substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(length));
  }
};

TEST_F(QueryFormTest, TheFormShowsTheQueryLabelsOfTheFile) {
  // Esc leaves the form and N declines the question, so no query is run and the form's text can
  // still be read from the screen.
  Query(FileKind::Recipe, "Esc \"N\"");
  EXPECT_EQ(Screen(3, 3, 32), "            QUERY OF RECIPE FILE");
  EXPECT_EQ(Screen(3, 40, 25), "Use And/Or and operators.");
  EXPECT_EQ(Screen(5, 29, 8), " Cuisine");
  EXPECT_EQ(Screen(5, 59, 18), "Cost:       OPER:G");
  EXPECT_EQ(Screen(6, 3, 9), "Ingred 1:");
  EXPECT_EQ(Screen(6, 41, 9), "Ingred 2:");
  EXPECT_EQ(Screen(7, 3, 29), "Specify \"AND\" or \"OR\" query:O");
  EXPECT_EQ(Screen(9, 5, 20), "Nutrition Operator:G");
  EXPECT_EQ(Screen(10, 74, 4), "or %");
  EXPECT_EQ(Screen(16, 5, 6), "OPER:G");
  EXPECT_EQ(Screen(23, 31, 38), "Press ^D to Delete (Clear this query).");
  EXPECT_EQ(Screen(8, 2, 78), std::string(78, ' ')) << "no equivalents in a query";

  Query(FileKind::Ingredient, "Esc \"N\"");
  EXPECT_EQ(Screen(3, 3, 32), "        QUERY OF INGREDIENT FILE");
  EXPECT_EQ(Screen(5, 29, 8), " Section");
  EXPECT_EQ(Screen(6, 3, 74), "Meas:                     Supplier:                 In Stock:       OPER:G");
}

TEST_F(QueryFormTest, TypedTextsAreUpperCasedAndTheFormIsKeptWithinTheRun) {
  AddRecipe(Recipe("CHICKEN SOUP", "1", {}));
  AddRecipe(Recipe("BAKED CHICKEN", "1", {}));
  AddRecipe(Recipe("BEEF STEW", "1", {}));
  EXPECT_TRUE(reports::Query.FormCleared);
  // "chick" is typed in small letters and matches both CHICKEN SOUP and BAKED CHICKEN, so case
  // doesn't matter and the text may stand anywhere in the name.
  Query(FileKind::Recipe, "\"chick\" Esc \"Y\" Esc");
  EXPECT_EQ(Kept(FileKind::Recipe), (Names{"CHICKEN SOUP", "BAKED CHICKEN"}));
  // The next form shows the last query; Esc at the question goes back to it.
  Query(FileKind::Recipe, "Esc Esc Esc \"N\"");
  EXPECT_EQ(Screen(5, 8, 20), "CHICK               ");
  EXPECT_FALSE(reports::Query.FormCleared);
}

TEST_F(QueryFormTest, EnterAndClicksReachTheFieldsAndPercentQueriesTheShareOfCalories) {
  // Both recipes hold the same 10 of fat, so only its share of the calories can tell them apart.
  // At the usual 9 calories for fat and 4 for protein, FATTY gets 90 of 94, about 96%, and LEAN 90
  // of 490, about 18%; 30% lies between.
  food::RecipeRecord fatty = Recipe("FATTY", "1", {});
  nutrition::NutrientTotals t{};
  t.Basic[nutrition::slot::Fat] = 10;
  t.Basic[nutrition::slot::Protein] = 1;
  nutrition::FigureCalories(t);
  nutrition::StoreTotals(fatty, t);
  AddRecipe(fatty);
  food::RecipeRecord lean = Recipe("LEAN", "1", {});
  t.Basic[nutrition::slot::Protein] = 100;
  // The totals are reused with more protein, so the calories must be figured again before they are
  // stored, or LEAN would keep FATTY's.
  nutrition::FigureCalories(t);
  nutrition::StoreTotals(lean, t);
  AddRecipe(lean);
  // A click on the fat field, 30%; six Enters from the name reach AND/OR
  // (the measurement and supplier are ingredients' fields only).
  Query(FileKind::Recipe, "click 10 67 \"30%\" click 5 9 Enter Enter Enter Enter Enter Enter \"a\" Esc \"Y\" Esc");
  EXPECT_EQ(Kept(FileKind::Recipe), (Names{"FATTY"}));
  EXPECT_EQ(reports::Query.Joint.str(), "A");
  EXPECT_EQ(reports::Query.Record.Fat.str(), "30%");
}

TEST_F(QueryFormTest, CtrlDClearsTheQueryAndAnEmptyQueryIsRefused) {
  // Ctrl-D with Y empties the typed name; Esc and Y then try to run the empty query, and Enter
  // answers the message.
  Query(FileKind::Ingredient, "\"salt\" Ctrl-D \"Y\" Esc \"Y\" Enter");
  EXPECT_TRUE(reports::Query.Record.Name.empty());
  EXPECT_NE(platform::ScreenLine(25).find("Must have some value to qualify records on"), std::string::npos);
  // The refusal comes before a result file exists, hence the marker rather than an empty set.
  EXPECT_EQ(Kept(FileKind::Ingredient), (Names{"<no result file>"}));
}

TEST_F(QueryFormTest, CtrlGListsTheCuisinesOfTheRecipes) {
  food::RecipeRecord r = Recipe("PASTA", "1", {});
  r.Cuisine = "italian";
  AddRecipe(r);
  // Enter moves from the name to the cuisine, Ctrl-G opens the list and Enter takes its only
  // entry. The recipe holds "italian", the form gets "ITALIAN", and the query still finds it. For
  // recipes the cuisine is kept in the query's Section field.
  Query(FileKind::Recipe, "Enter Ctrl-G Enter Esc \"Y\" Esc");
  EXPECT_EQ(reports::Query.Record.Section.str(), "ITALIAN");
  EXPECT_EQ(Kept(FileKind::Recipe), (Names{"PASTA"}));
}

}  // namespace
