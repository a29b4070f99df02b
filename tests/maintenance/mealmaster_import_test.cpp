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
#include "platform/runtime.h"
#include "platform/script.h"
#include "shell/modules.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "tests/food/check_files.h"
#include "tests/nutrition/food_files.h"
#include "tests/nutrition/report_capture.h"
#include "tests/support/food_scratch.h"
#include "tests/support/screen_session.h"
#include "ui/field.h"
#include "ui/menu.h"

namespace {

using maintenance::ReadRecipe;

// The reader tests build texts with known column positions, pass them to ReadMealMasterRecipes and
// compare the records and the wording and order of the notes. The builders rest on this function,
// which puts the quantity right-aligned in columns 1-7, the unit from column 9 and the text from
// column 12; LinesOf and Shown turn a record back into one string to compare. The last two tests
// run the whole import job on real food files with scripted answers, one of them in a child
// process that is killed half way.
std::string OneColumn(const std::string& q, const std::string& unit, const std::string& text) {
  // The quantity may have at most seven characters, since the subtraction is unsigned. For 1/2 it
  // leaves four spaces.
  std::string line(7 - q.size(), ' ');
  line += q + " " + unit;
  // Pads an empty, one-letter or two-letter unit to the same width, so the text starts in column
  // 12 whatever the unit.
  line.resize(11, ' ');
  return line + text;
}

// Two ingredients on one line: the second from column 41, a column earlier
// than the form puts it (as some writers do).
std::string TwoColumns(const std::string& q1, const std::string& u1, const std::string& t1,
                       const std::string& q2, const std::string& u2, const std::string& t2) {
  std::string left = OneColumn(q1, u1, t1);
  // Column 41 is index 40. The resize also cuts, so a left text of more than 29 characters would
  // lose its end here.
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

// An ingredient line as the record should hold it: the quantity as stored, the program's
// measurement instead of the form's unit code, and the name after cutting.
struct Item {
  std::string Quantity, Measure, Name;
};

// Compares the first lines of a record with the expected ones and then checks that the list ends
// there, so an ingredient too many is caught as well. The list must not be longer than a record's
// 20 lines.
void ExpectLines(const food::RecipeRecord& r, const std::vector<Item>& items) {
  for (std::size_t k = 0; k < items.size(); ++k) {
    EXPECT_EQ(r.Quantities[k].str(), items[k].Quantity) << r.Name.str() << " line " << k + 1;
    EXPECT_EQ(r.Measures[k].str(), items[k].Measure) << r.Name.str() << " line " << k + 1;
    EXPECT_EQ(r.ItemNames[k].str(), items[k].Name) << r.Name.str() << " line " << k + 1;
  }
  // A full record has no line after the last one to look at.
  if (items.size() < food::RecipeLines) {
    EXPECT_TRUE(r.ItemNames[items.size()].empty()) << r.Name.str();
  }
}

TEST(MealMasterReaderTest, ThreeRecipesInOneAndTwoColumns) {
  ASSERT_TRUE(maintenance::IsMealMasterText(ThreeRecipes));
  int skipped = 0;
  const std::vector<ReadRecipe> recipes = maintenance::ReadMealMasterRecipes(ThreeRecipes, &skipped);
  ASSERT_EQ(recipes.size(), 3u);
  // Only the sentence in front of the first recipe is counted; the empty lines outside the recipes
  // are not.
  EXPECT_EQ(skipped, 1);

  const food::RecipeRecord& bread = recipes[0].Record;
  EXPECT_EQ(bread.Name.str(), "Skillet Corn Bread W");
  // Of several categories the first becomes the cuisine.
  EXPECT_EQ(bread.Cuisine.str(), "Breads");
  EXPECT_EQ(bread.Servings.str(), "8");
  // T and tb both give TBS, and an amount without a unit gives EA. The text from the semicolon on
  // is dropped, and the heading gives no line of its own. The continuation is joined to Bacon
  // without its dash; cut to 20 characters the name ends in a space, which is removed as well.
  ExpectLines(bread, {{"1", "CUP", "Cornmeal"},
                      {"1/2", "TSP", "Salt"},
                      {"1 1/2", "TBS", "Sugar"},
                      {"2", "EA", "Eggs"},
                      {"2", "TBS", "Bacon drippings, or"}});
  // The two spaces in front of each paragraph are taken off, and the empty line between the
  // paragraphs is kept, because there is room for it.
  EXPECT_EQ(bread.Directions[0].str(), "Heat the skillet in a hot oven while you stir everything together.");
  EXPECT_EQ(bread.Directions[1].str(), "");
  EXPECT_EQ(bread.Directions[2].str(), "Bake 20 minutes.");
  EXPECT_TRUE(bread.Directions[3].empty());

  // Two columns (this writer puts the right one a column early): the left
  // column top to bottom, then the right.
  const food::RecipeRecord& soup = recipes[1].Record;
  EXPECT_EQ(soup.Name.str(), "Garlic Soup");
  EXPECT_EQ(soup.Servings.str(), "4");
  // The text has Chicken stock and Garlic cloves on the same line, but garlic comes fourth: a
  // record filled line by line would have it second.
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
  // This recipe has no category line, which leaves the cuisine empty.
  EXPECT_TRUE(lemonade.Cuisine.empty());
  // The code pn has no measurement to stand for it and is kept as written, in small letters.
  ExpectLines(lemonade, {{"6", "EA", "Lemons"}, {"1", "CUP", "Sugar"}, {"2", "QRT", "Water"}, {"1", "pn", "Salt"}});
  EXPECT_EQ(lemonade.Directions[0].str(), "Stir until the sugar is gone.");
  // The names cut to 20 and the stray line are said in the report.
  EXPECT_EQ(nutritiontest::Joined(recipes[0].Notes),
            "  name cut to 20 characters from \"Skillet Corn Bread With Bacon Drippings\"\n"
            "  ingredient name cut to 20 characters from \"Bacon drippings, or butter\"\n"
            "  1 lines outside any recipe skipped\n");
}


// Overfills both parts of a record, the ingredient lines and the directions, and checks what is
// kept, what goes first and what the notes say about it.
TEST(MealMasterReaderTest, LongDirectionsAreWrappedAndWhatDoesNotFitIsReported) {
  std::string text = "MMMMM----- Recipe via Meal-Master (tm) v8.05\n      Title: Big Stew\n      Yield: 10\n\n";
  for (int i = 1; i <= 23; ++i) text += OneColumn(std::to_string(i), "oz", "Item " + std::to_string(i)) + "\n";
  text += "\n";
  std::string paragraph;
  // Forty words of five characters with their space, 200 in all, and no other place to break than
  // the spaces.
  for (int i = 0; i < 40; ++i) paragraph += "stir ";
  text += paragraph + "\n";  // 200 characters on one line
  text += "\n";
  for (int i = 1; i <= 16; ++i) text += "Step " + std::to_string(i) + ".\n";
  text += "MMMMM\n";
  const std::vector<ReadRecipe> recipes = maintenance::ReadMealMasterRecipes(text);
  ASSERT_EQ(recipes.size(), 1u);
  const food::RecipeRecord& r = recipes[0].Record;
  // The 20th ingredient is the last that fits; the three after it appear only in the note.
  EXPECT_EQ(r.ItemNames[19].str(), "Item 20");
  EXPECT_EQ(r.Measures[19].str(), "OZ");
  // 200 characters wrap into lines of at most 76 at word ends.
  EXPECT_EQ(r.Directions[0].str().size(), 74u);
  // Fifteen words take 74 characters without the last space, and a sixteenth would make 79. Two
  // lines therefore hold 30 words, and this third one the other ten.
  EXPECT_EQ(r.Directions[2].str(), "stir stir stir stir stir stir stir stir stir stir");
  // 3 wrapped lines and 16 steps do not fit: the empty line went first.
  EXPECT_EQ(r.Directions[3].str(), "Step 1.");
  // Three wrapped lines leave 13 of the 16 places for the steps.
  EXPECT_EQ(r.Directions[15].str(), "Step 13.");
  ASSERT_EQ(recipes[0].Notes.size(), 2u);
  // The ingredients left out are named one by one, so that the user can add them by hand.
  EXPECT_EQ(recipes[0].Notes[0], "  23 ingredients, only 20 kept; not imported: Item 21, Item 22, Item 23");
  // The 19 are the three wrapped lines and the 16 steps; the empty line already dropped is not
  // counted.
  EXPECT_EQ(recipes[0].Notes[1], "  directions cut to 16 lines (19 read)");
}

// None of these texts may stop the reader. Each gives the number of recipes that can be made out,
// even when a recipe has no title, no ingredients or no end line.
TEST(MealMasterReaderTest, MessyFilesGiveWhatCanBeRead) {
  // FirstName is looked at only when at least one recipe is expected.
  struct Case {
    std::string Text;
    std::size_t Recipes;
    std::string FirstName;
  };
  // The header has no line end of its own, so each case can add a CR, an LF or nothing.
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
    // The message shows only the start of the text, as one case has a line of 3000 characters. A
    // wrong count ends the test before recipes[0] is used.
    ASSERT_EQ(recipes.size(), c.Recipes) << c.Text.substr(0, 60);
    if (c.Recipes > 0) {
      EXPECT_EQ(recipes[0].Record.Name.str(), c.FirstName);
    }
  }
  // The first recipe is ended by the header of the second. Its ingredient must still be there, and
  // the last note has to say that the end line was absent.
  const std::vector<ReadRecipe> two = maintenance::ReadMealMasterRecipes(cases[0].Text);
  EXPECT_EQ(two[0].Record.ItemNames[0].str(), "Flour");
  EXPECT_NE(two[0].Notes.back().find("no end line"), std::string::npos);
}

// A recipe around the given ingredient lines (LF line ends).
std::string RecipeText(const std::string& title, const std::vector<std::string>& lines,
                       const std::string& directions = "  Mix.") {
  // The yield is fixed and there is no category line, so neither adds a note to those a test
  // expects.
  std::string text = "MMMMM----- Recipe via Meal-Master (tm) v8.05\n\n      Title: " + title + "\n      Yield: 4\n\n";
  for (const std::string& l : lines) text += l + "\n";
  return text + "\n" + directions + "\n\nMMMMM\n";
}

// The left column padded to `at` characters, then the right one (at 41 in
// the form, so the right quantity stands in 42-48, its unit in 50-51, its
// text from 53).
std::string Two(std::string left, const std::string& right, std::size_t at = 41) {
  // The resize works both ways: it pads a short left text and cuts one longer than the given
  // width. It counts bytes, so the left text has to be plain ASCII.
  left.resize(at, ' ');
  return left + right;
}

// Stops at the first empty name, so an ingredient stored after a gap would be absent from the
// result and show up in the comparison.
std::vector<Item> LinesOf(const food::RecipeRecord& r) {
  std::vector<Item> items;
  for (int k = 0; k < food::RecipeLines && !r.ItemNames[k].empty(); ++k)
    items.push_back({r.Quantities[k].str(), r.Measures[k].str(), r.ItemNames[k].str()});
  return items;
}

// One string for all the lines lets a failure show both complete lists at once; the bars keep an
// empty quantity or measurement visible.
std::string Shown(const std::vector<Item>& items) {
  std::string s;
  for (const Item& i : items) s += "[" + i.Quantity + "|" + i.Measure + "|" + i.Name + "] ";
  return s;
}

// Within a block the left column is read to its end before the right one. The cases move the
// columns, fill the left one to its edge and mix in continuations, headings and plain one-column
// lines.
TEST(MealMasterReaderTest, TwoColumnBlocksAreReadInColumnOrder) {
  const std::string leftTo39 = "Flour, sifted twice, at once";    // 28 characters: columns 12-39
  const std::string leftTo40 = "Flour, sifted twice, at once!";   // 29: up to column 40
  const std::string right76 = "Cinnamon, freshly ground";         // the line is 76 long
  // Checks the test's own data: 41 for the left column, 11 in front of the right text and 24 for
  // the text make 76.
  ASSERT_EQ(Two(OneColumn("2", "c", "Sugar"), OneColumn("1", "ts", right76)).size(), 76u);
  struct Case {
    const char* What;
    std::vector<std::string> Lines;
    std::vector<Item> Expected;
  };
  // In the first case Oil and Baking soda share a line, yet Flour comes between them. With the
  // text up to column 40 and the right column starting at 41, nothing parts the two. Lines with
  // only a right side still belong to the right column, so Milk follows Egg. A heading across the
  // line ends the block: Cream comes after Water, the last of the block before. A heading inside
  // one column does not, so Sugar still comes before Salt.
  const Case cases[] = {
      {"the right column 41 after the left",
       {Two(OneColumn("1", "c", "Oil"), OneColumn("1", "ts", "Baking soda")),
        Two(OneColumn("2", "c", "Flour"), OneColumn("1/2", "ts", "Salt"))},
       {{"1", "CUP", "Oil"}, {"2", "CUP", "Flour"}, {"1", "TSP", "Baking soda"}, {"1/2", "TSP", "Salt"}}},
      {"the right column a column late, a right column shorter than the left",
       {Two(OneColumn("1", "c", "Oil"), OneColumn("1", "ts", "Soda"), 42),
        Two(OneColumn("2", "c", "Flour"), OneColumn("3", "", "Eggs"), 42), OneColumn("1", "T", "Honey")},
       {{"1", "CUP", "Oil"}, {"2", "CUP", "Flour"}, {"1", "TBS", "Honey"}, {"1", "TSP", "Soda"}, {"3", "EA", "Eggs"}}},
      {"left text up to column 39 and 40",
       {Two(OneColumn("1", "c", leftTo39), OneColumn("1", "pn", "Salt")),
        Two(OneColumn("2", "c", leftTo40), OneColumn("2", "tb", "Butter")),
        Two(OneColumn("3", "c", leftTo40), OneColumn("1", "lb", "Apples"), 40)},
       {{"1", "CUP", "Flour, sifted twice,"}, {"2", "CUP", "Flour, sifted twice,"},
        {"3", "CUP", "Flour, sifted twice,"}, {"1", "pn", "Salt"}, {"2", "TBS", "Butter"}, {"1", "LB", "Apples"}}},
      {"continuations in the left column, the right column and both",
       {Two(OneColumn("1", "c", "Flour"), OneColumn("2", "tb", "Butter")),
        Two(OneColumn("", "", "-sifted"), OneColumn("1", "", "Egg")),
        Two(OneColumn("1", "ts", "Salt"), OneColumn("", "", "-beaten")),
        Two(OneColumn("", "", "-fine"), OneColumn("", "", "-well")),
        std::string(41, ' ') + OneColumn("1", "c", "Milk"),
        std::string(41, ' ') + OneColumn("", "", "-warm")},
       {{"1", "CUP", "Flour sifted"},
        {"1", "TSP", "Salt fine"},
        {"2", "TBS", "Butter"},
        {"1", "EA", "Egg beaten well"},
        {"1", "CUP", "Milk warm"}}},
      {"headings across the line and in either column end or stay in a block",
       {"MMMMM-----------------------FOR THE DOUGH--------------------------",
        Two(OneColumn("2", "c", "Flour"), OneColumn("1", "ts", "Salt")),
        Two("-----FOR THE GLAZE-----", OneColumn("1", "c", "Water")),
        Two(OneColumn("1", "c", "Sugar"), "-----SWEET-AND-SOUR-----"),
        "----- FOR THE TOPPING -----",
        Two(OneColumn("1", "c", "Cream"), OneColumn("2", "c", "Berries")),
        Two(OneColumn("2", "c", "Sugar"), OneColumn("1", "ts", right76))},
       {{"2", "CUP", "Flour"},
        {"1", "CUP", "Sugar"},
        {"1", "TSP", "Salt"},
        {"1", "CUP", "Water"},
        {"1", "CUP", "Cream"},
        {"2", "CUP", "Sugar"},
        {"2", "CUP", "Berries"},
        {"1", "TSP", "Cinnamon, freshly gr"}}},
      {"one column with long texts, lines with neither amount nor unit, a unit the form has not got",
       {OneColumn("1", "c", "Flour; the unbleached kind is best for this bread"), OneColumn("1", "dz", "Eggs"),
        OneColumn("", "", "Salt"),
        OneColumn("", "", "Pepper"), OneColumn("1", "x", "Pie crust"), OneColumn("", "", "CMT Serve it cold")},
       {{"1", "CUP", "Flour"}, {"1", "dz", "Eggs"}, {"", "", "Salt"}, {"", "", "Pepper"}, {"1", "SER", "Pie crust"},
        {"", "CMT", "Serve it cold"}}},
  };
  for (const Case& c : cases) {
    const std::vector<ReadRecipe> recipes = maintenance::ReadMealMasterRecipes(RecipeText("Block", c.Lines));
    ASSERT_EQ(recipes.size(), 1u) << c.What;
    // Comparing whole lists finds a wrong order as well as a line lost, doubled or joined to the
    // wrong ingredient.
    EXPECT_EQ(Shown(LinesOf(recipes[0].Record)), Shown(c.Expected)) << c.What;
    // The directions must start with their own text, which shows that no ingredient line was taken
    // for a direction.
    EXPECT_EQ(recipes[0].Record.Directions[0].str(), "Mix.") << c.What;
  }
}

TEST(MealMasterReaderTest, AContinuationWithNothingToContinueIsLeftOutAndSaid) {
  const std::vector<ReadRecipe> recipes =
      maintenance::ReadMealMasterRecipes(RecipeText("Odd", {OneColumn("", "", "-chopped"), OneColumn("1", "", "Onion")}));
  ASSERT_EQ(recipes.size(), 1u);
  // The dropped continuation leaves no gap: the onion stands on the first line of the record.
  EXPECT_EQ(Shown(LinesOf(recipes[0].Record)), Shown({{"1", "EA", "Onion"}}));
  EXPECT_EQ(nutritiontest::Joined(recipes[0].Notes),
            "  continuation line without an ingredient before it left out: -chopped\n");
}

// Takes the seven characters of the quantity column to the text stored in the record. None of the
// expected texts has more than five characters, and what cannot be written that short is changed
// and flagged.
TEST(MealMasterReaderTest, QuantitiesAreMadeToFitTheFieldAndMeanTheSame) {
  // Field holds decoded characters, since the column is measured in characters and not in bytes.
  // Range says that only the first of two amounts was kept, Refitted that the amount was rewritten
  // as a decimal number.
  struct Case {
    std::u32string Field;
    const char* Text;
    bool Range, Refitted;
  };
  // 1 1/2 has five characters and stays, while 10 1/2 has six and becomes 10.5. Where needed the
  // decimal is rounded: 1 3/16 is 1.1875 and is stored as 1.188, 100 2/3 as 100.7. A hyphen has
  // two meanings: 1-1/2 is one and a half, but 1/2-1 and 1-1 1/2 are ranges. A fraction character,
  // a fraction slash or a decimal comma is turned into plain text without being flagged.
  const Case cases[] = {
      {U"      1", "1", false, false},          {U"  1 1/2", "1 1/2", false, false},
      {U"    .25", ".25", false, false},        {U"       ", "", false, false},
      {U" 10 1/2", "10.5", false, true},        {U"100 2/3", "100.7", false, true},
      {U" 1 3/16", "1.188", false, true},       {U"1-1 1/2", "1", true, false},
      {U" 2 to 3", "2", true, false},           {U"    2-3", "2", true, false},
      {U"  1/2-1", "1/2", true, false},         {U"  2\u20133", "2", true, false},
      {U"  1-1/2", "1 1/2", false, false},      {U"      \u00BD", "1/2", false, false},
      {U"     1\u00BD", "1 1/2", false, false}, {U"     1\u00BE", "1 3/4", false, false},
      {U"    \u2153", "1/3", false, false},     {U"     2\u2154", "2 2/3", false, false},
      {U"    10\u00BD", "10.5", false, true},   {U"    1,5", "1.5", false, false},
      {U"   1\u20442", "1/2", false, false},
  };
  for (const Case& c : cases) {
    const maintenance::Quantity q = maintenance::ReadQuantity(c.Field);
    // An empty field is valid too: it stands for a line without an amount.
    EXPECT_TRUE(q.Valid) << c.Text;
    EXPECT_EQ(q.Text, c.Text) << c.Text;
    EXPECT_EQ(q.Range, c.Range) << c.Text;
    EXPECT_EQ(q.Refitted, c.Refitted) << c.Text;
    // What is stored reads back as the amount.
    if (*c.Text != '\0') {
      EXPECT_NE(ui::NumberValue(q.Text), 0.0f) << c.Text;
    }
  }
  // One letter is enough to make the whole field invalid, even after a number as in the third one;
  // the number is not taken out of it.
  for (const std::u32string field : {U"     lg", U"  a few", U"    1 x", U"      ?"})
    EXPECT_FALSE(maintenance::ReadQuantity(field).Valid);

  // The report line of the recipe names every quantity it changed.
  const std::vector<ReadRecipe> recipes = maintenance::ReadMealMasterRecipes(
      RecipeText("Wide", {OneColumn("10 1/2", "c", "Flour"), OneColumn("1-1 1/2", "ts", "Salt"),
                          OneColumn("1 1/2", "c", "Milk")}));
  ASSERT_EQ(recipes.size(), 1u);
  EXPECT_EQ(Shown(LinesOf(recipes[0].Record)),
            Shown({{"10.5", "CUP", "Flour"}, {"1", "TSP", "Salt"}, {"1 1/2", "CUP", "Milk"}}));
  // The notes follow the order of the ingredients and quote the quantity as it stood in the text.
  // The third quantity fits as it is and gets none.
  EXPECT_EQ(nutritiontest::Joined(recipes[0].Notes),
            "  quantity \"10 1/2\" of Flour written as 10.5\n"
            "  quantity \"1-1 1/2\" of Salt is a range: its first amount 1 kept\n");
}

// Each field of the record has its own length. The test overfills one of each kind and expects a
// note with the text as it was before the cut.
TEST(MealMasterReaderTest, WhatIsCutIsSaid) {
  std::string text = "MMMMM----- Recipe via Meal-Master (tm) v8.05\n"           // line 1
                     "      Title: Soup\n"                                      // 2
                     " Categories: Mediterranean and more, Soups\n"             // 3
                     "      Yield: 1000 servings\n"                             // 4
                     "\n" +                                                      // 5
                     OneColumn("1", "c", "Tomatoes, peeled and seeded") + "\n"  // 6
                     "\n"                                                        // 7
                     "  " + std::string(300, 'x') + "\n"                        // 8
                     "MMMMM\n";
  const std::vector<ReadRecipe> recipes = maintenance::ReadMealMasterRecipes(text);
  ASSERT_EQ(recipes.size(), 1u);
  const food::RecipeRecord& r = recipes[0].Record;
  // The 13 letters of the first word, a space and one letter more fill the 15 characters.
  EXPECT_EQ(r.Cuisine.str(), "Mediterranean a");
  // The word after the number is taken off first; then three characters of 1000 remain, and the
  // note gives the full figure.
  EXPECT_EQ(r.Servings.str(), "100");
  EXPECT_EQ(r.ItemNames[0].str(), "Tomatoes, peeled and");
  // The note on the long line comes first, although that line stands after all the others in the
  // text.
  EXPECT_EQ(nutritiontest::Joined(recipes[0].Notes),
            "  line 8 cut to 255 characters\n"
            "  cuisine cut to 15 characters from \"Mediterranean and more\"\n"
            "  servings cut to 3 characters from \"1000\"\n"
            "  ingredient name cut to 20 characters from \"Tomatoes, peeled and seeded\"\n");
  // The directions keep what was read of the long line, wrapped.
  EXPECT_EQ(r.Directions[0].str(), std::string(76, 'x'));
  // The 255 characters kept include the two spaces in front, which leaves 253. Three full lines
  // take 228 of them, and 25 are left for the fourth.
  EXPECT_EQ(r.Directions[3].str(), std::string(255 - 2 - 3 * 76, 'x'));
}

TEST(MealMasterReaderTest, EachRecipeIsReadInItsOwnEncoding) {
  // The same recipe in the encodings found in the wild, in one file: the
  // title, a two-column line whose left text has an accented letter (the
  // right column stands 41 characters after the left, whatever the bytes),
  // a half written as one character, and the directions with a degree sign
  // and a dash.
  struct Form {
    // What names the encoding in failure messages; the other fields hold the same content in the
    // bytes of that encoding.
    const char* What;
    std::string Title, Left, Half, Directions;
  };
  // Latin-1 and Windows-1252 have the same bytes for these letters; they differ here only in the
  // dash and quotation marks, 97, 93 and 94. Some literals are split because the next letter, an e
  // or a c, would be read as part of the hex escape.
  const Form forms[] = {
      {"UTF-8", "Cr\xC3\xA8me Br\xC3\xBBl\xC3\xA9" "e", "Cr\xC3\xA8me fra\xC3\xAE" "che", "\xC2\xBD",
       "  Bake at 300\xC2\xB0 \xE2\x80\x94 \xE2\x80\x9Cslowly\xE2\x80\x9D."},
      {"Latin-1", "Cr\xE8me Br\xFBl\xE9" "e", "Cr\xE8me fra\xEE" "che", "\xBD", "  Bake at 300\xB0 - \"slowly\"."},
      {"Windows-1252", "Cr\xE8me Br\xFBl\xE9" "e", "Cr\xE8me fra\xEE" "che", "\xBD",
       "  Bake at 300\xB0 \x97 \x93slowly\x94."},
      {"CP437", "Cr\x8Ame Br\x96l\x82" "e", "Cr\x8Ame fra\x8C" "che", "\xAB", "  Bake at 300\xF8 - \"slowly\"."},
  };
  // The mark stands in front of the whole file, but only the first and last recipes are UTF-8. It
  // must not settle the encoding of the recipes between them.
  std::string file = "\xEF\xBB\xBF";  // a byte-order mark in front
  for (const Form& f : forms) {
    // Padded by characters: each accented letter is one.
    std::string left = "      1 c  " + f.Left;
    // 11 characters in front of the text and 13 in the name. Taking left.size() instead would give
    // 26 for UTF-8 and move the right column two characters to the left.
    const std::size_t characters = 11 + 13;
    left += std::string(41 - characters, ' ');
    file += "MMMMM----- Recipe via Meal-Master (tm) v8.05\r\n      Title: " + f.Title +
            "\r\n      Yield: 6\r\n\r\n" + left + "      " + f.Half + " c  Sugar\r\n\r\n" + f.Directions +
            "\r\nMMMMM\r\n";
  }
  // A character the code page has nothing close to: said with its line (the
  // 34th of the file: eight lines a recipe before it).
  file += "MMMMM----- Recipe via Meal-Master (tm) v8.05\r\n      Title: Tomato \xF0\x9F\x8D\x85 Salad\r\n\r\n"
          "      2    Tomatoes\r\nMMMMM\r\n";
  const std::vector<ReadRecipe> recipes = maintenance::ReadMealMasterRecipes(file);
  ASSERT_EQ(recipes.size(), 5u);
  // The first four recipes must come out the same byte for byte, whichever encoding they were
  // written in.
  for (std::size_t i = 0; i < 4; ++i) {
    const food::RecipeRecord& r = recipes[i].Record;
    // The expected bytes are those of code page 437: 8A, 96 and 82 for the three accented letters.
    EXPECT_EQ(r.Name.str(), "Cr\x8Ame Br\x96l\x82" "e") << forms[i].What;
    EXPECT_EQ(Shown(LinesOf(r)), Shown({{"1", "CUP", "Cr\x8Ame fra\x8C" "che"}, {"1/2", "CUP", "Sugar"}}))
        << forms[i].What;
    // F8 is the degree sign of the code page. The long dash and the curved quotation marks come
    // out as the plain ASCII ones, without a note.
    EXPECT_EQ(r.Directions[0].str(), "Bake at 300\xF8 - \"slowly\".") << forms[i].What;
    EXPECT_TRUE(recipes[i].Notes.empty()) << forms[i].What << ": " << nutritiontest::Joined(recipes[i].Notes);
  }
  // The four bytes of the character give one question mark, not four, and the note counts one
  // character.
  EXPECT_EQ(recipes[4].Record.Name.str(), "Tomato ? Salad");
  EXPECT_EQ(nutritiontest::Joined(recipes[4].Notes), "  line 34: 1 character not in the code page, written as ?\n");
}

// Runs the import job against real food files. The files are checked after every test, so a test
// has to leave data and keys in agreement.
class MealMasterImportTest : public nutritiontest::FoodFilesTest {
 protected:
  // The base class prepares the food files first; the import is then connected to the parts of the
  // program it calls.
  void SetUp() override {
    FoodFilesTest::SetUp();
    shell::WireImport();
    state::Settings.ProgramPath.clear();
  }
  // The base class finishes with the files before they are checked.
  void TearDown() override {
    FoodFilesTest::TearDown();
    CheckEveryFoodFile();
  }
};

// Takes one file through the three outcomes a recipe can have: declined by the user, added, and
// refused because the name is already there.
TEST_F(MealMasterImportTest, AMealMasterFileIsImportedWithoutALayout) {
  testsupport::WriteFileBytes("MM.TXT", ThreeRecipes);
  state::Settings.ImportFileName = "MM.TXT";
  // The name is stored in capitals while the file has Lemonade, so the duplicate has to be found
  // without regard to case.
  AddRecipe("LEMONADE", "1", {});
  // Declined, then: add the rest without asking; the report is not shown.
  platform::UseScriptBackend("\"N\" \"N\" Esc", false);
  // The import is marked as pending before the job is called directly, without going through the
  // menu.
  ui::Menu.PendingImport = true;
  food::RecipeRecord buffer;
  maintenance::ImportRecipes(buffer);
  const std::vector<std::string> report = nutritiontest::ReportLines();
  // The notes of a recipe follow its own line, even when it was declined. The totals count all
  // three as read, but only Garlic Soup as added.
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

// A MealMaster text of recipes R1 ... Rn of one line each.
std::string SmallRecipes(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i)
    text += "MMMMM----- Recipe via Meal-Master (tm) v8.05\r\n      Title: R" + std::to_string(i) +
            "\r\n\r\n      1 c  Flour\r\n\r\n  Bake.\r\nMMMMM\r\n";
  return text;
}

// The child of the kill test dies when it comes to add this recipe.
std::string KillAt;
// Stands in for the import's add routine in the child process. SIGKILL cannot be caught, so no
// handler, destructor or closing code gets to write anything more. The kill comes before the add,
// so the named recipe itself is not stored; all others go on to the normal unflushed add.
void AddOrDie(food::RecipeRecord& record, food::FileKind file) {
  if (record.Name.str() == KillAt) ::kill(::getpid(), SIGKILL);
  editors::AddRecipeUnflushed(record, file);
}

// Runs the checker as a process of its own on the current directory and returns its exit code, or
// -1 if the command did not end normally. The time limit keeps a checker that hangs from holding
// up the tests.
int Tavcheck() {
  const std::string command = "timeout 60 " + std::string(LARDERON_BINARY_DIR) + "/tavcheck . > /dev/null 2>&1";
  // system returns a wait status, not the exit code, which has to be taken out of it with the
  // macros below.
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The child dies on recipe 2 * batch + 20. By then two whole batches have been flushed and 19 more
// recipes added, and only those 19 may be lost. The parent repairs the key and counts what is
// left.
TEST_F(MealMasterImportTest, AKillInTheMiddleLosesAtMostTheBatchNotYetOnTheDisk) {
  // The size comes from the import itself, so the numbers below follow when it is changed.
  const int batch = static_cast<int>(maintenance::ImportBatch);
  testsupport::WriteFileBytes("MM.TXT", SmallRecipes(2 * batch + 50));
  state::Settings.ImportFileName = "MM.TXT";
  // The files are closed before the fork, so the two processes do not share open files and their
  // positions; the child opens its own.
  food::CloseFileSet();
  // Set before the fork, so that the child gets its copy. The 50 recipes past the second batch
  // ensure that this one is reached.
  KillAt = "R" + std::to_string(2 * batch + 20);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A halt must end the child at once with its code, without running the exit work inherited
    // from the test program.
    platform::SetHaltHandler([](int code) { ::_exit(code); });
    store::InitPagePool();
    // Exit code 3 tells the parent that a food file could not be opened, 4 further down that the
    // import ended without being killed.
    for (int i = 0; i < food::FoodFileCount; ++i)
      if (!testsupport::PrepareFoodFile(static_cast<food::FileId>(i), false)) ::_exit(3);
    // Changed in the child only; the parent keeps its own add routine, as fork gave each process
    // its own memory.
    maintenance::ImportUses.AddRecipe = &AddOrDie;
    // The first recipe is accepted, and the rest are then added without asking.
    platform::UseScriptBackend("\"Y\" \"N\" Esc", false);
    ui::Menu.PendingImport = true;
    food::RecipeRecord buffer;
    maintenance::ImportRecipes(buffer);
    ::_exit(4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // Only an end by a signal counts. If the child left by itself, its exit code in the message
  // tells how far it came.
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself, code " << WEXITSTATUS(status);

  // tavcheck passes or names the damage; the key rebuild repairs it, and
  // every recipe of the batches that were flushed is there.
  const int before = Tavcheck();
  // Where the kill finds the files is not fixed, so both results are accepted. Any other value,
  // such as -1, means that the checker itself did not finish properly.
  EXPECT_TRUE(before == 0 || before == 1) << before;
  testsupport::StartScreen("Enter Enter Enter Enter Enter Enter");
  store::InitPagePool();
  // The data file alone is opened here: the rebuild makes the name key anew from its records,
  // whatever state the old key was left in.
  ASSERT_TRUE(testsupport::PrepareFoodFile(food::RecipeDataFile, false));
  ASSERT_TRUE(food::RebuildRecipeKey());
  const int live = store::LiveRecords(food::RecipeData);
  // The lower limit is the two flushed batches. The upper one holds because the recipe numbered 2
  // * batch + 20 was not added, so at most 2 * batch + 19 can be there.
  EXPECT_GE(live, 2 * batch);
  EXPECT_LT(live, 2 * batch + 20);
  // The count does not tell which recipes survived, so each one of the flushed batches is looked
  // up by name in the rebuilt key.
  for (int i = 1; i <= 2 * batch; ++i) {
    int ref = 0;
    std::string key = "R" + std::to_string(i);
    ASSERT_TRUE(store::LookUpKey(food::RecipeNameKey, ref, key)) << key;
  }
  // The checker is another process and sees only what is in the files, so they are closed first.
  // After the rebuild it has to find nothing wrong; 1 is no longer accepted.
  food::CloseFileSet();
  EXPECT_EQ(Tavcheck(), 0);
}

}  // namespace
