// The recipe import through a layout file: the layout read and refused,
// fixed-column blocks made into recipes, and the import job with its
// questions and its report, on small recipe files in a scratch directory.
#include <gtest/gtest.h>

#include <filesystem>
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
#include "store/key_file.h"
#include "tests/food/check_files.h"
#include "tests/nutrition/food_files.h"
#include "tests/nutrition/report_capture.h"
#include "tests/support/scratch.h"
#include "tests/support/tav_run.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace {

using maintenance::FieldPlace;
using maintenance::ImportLayout;
using maintenance::LayoutProblem;

// A layout line: description, line number in 28-32, columns from 42.
std::string PlaceLine(int line, const std::string& columns) {
  // The description is filler: it is padded to 27 characters, so the number starts in column 28
  // whatever the text says.
  std::string s = "field";
  s.resize(27, ' ');
  std::string n = std::to_string(line);
  // Right-aligns the number in five columns: 12 becomes three blanks and "12", ending in column
  // 32. The subtraction is unsigned, so a number of more than five characters would wrap it round
  // to a huge length.
  s += std::string(5 - n.size(), ' ') + n;
  // Fills columns 33 to 41 with blanks, so the column range begins in column 42 even when the
  // number is short.
  s.resize(41, ' ');
  return s + columns;
}

// A layout of `length` lines: name on line 1 (1-20), cuisine line 1
// (22-36), servings line 1 (38-40), directions `first` to `last`, and
// ingredient k on line 1 + k, its quantity in 1-5, measurement 7-9 and name
// 11-30.
std::string Layout(int length, int first, int last, int ingredients) {
  // Every field line carries the same description, so a layout line is told apart only by its
  // position after START: length, directions, name, cuisine, servings, the three ingredient
  // ranges, then one line per ingredient. Reordering these statements would give the numbers to
  // other fields.
  std::string s = "A layout for the tests\r\nSTART here\r\n";
  s += PlaceLine(length, "") + "\r\n";
  // The directions line holds two line numbers: the first in columns 28-32 and the last from
  // column 42, where other lines have their column range.
  std::string d = PlaceLine(first, "");
  d.resize(41, ' ');
  s += d + std::to_string(last) + "\r\n";
  s += PlaceLine(1, "1-20") + "\r\n";
  s += PlaceLine(1, "22-36") + "\r\n";
  s += PlaceLine(1, "38-40") + "\r\n";
  // One line carries three ranges, at columns 42, 55 and 70. The resizes to 54 and 69 put the
  // second and third in place, and line number 0 is used because the ranges apply to every
  // ingredient line.
  std::string ranges = PlaceLine(0, "1-5");
  ranges.resize(54, ' ');
  ranges += "7-9";
  ranges.resize(69, ' ');
  ranges += "11-30";
  s += ranges + "\r\n";
  for (int k = 1; k <= ingredients; ++k) s += PlaceLine(1 + k, "1-30") + "\r\n";
  return s;
}

// A key script of answers: a letter is typed, anything else is a key name.
std::string Keys(const std::string& answers) {
  std::string script;
  std::size_t i = 0;
  while (i < answers.size()) {
    // Runs of blanks count as one separator, so callers can group answers with double spaces. "Y Y
    // Esc" becomes "Y" "Y" Esc, with the quotes only around the single letters.
    if (answers[i] == ' ') { ++i; continue; }
    std::size_t end = answers.find(' ', i);
    if (end == std::string::npos) end = answers.size();
    const std::string token = answers.substr(i, end - i);
    script += (token.size() == 1 ? "\"" + token + "\"" : token) + " ";
    i = end;
  }
  return script;
}

// Works both ways: a short string is filled with blanks and one longer than n is cut, so the text
// after it starts in the same column either way.
std::string Pad(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

// The first line of a block: name, cuisine and servings in their columns.
std::string Head(const std::string& name, const std::string& cuisine, const std::string& servings) {
  // Matches the columns of Layout: 21 characters cover name columns 1-20 and a gap, the next 16
  // run from column 22 to 37, and servings begin in column 38. Changing one width means changing
  // Layout as well.
  return Pad(name, 21) + Pad(cuisine, 16) + servings;
}
std::string Ingredient(const std::string& q, const std::string& m, const std::string& n) {
  // Six characters for quantity columns 1-5 and a gap, four for measurement columns 7-9 and a gap,
  // so the name starts in column 11 as Layout says.
  return Pad(q, 6) + Pad(m, 4) + n;
}

// For layouts expected to parse. The check is an EXPECT because gtest's ASSERT macros return
// without a value and cannot be used in a function that returns one; after a failure the test goes
// on with whatever the parser left in layout.
ImportLayout ParsedLayout(const std::string& text) {
  ImportLayout layout;
  std::string message;
  EXPECT_EQ(maintenance::ParseImportLayout(maintenance::SplitTextLines(text, 255), layout, message),
            LayoutProblem::None)
      << message;
  return layout;
}

TEST(ImportLayoutTest, FieldPlacesAndTheRangesOfIngredientLines) {
  // Blanks around the numbers and the dash do not matter: " 7 -  30 " reads as 7 to 30.
  const FieldPlace place = maintenance::ReadFieldSpec(PlaceLine(12, " 7 -  30 "));
  EXPECT_EQ(place.Line, 12);
  EXPECT_EQ(place.First, 7);
  EXPECT_EQ(place.Last, 30);
  // A range without numbers gives 0 for both columns, while the line number on the same layout
  // line is still read.
  const FieldPlace odd = maintenance::ReadFieldSpec(PlaceLine(3, "x-y"));
  EXPECT_EQ(odd.Line, 3);
  EXPECT_EQ(odd.First, 0);
  EXPECT_EQ(odd.Last, 0);

  const ImportLayout layout = ParsedLayout(Layout(10, 8, 10, 5));
  EXPECT_EQ(layout.RecipeLength, 10);
  EXPECT_EQ(layout.DirectionsFirst, 8);
  EXPECT_EQ(layout.DirectionsLast, 10);
  EXPECT_EQ(layout.Cuisine.First, 22);
  EXPECT_EQ(layout.Servings.Last, 40);
  EXPECT_EQ(layout.Quantity.First, 1);
  EXPECT_EQ(layout.Quantity.Last, 5);
  EXPECT_EQ(layout.Measure.First, 7);
  EXPECT_EQ(layout.Measure.Last, 9);
  EXPECT_EQ(layout.ItemName.First, 11);
  EXPECT_EQ(layout.ItemName.Last, 30);
  EXPECT_EQ(layout.Ingredients[4].Line, 6);
  EXPECT_EQ(layout.Ingredients[5].Line, 0);
}

TEST(ImportLayoutTest, LayoutsThatCannotBeUsedAreRefusedWithTheReason) {
  struct Case {
    std::string Text;
    LayoutProblem Problem;
    std::string Message;
  };
  const Case cases[] = {
      {"no start line\r\n", LayoutProblem::NoStart, "Incomplete IMPORT.RCP file"},
      {"text\r\nSTART\r\n", LayoutProblem::NoStart, "Incomplete IMPORT.RCP file"},
      {Layout(0, 2, 3, 1), LayoutProblem::BadLength, "IMPORT.RCP: recipe length 0 is not 1 to 99"},
      {Layout(100, 2, 3, 1), LayoutProblem::BadLength, "IMPORT.RCP: recipe length 100 is not 1 to 99"},
      {Layout(4, 2, 5, 1), LayoutProblem::LineOutside,
       "IMPORT.RCP: last directions line 5 is outside the recipe's 4 lines"},
      {Layout(4, 3, 4, 4), LayoutProblem::LineOutside,
       "IMPORT.RCP: ingredient 4 line 5 is outside the recipe's 4 lines"},
  };
  for (const Case& c : cases) {
    ImportLayout layout;
    std::string message;
    EXPECT_EQ(maintenance::ParseImportLayout(maintenance::SplitTextLines(c.Text, 255), layout, message),
              c.Problem)
        << c.Message;
    EXPECT_EQ(message, c.Message);
  }
}

TEST(ImportLayoutTest, ABlockBecomesARecipeWithItsLinesClosedUp) {
  // Ingredient places 1 to 5, the third ingredient line empty; directions on
  // lines 8 to 14, of which 8 and 9 are empty and 11 is empty.
  const ImportLayout layout = ParsedLayout(Layout(14, 8, 14, 5));
  const std::vector<std::string> block = {
      Head("  CORN BREAD  ", "Southern", " 8"),
      Ingredient("1", "CUP", "CORNMEAL"),
      Ingredient("1/2", "tsp", "SALT"),
      "",
      Ingredient("2", "EA", "EGG"),
      Ingredient("1 1/2", "CUP", "BUTTERMILK"),
      "",
      "",
      "   ",
      "Heat the skillet.",
      "",
      "Bake 20 minutes.",
  };
  food::RecipeRecord r;
  maintenance::BuildLayoutRecipe(layout, maintenance::DecodeRecipeLines(block).Lines, r);
  EXPECT_EQ(r.Name.str(), "CORN BREAD");
  EXPECT_EQ(r.Cuisine.str(), "Southern");
  EXPECT_EQ(r.Servings.str(), "8");
  const std::vector<std::vector<std::string>> lines = {
      {"1", "CUP", "CORNMEAL"}, {"1/2", "tsp", "SALT"}, {"2", "EA", "EGG"}, {"1 1/2", "CUP", "BUTTERMILK"}};
  for (std::size_t k = 0; k < lines.size(); ++k) {
    EXPECT_EQ(r.Quantities[k].str(), lines[k][0]) << k;
    EXPECT_EQ(r.Measures[k].str(), lines[k][1]) << k;
    EXPECT_EQ(r.ItemNames[k].str(), lines[k][2]) << k;
  }
  EXPECT_TRUE(r.ItemNames[4].empty());
  EXPECT_EQ(r.Directions[0].str(), "Heat the skillet.");
  EXPECT_EQ(r.Directions[1].str(), "");
  EXPECT_EQ(r.Directions[2].str(), "Bake 20 minutes.");
  EXPECT_EQ(r.Directions[3].str(), "");
  EXPECT_EQ(r.Status, 0);
}

// The layout's columns count characters: saved in UTF-8 (an accented label
// before the numbers), it reads as the shipped one does.
TEST(ImportLayoutTest, ALayoutSavedInUtf8ReadsTheSame) {
  testsupport::ScratchDir dir;
  const std::string data = std::string(LARDERON_SOURCE_DIR) + "/data/";
  std::string layout = testsupport::ReadFileBytes(data + "IMPORT.RCP");
  const std::size_t label = layout.find("Recipe length  ");
  ASSERT_NE(label, std::string::npos);
  layout.replace(label, 15, "Dur\xC3\xA9" "e en ligne ");  // 15 characters, 16 bytes
  testsupport::WriteFileBytes(dir.file("IMPORT.RCP"), layout);
  std::vector<maintenance::ReadRecipe> recipes;
  std::string message;
  ASSERT_TRUE(maintenance::ReadRecipeFiles(dir.file("IMPORT.RCP"), data + "IMPORT.TXT", recipes, message)) << message;
  ASSERT_EQ(recipes.size(), 3u);
  EXPECT_EQ(recipes[2].Record.Name.str(), "SUGAR COOKIES");
}

TEST(ImportLayoutTest, TheShippedLayoutReadsTheShippedSample) {
  testsupport::ScratchDir dir;
  std::vector<maintenance::ReadRecipe> recipes;
  std::string message;
  // Full paths into the source tree, so the shipped files themselves are read and the test fails
  // if either is edited out of step with the other.
  const std::string data = std::string(LARDERON_SOURCE_DIR) + "/data/";
  ASSERT_TRUE(maintenance::ReadRecipeFiles(data + "IMPORT.RCP", data + "IMPORT.TXT", recipes, message)) << message;
  ASSERT_EQ(recipes.size(), 3u);
  const food::RecipeRecord& first = recipes[0].Record;
  EXPECT_EQ(first.Name.str(), "PANCAKES");
  EXPECT_EQ(first.Cuisine.str(), "American");
  EXPECT_EQ(first.Servings.str(), "4");
  EXPECT_EQ(first.Quantities[0].str(), "1 1/2");
  EXPECT_EQ(first.Measures[0].str(), "CUP");
  EXPECT_EQ(first.ItemNames[0].str(), "FLOUR");
  EXPECT_EQ(first.ItemNames[6].str(), "BUTTER");
  EXPECT_TRUE(first.ItemNames[7].empty());
  EXPECT_EQ(first.Directions[2].str(), "");
  EXPECT_EQ(first.Directions[3].str(), "Bake on a hot greased griddle, turning once, until golden.");
  EXPECT_EQ(recipes[2].Record.Name.str(), "SUGAR COOKIES");
  EXPECT_EQ(recipes[2].Record.Servings.str(), "24");
  for (const maintenance::ReadRecipe& r : recipes) EXPECT_TRUE(r.Notes.empty()) << r.Record.Name.str();

  // A last block cut short is still a recipe, and says so; empty lines after
  // the last recipe are none.
  const ImportLayout layout = ParsedLayout(Layout(3, 0, 0, 2));
  const std::string two = Head("FIRST", "", "1") + "\r\n" + Ingredient("1", "CUP", "FLOUR") + "\r\n\r\n" +
                          Head("SECOND", "", "2") + "\r\n";
  const auto cut = maintenance::ReadLayoutRecipes(layout, two);
  ASSERT_EQ(cut.size(), 2u);
  EXPECT_EQ(cut[1].Record.Name.str(), "SECOND");
  ASSERT_EQ(cut[1].Notes.size(), 1u);
  EXPECT_EQ(cut[1].Notes[0], "  the text ended after 1 of its 3 lines");
  // Cutting before SECOND leaves one full block, followed by an empty line and one of blanks.
  // These would start a second block if blank text counted as a recipe.
  EXPECT_EQ(maintenance::ReadLayoutRecipes(layout, two.substr(0, two.find("SECOND")) + "\r\n  \r\n").size(), 1u);
}

TEST(ImportLayoutTest, EachBlockIsReadInItsOwnEncodingWithColumnsCountedInCharacters) {
  const ImportLayout layout = ParsedLayout(Layout(2, 0, 0, 1));
  // "Crème Brûlée" (12 characters) padded to 21 characters, then the
  // cuisine and the servings; a half in the quantity.
  const std::string utf8 = "Cr\xC3\xA8me Br\xC3\xBBl\xC3\xA9" "e" + std::string(9, ' ') + Pad("Fran\xC3\xA7" "aise", 17) +
                           "6\r\n" + Ingredient("1", "CUP", "CR\xC3\x89ME") + "\r\n";
  const std::string latin1 = "Cr\xE8me Br\xFBl\xE9" "e" + std::string(9, ' ') + Pad("Fran\xE7" "aise", 16) + "6\r\n" +
                             Ingredient("1", "CUP", "CR\xC9ME") + "\r\n";
  const std::string emoji = Head("TOMATO \xF0\x9F\x8D\x85", "", "2") + "\r\n" + Ingredient("2", "EA", "TOMATO") + "\r\n";
  const auto recipes = maintenance::ReadLayoutRecipes(layout, utf8 + latin1 + emoji);
  ASSERT_EQ(recipes.size(), 3u);
  for (int i = 0; i < 2; ++i) {
    const food::RecipeRecord& r = recipes[i].Record;
    EXPECT_EQ(r.Name.str(), "Cr\x8Ame Br\x96l\x82" "e") << i;
    EXPECT_EQ(r.Cuisine.str(), "Fran\x87" "aise") << i;
    EXPECT_EQ(r.Servings.str(), "6") << i;
    EXPECT_EQ(r.ItemNames[0].str(), "CR\x90ME") << i;
    EXPECT_TRUE(recipes[i].Notes.empty()) << i;
  }
  EXPECT_EQ(recipes[2].Record.Name.str(), "TOMATO ?");
  ASSERT_EQ(recipes[2].Notes.size(), 1u);
  EXPECT_EQ(recipes[2].Notes[0], "  line 5: 1 character not in the code page, written as ?");
}

// The import job on the food files of a scratch directory.
class ImportJobTest : public nutritiontest::FoodFilesTest {
 protected:
  void SetUp() override {
    FoodFilesTest::SetUp();
    shell::WireImport();
    state::Settings.ProgramPath.clear();
    state::Settings.ImportFileName = "RECIPES.TXT";
    AddIngredient("FLOUR", "CUP", [](food::IngredientRecord& r) { r.Cost = "0.20"; });
  }
  void TearDown() override {
    FoodFilesTest::TearDown();
    CheckEveryFoodFile();
  }

  // Runs the import with the keys of `script` (the report's destination
  // question is answered with Esc) and returns the report.
  // Answers are letters (Y, N) or key names (Esc).
  std::vector<std::string> RunImport(const std::string& answers) {
    // The Esc for the report question is added here, so callers list only the answers to the
    // import's own questions.
    platform::UseScriptBackend(Keys(answers) + " Esc", false);
    ui::Menu.PendingImport = true;
    food::RecipeRecord buffer;
    food::ZeroRecord(buffer);
    maintenance::ImportRecipes(buffer);
    // Proves that the job asked as many questions as the test answered. A key left over means that
    // a question was skipped or the job stopped early.
    EXPECT_EQ(platform::ScriptTokensLeft(), 0);
    EXPECT_FALSE(ui::Menu.PendingImport);
    EXPECT_FALSE(ui::MenuOpen);
    return nutritiontest::ReportLines();
  }

  static std::vector<std::string> RecipeNames() {
    std::vector<std::string> names;
    int ref = 0;
    std::string key;
    store::ResetKeyPosition(food::RecipeNameKey);
    for (;;) {
      if (!store::NextEntry(food::RecipeNameKey, ref, key)) break;
      names.push_back(key);
    }
    return names;
  }
};

// Seven blocks of two lines: the name line and one ingredient line.
std::string SevenRecipes() {
  std::string text;
  for (const char* name : {"BREAD ONE", "BREAD TWO", "OLD BREAD", "BREAD FOUR", "BREAD FIVE", "BREAD SIX", "BREAD SEVEN"})
    text += Head(name, "Breads", "2") + "\r\n" + Ingredient("2", "CUP", "FLOUR") + "\r\n";
  return text;
}

TEST_F(ImportJobTest, SevenRecipesOneRefusedAndOneDeclined) {
  testsupport::WriteFileBytes("IMPORT.RCP", Layout(2, 0, 0, 1));
  testsupport::WriteFileBytes("RECIPES.TXT", SevenRecipes());
  AddRecipe("OLD BREAD", "1", {});
  // Each recipe: add it?  Then: go on confirming?  (Not after the last.)
  const std::vector<std::string> report = RunImport("Y Y  Y Y  Y Y  Y Y  N Y  Y Y  Y");
  const std::vector<std::string> expected = {
      "Record number 1 added. BREAD ONE",
      "Record number 2 added. BREAD TWO",
      "Record number 3 not added. OLD BREAD is already in file.",
      "Record number 4 added. BREAD FOUR",
      "Record number 5 NOT added as requested. BREAD FIVE",
      "Record number 6 added. BREAD SIX",
      "Record number 7 added. BREAD SEVEN",
      "",
      "Total records  read: 7",
      "Total records added: 5",
  };
  EXPECT_EQ(nutritiontest::Joined(report), nutritiontest::Joined(expected));
  EXPECT_EQ(RecipeNames(), (std::vector<std::string>{"BREAD FOUR", "BREAD ONE", "BREAD SEVEN", "BREAD SIX",
                                                      "BREAD TWO", "OLD BREAD"}));
  // Added through the recipe file's add step: figured (2 cups at 0.20 over 2 servings).
  int ref = 0;
  std::string key = "BREAD SIX";
  ASSERT_TRUE(store::LookUpKey(food::RecipeNameKey, ref, key));
  EXPECT_FLOAT_EQ(CostOf(ReadRecipe(ref)), 0.20f);
}

TEST_F(ImportJobTest, EscShowsTheRecipeAgainAndNoAddsTheRestWithoutAsking) {
  testsupport::WriteFileBytes("IMPORT.RCP", Layout(2, 0, 0, 1));
  std::string text = SevenRecipes();
  // A blank name in the fourth block.
  const std::size_t at = text.find("BREAD FOUR");
  // Ten blanks for the ten letters of BREAD FOUR, so cuisine and servings stay in their columns
  // and only the name is lost.
  text.replace(at, 10, "          ");
  testsupport::WriteFileBytes("RECIPES.TXT", text);
  const std::vector<std::string> report = RunImport("Esc Y N");
  // Seven record lines, an empty line and two totals. Esc adds no line of its own: the first
  // recipe is shown again, Y adds it, and N lets the other six go through unasked, of which the
  // blank name is refused.
  ASSERT_EQ(report.size(), 10u);
  EXPECT_EQ(report[0], "Record number 1 added. BREAD ONE");
  EXPECT_EQ(report[3], "Record number 4 not added. NAME is blank.");
  EXPECT_EQ(report[6], "Record number 7 added. BREAD SEVEN");
  EXPECT_EQ(report[9], "Total records added: 6");
}

TEST_F(ImportJobTest, EscAtTheConfirmQuestionEndsTheImportWithTheTotals) {
  testsupport::WriteFileBytes("IMPORT.RCP", Layout(2, 0, 0, 1));
  testsupport::WriteFileBytes("RECIPES.TXT", SevenRecipes());
  // Y adds the first recipe and Esc answers the question after it. The six blocks not reached are
  // left out of the total read, which stays at 1.
  const std::vector<std::string> report = RunImport("Y Esc");
  EXPECT_EQ(nutritiontest::Joined(report),
            "Record number 1 added. BREAD ONE\n\nTotal records  read: 1\nTotal records added: 1\n");
}

TEST_F(ImportJobTest, ANameHoldingTheCommentCharacterIsLookedUpWhole) {
  // With 'E' as the comment character a look-up of OLD BREAD would find no
  // "OLD BR"; the name taken must still be refused, not stored keyless.
  state::Settings.CommentChar = "E";
  shell::WireStore();  // look-ups ask the settings for it
  testsupport::WriteFileBytes("IMPORT.RCP", Layout(2, 0, 0, 1));
  testsupport::WriteFileBytes("RECIPES.TXT", SevenRecipes());
  AddRecipe("OLD BREAD", "1", {});
  const std::vector<std::string> report = RunImport("Y N");
  ASSERT_EQ(report.size(), 10u);
  EXPECT_EQ(report[2], "Record number 3 not added. OLD BREAD is already in file.");
  EXPECT_EQ(report[9], "Total records added: 6");
  EXPECT_EQ(RecipeNames().size(), 7u);
}

TEST_F(ImportJobTest, AFullRecipeFileEndsTheImportWithItsReport) {
  // The recipe file grown to every slot it can number (zero-filled live
  // records no key reaches), with one slot freed.
  store::CloseDataFile(food::RecipeData);
  std::filesystem::resize_file("RECIPE.DAT", static_cast<std::uintmax_t>(store::MaxSlots) * 2187);
  ASSERT_TRUE(store::OpenDataFile(food::RecipeData, "RECIPE.DAT", 2187));
  store::FreeRecord(food::RecipeData, 2);
  testsupport::WriteFileBytes("IMPORT.RCP", Layout(2, 0, 0, 1));
  testsupport::WriteFileBytes("RECIPES.TXT", SevenRecipes());
  // The first recipe added, the rest without asking; the message of the
  // full file waits for a key.
  const std::vector<std::string> report = RunImport("Y N Enter");
  const std::vector<std::string> expected = {
      "Record number 1 added. BREAD ONE",
      "The Recipe file is full: it holds at most 32767 records.",
      "",
      "Total records  read: 1",
      "Total records added: 1",
  };
  EXPECT_EQ(nutritiontest::Joined(report), nutritiontest::Joined(expected));
  EXPECT_EQ(RecipeNames(), std::vector<std::string>{"BREAD ONE"});
  EXPECT_EQ(store::RecordSlots(food::RecipeData), store::MaxSlots);
  // The unkeyed slots are no work for the checker.
  for (food::FileId id : {food::RecipeDataFile, food::RecipeKeyFile}) food::FileOpen[id] = false;
  store::CloseDataFile(food::RecipeData);
  store::CloseKeyFile(food::RecipeNameKey);
  std::filesystem::remove("RECIPE.DAT");
  std::filesystem::remove("RECIPE.KEY");
}

TEST_F(ImportJobTest, AMissingOrRefusedLayoutImportsNothing) {
  testsupport::WriteFileBytes("RECIPES.TXT", SevenRecipes());
  struct Case {
    const char* Layout;  // nullptr: no IMPORT.RCP
    const char* Message;
  };
  // Kept in a variable of its own because the case table holds only a pointer to its text, which
  // must stay valid through the loop.
  const std::string outside = Layout(2, 0, 0, 2);
  // The order matters: the files stay in the scratch directory from case to case, so the one
  // without IMPORT.RCP must come before the cases that write it.
  const Case cases[] = {
      {nullptr, "Error reading IMPORT.RCP."},
      {"no start line\r\n", "Incomplete IMPORT.RCP file."},
      {outside.c_str(), "IMPORT.RCP: ingredient 2 line 3 is outside the recipe's 2 lines."},
  };
  for (const Case& c : cases) {
    if (c.Layout != nullptr) testsupport::WriteFileBytes("IMPORT.RCP", c.Layout);
    platform::UseScriptBackend("Enter", false);
    ui::Menu.PendingImport = true;
    food::RecipeRecord buffer;
    maintenance::ImportRecipes(buffer);
    EXPECT_NE(platform::ScreenLine(25).find(c.Message), std::string::npos) << platform::ScreenLine(25);
    EXPECT_FALSE(ui::Menu.PendingImport);
    EXPECT_EQ(store::LiveRecords(food::RecipeData), 0);
  }
}

}  // namespace

namespace {

// Files > Recipe file > Import ASCII Recipe File (its entry 6): the prompt
// for the text file comes next.
constexpr const char* ImportMenuKeys = "F10 Right Down Enter Down Down Down Down Down Enter ";

// The import in the real program, on the shipped layout and sample.
TEST(ImportMenu, TheShippedSampleImportsThroughTheRecipeFileMenu) {
  testsupport::ScratchDir dir;
  testsupport::TavOptions recipes;
  recipes.Arguments = {"R"};
  auto setup = testsupport::RunTav(dir, "\"Y\" \"Y\" \"Y\" \"Y\" Alt-X", recipes);
  ASSERT_EQ(setup.ExitCode, 0) << setup.Output;
  // The file; the first recipe added, the rest without asking; the report
  // to disk (a text for people: LF line ends in the tests' UTF-8 locale).
  auto run = testsupport::RunTav(dir, std::string(ImportMenuKeys) +
                                          "\"IMPORT.TXT\" Enter dump \"Y\" \"N\" "
                                          "\"D\" \"REPORT.TXT\" Enter Esc dump Alt-X");
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  ASSERT_EQ(run.Dumps.size(), 2u) << run.Output;
  const testsupport::TavScreen& shown = run.Dumps[0];
  EXPECT_EQ(shown.Text(5, 8, 20), "PANCAKES            ") << shown.All();
  EXPECT_EQ(shown.Text(11, 5, 25), "1 1/2 CUP FLOUR          ") << shown.All();
  EXPECT_NE(shown.Line(17).find("Add this to recipe file"), std::string::npos) << shown.All();
  EXPECT_NE(run.Dumps[1].All().find("Press F10 for Menu - F1 for Help"), std::string::npos) << run.Dumps[1].All();
  const std::string report = testsupport::ReadFileBytes(dir.file("REPORT.TXT"));
  EXPECT_EQ(report,
            "Record number 1 added. PANCAKES\nRecord number 2 added. SCRAMBLED EGGS\n"
            "Record number 3 added. SUGAR COOKIES\n\nTotal records  read: 3\nTotal records added: 3\n");
  CheckEveryFoodFile();

  // Again (the prompt offers the file of the last import): every name is
  // taken now; Alt-X at the second question leaves the program at once.
  auto again = testsupport::RunTav(dir, std::string(ImportMenuKeys) + "Enter \"Y\" Alt-X");
  EXPECT_EQ(again.ExitCode, 0) << again.Output;
  const std::vector<std::string> second = nutritiontest::ReportLines();
  ASSERT_EQ(second.size(), 4u) << nutritiontest::Joined(second);
  EXPECT_EQ(second[0], "Record number 1 not added. PANCAKES is already in file.");
  EXPECT_EQ(second[3], "Total records added: 0");
  CheckEveryFoodFile();
}

// A MealMaster recipe with lines of neither amount nor unit ("to taste")
// imported through the menu into the starter set: the line is kept as it
// stands, adds nothing and needs nothing, so the recipe shows its figures.
TEST(ImportMenu, ARecipeWithLinesToTasteShowsItsFigures) {
  testsupport::ScratchDir dir;
  testsupport::CopyStarterSet(dir);
  testsupport::WriteFileBytes(dir.file("EGGS.MMF"),
                              "MMMMM----- Recipe via Meal-Master (tm) v8.05\r\n\r\n"
                              "      Title: Deviled Eggs\r\n      Yield: 2 servings\r\n\r\n"
                              "      4    Egg\r\n"
                              "           Salt\r\n"
                              "           Black pepper\r\n\r\n"
                              "  Halve the eggs and season them.\r\nMMMMM\r\n");
  testsupport::TavOptions recipes;
  recipes.Arguments = {"R"};
  auto run = testsupport::RunTav(dir, std::string(ImportMenuKeys) +
                                          "Ctrl-U \"EGGS.MMF\" Enter \"Y\" Esc "
                                          "Alt-R Ctrl-F Esc \"Deviled Eggs\" Enter dump Alt-X");
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  ASSERT_EQ(run.Dumps.size(), 1u) << run.Output;
  const testsupport::TavScreen& shown = run.Dumps[0];
  EXPECT_EQ(shown.Text(5, 8, 20), "Deviled Eggs        ") << shown.All();
  EXPECT_EQ(shown.Text(12, 5, 30), "          Salt                ") << shown.All();
  // Four eggs at 0.30: 1.20 for the recipe.
  EXPECT_EQ(shown.Text(5, 73, 6), "  1.20") << shown.All();
  CheckEveryFoodFile();
}

}  // namespace
