// The shipped MEALMAST.RCP: recipes listed through it in the template form
// come out in the MealMaster exchange form, line by line: every unit in its
// two columns, a sub-recipe line (SER) with the unit x, a measurement
// without a code with the unit blank and the measurement at the front of
// the text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/script.h"
#include "reports/listing.h"
#include "reports/template.h"
#include "shell/modules.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "tests/nutrition/food_files.h"
#include "tests/nutrition/report_capture.h"
#include "tests/support/scratch.h"

namespace {

using nutritiontest::Joined;

// Removes blanks only, not tabs or line ends. A line of nothing but blanks comes back empty, which
// is how it can match the "" entries of an expected listing.
std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

class MealMasterTemplateTest : public nutritiontest::FoodFilesTest {
 protected:
  // Runs the whole listing as a user would, with the shipped template copied to the name that
  // RecipeTemplate gives. The recipes must already have been added, since ListRecords reads the
  // files during this call. Lines come back without trailing blanks, so a comparison says nothing
  // about padding at the end of a line.
  std::vector<std::string> ListThroughTemplate() {
    testsupport::WriteFileBytes("MEALMAST.RCP",
                                testsupport::ReadFileBytes(std::string(LARDERON_SOURCE_DIR) + "/data/MEALMAST.RCP"));
    state::Settings.RecipeTemplate = "MEALMAST.RCP";
    state::Settings.ListingMenuEntry = reports::choice::Alphabetical;
    state::Settings.ListingOrderText = " Low First>  ";
    state::Settings.ListingFormText = "<Template";
    shell::WireTemplates();
    // Listing is a global that outlives a test, so it is reset before the kind and form are
    // chosen; resetting it afterwards could undo them.
    reports::Listing.Reset();
    reports::Listing.Kind = food::FileKind::Recipe;
    reports::Listing.Form = reports::ListingForm::Template;
    platform::UseScriptBackend("Esc", false);
    state::StateLetter = 'r';
    reports::ListRecords();
    // A key left over would mean the listing ended without asking for the Esc, so its path was not
    // the one scripted.
    EXPECT_EQ(platform::ScriptTokensLeft(), 0);
    std::vector<std::string> lines = nutritiontest::ReportLines();
    for (std::string& l : lines) l = TrimRight(l);
    return lines;
  }
};

TEST_F(MealMasterTemplateTest, RecipesAreWrittenInTheMealMasterForm) {
  // The corn bread is added first but expected second: the alphabetical choice, not the order of
  // adding, decides the listing.
  food::RecipeRecord bread = Recipe("SKILLET CORN BREAD", "8",
                                    {{"1", "CUP", "CORNMEAL", "1"},
                                     {"1/2", "tsp", "SALT", "1"},
                                     {"1 1/2", "TBS", "SUGAR", "1"},
                                     {"2", "EA", "EGG", "1"},
                                     {"12", "OZ", "BUTTERMILK", "1"}});
  bread.Cuisine = "Breads";
  bread.Directions[0] = "Heat the skillet in the oven.";
  bread.Directions[1] = "Stir everything together and bake 20 minutes.";
  // Directions[2] is left unset so that a gap inside the text is tested: it must come out as an
  // empty line before "Serve hot."
  bread.Directions[3] = "Serve hot.";
  AddRecipe(bread);
  // The three ingredients take the three unit cases: LTR has a code (l), SER becomes x, and BOX
  // with "-1" has no code, so the unit columns stay blank and the text reads "BOX GARLIC".
  food::RecipeRecord soup = Recipe("GARLIC SOUP", "4",
                                   {{"1", "LTR", "CHICKEN STOCK", "1"},
                                    {"2", "SER", "CROUTONS", ""},
                                    {"12", "BOX", "GARLIC", "-1"}});
  soup.Cuisine = "Soups";
  soup.Directions[0] = "Simmer 30 minutes.";
  AddRecipe(soup);

  const std::vector<std::string> expected = {
      "MMMMM----- Recipe via Meal-Master (tm) v8.05",
      "",
      "      Title: GARLIC SOUP",
      " Categories: Soups",
      "      Yield: 4 servings",
      "",
      "      1 l  CHICKEN STOCK",
      "      2 x  CROUTONS",
      "     12    BOX GARLIC",
      "",
      "Directions:",
      "Simmer 30 minutes.",
      "",
      "MMMMM",
      "",
      "MMMMM----- Recipe via Meal-Master (tm) v8.05",
      "",
      "      Title: SKILLET CORN BREAD",
      " Categories: Breads",
      "      Yield: 8 servings",
      "",
      "      1 c  CORNMEAL",
      "    1/2 ts SALT",
      "  1 1/2 tb SUGAR",
      "      2 ea EGG",
      "     12 oz BUTTERMILK",
      "",
      "Directions:",
      "Heat the skillet in the oven.",
      "Stir everything together and bake 20 minutes.",
      "",
      "Serve hot.",
      "",
      "MMMMM",
      "",
  };
  const std::vector<std::string> lines = ListThroughTemplate();
  EXPECT_EQ(Joined(lines), Joined(expected));

  // The columns of the one-column form: quantity right-aligned in 1-7, a
  // blank, the unit code in 9-10, a blank, the text from 12.
  for (const std::string& l : {lines[21], lines[22], lines[23], lines[24], lines[25], lines[6], lines[7], lines[8]}) {
    // Index 11 is read below, so a shorter line has to end the test here.
    ASSERT_GE(l.size(), 12u) << l;
    EXPECT_NE(l[6], ' ') << l;
    EXPECT_EQ(l[7], ' ') << l;
    // Only lines[8], the BOX line, may have a blank at index 8. Index 9 is not checked because a
    // one-letter code such as "l" or "c" leaves it blank, while "ts" fills it.
    EXPECT_EQ(l[8] != ' ', l != lines[8]) << l;
    EXPECT_EQ(l[10], ' ') << l;
    EXPECT_NE(l[11], ' ') << l;
  }
}

}  // namespace
