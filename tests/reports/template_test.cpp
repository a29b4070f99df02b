// Template output: the replacement of a marker under each justification,
// the directives, the markers of every file kind, the cost marker, the
// limits of a template, choosing a template, and the shipped templates.
#include "reports/template.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "nutrition/nutrient_block.h"
#include "nutrition/roll_up.h"
#include "platform/files.h"
#include "platform/script.h"
#include "reports/listing.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "tests/nutrition/food_files.h"
#include "tests/nutrition/report_capture.h"
#include "tests/support/scratch.h"

namespace {

using food::FileKind;

using nutritiontest::Joined;
using nutritiontest::Line;

// Checks how a template and a record turn into lines of output. Fill writes a template text to
// disk, names it in the settings for the file kind, loads it and captures what FillTemplate
// writes; most tests compare those lines with the expected ones. The loaded template and the
// settings are global, so a load has to come before the fill that uses it. ReplaceMarker is tried
// on plain strings, and choosing a template is driven by scripted keys.
class TemplateTest : public nutritiontest::FoodFilesTest {
 protected:
  void SetUp() override {
    FoodFilesTest::SetUp();
    // One decimal lets a figure such as 12.5 appear in full in the expected lines.
    state::Settings.NutritionDecimals = 1;
  }

  // Loads the template text as the file kind's template and writes the
  // record through it.
  static std::vector<std::string> Fill(FileKind kind, const std::string& text, const void* record) {
    testsupport::WriteFileBytes("CARD.TXT", text);
    switch (kind) {
      case FileKind::Ingredient: state::Settings.IngredientTemplate = "CARD.TXT"; break;
      case FileKind::Recipe: state::Settings.RecipeTemplate = "CARD.TXT"; break;
      case FileKind::Meal: state::Settings.MealTemplate = "CARD.TXT"; break;
      // Plans are the kind left over, so a kind added later would land here and set the plan
      // template.
      default: state::Settings.PlanTemplate = "CARD.TXT"; break;
    }
    EXPECT_EQ(reports::LoadTemplate(kind), 0);
    // The record is passed without its type, so the caller must match it to the kind: an
    // IngredientRecord for ingredients, a RecipeRecord for both recipes and meals, a PlanRecord
    // for plans.
    return nutritiontest::Capture([&] { reports::FillTemplate(kind, record); });
  }

  static food::RecipeRecord Soup() {
    food::RecipeRecord r = Recipe("Soup", "4", {{"2", "CUP", "FLOUR", "1"}, {"1 1/2", "TSP", "SALT", "1"}});
    r.Cuisine = "French";
    nutrition::NutrientTotals t{};
    // Costs are stored per serving: with 4 servings, 1.25 makes 5.00 for the whole recipe.
    t.Basic[nutrition::slot::Cost] = 1.25f;
    t.Basic[nutrition::slot::Fat] = 10;
    t.Basic[nutrition::slot::Protein] = 5;
    t.Vitamins[nutrition::slot::VitaminC] = 12.5f;
    // Fills in the calories from the grams: 10 x 9 + 5 x 4 = 110, of which fat has 90, shown as 82
    // %. It must run before the totals are stored in the record.
    nutrition::FigureCalories(t);
    nutrition::StoreTotals(r, t);
    r.Directions[0] = "Stir.";
    return r;
  }
};

TEST(ReplaceMarker, EachJustificationFitsTheValueToItsWidth) {
  using reports::Justification;
  // A value and a justification, with the line expected when the marker has a width of 5. Zero
  // asks for "0" to be written in place of an empty value.
  struct Case {
    Justification How;
    const char* Value;
    bool Zero;
    const char* Line;
  };
  // Only LEFT is shown cutting a value to the width; RIGHT pads a short value but lets a long one
  // run over. An empty value under RIGHT still takes up its five columns.
  const Case cases[] = {
      {Justification::None, "ab", false, "[ab]"},
      {Justification::Right, "ab", false, "[   ab]"},
      {Justification::Left, "ab", false, "[ab   ]"},
      {Justification::True, "ab", false, "[ab   ]"},
      {Justification::Left, "abcdefg", false, "[abcde]"},
      {Justification::Right, "abcdefg", false, "[abcdefg]"},
      {Justification::None, "", true, "[0]"},
      {Justification::Right, "", false, "[     ]"},
  };
  for (const Case& c : cases) {
    std::string line = "[&MARK]";
    // The marker starts at index 1, after the bracket, and is 5 characters long; the second 5 is
    // the width for the value. The brackets make the padding visible.
    reports::ReplaceMarker(line, 1, 5, 5, c.Value, c.How, c.Zero);
    EXPECT_EQ(line, c.Line) << c.Value;
  }
  // Taking out the 5 characters of the marker leaves 130, and the padded value adds 20. The 150
  // characters are cut to 132.
  std::string full(130, 'x');
  full.insert(2, "&MARK");
  reports::ReplaceMarker(full, 2, 5, 20, "value", Justification::Right, false);
  EXPECT_EQ(full.size(), 132u) << "a line stays at most 132 characters";
}

TEST_F(TemplateTest, TheCostOfARecipeIsItsWholeCostRightAlignedInSeven) {
  const food::RecipeRecord soup = Soup();
  // "5.00" is padded to seven columns, which together with the blank in the template gives four
  // blanks after "costs".
  EXPECT_EQ(Fill(FileKind::Recipe, "&NAME costs &COST\n", &soup), (std::vector<std::string>{"Soup costs    5.00"}));
  food::IngredientRecord free;
  food::ZeroRecord(free);
  free.Name = "WATER";
  // An ingredient without a cost shows ERROR, not 0.00.
  EXPECT_EQ(Fill(FileKind::Ingredient, "&NAME &COST\n", &free), (std::vector<std::string>{"WATER ERROR"}));
}

TEST_F(TemplateTest, RightJustificationPadsTheLineMarkersOnTheLeft) {
  const food::RecipeRecord soup = Soup();
  // Quantities are fitted to 5 columns and ingredient names to 20. "1 1/2" fills its width exactly
  // and so gets no padding.
  EXPECT_EQ(Fill(FileKind::Recipe, "!JUSTIFY RIGHT\n&QTY01|&MS01|&INGRED01|&QTY02\n", &soup),
            (std::vector<std::string>{"    2|CUP|               FLOUR|1 1/2"}));
  // TRUE: the quantities right-aligned, the rest padded on the right.
  EXPECT_EQ(Fill(FileKind::Recipe, "!JUSTIFY TRUE\n&QTY02|&MS02|&INGRED02|\n", &soup),
            (std::vector<std::string>{"1 1/2|TSP|SALT                |"}));
  // NONE, RIGHT, LEFT and TRUE are looked for in that order and the last
  // one found wins, whatever their order in the line.
  EXPECT_EQ(Fill(FileKind::Recipe, "! justify true none left\n&QTY01|\n", &soup), (std::vector<std::string>{"    2|"}));
  // NONE comes later in the line, but LEFT comes later in the order of looking and wins, so the
  // quantity is padded on the right.
  EXPECT_EQ(Fill(FileKind::Recipe, "!JUSTIFY LEFT NONE\n&QTY01|\n", &soup), (std::vector<std::string>{"2    |"}));
}

TEST_F(TemplateTest, EachMarkerIsReplacedOnceALineAndLineMarkersEverywhere) {
  const food::RecipeRecord soup = Soup();
  // The second &NAME stays as text, while the second &INGRED01 is filled. &QTY21 and &COMMENT are
  // no markers of a recipe and &QTY1 lacks its second digit, so these remain as written.
  EXPECT_EQ(Fill(FileKind::Recipe, "&NAME &NAME &INGRED01 &INGRED01 &QTY21 &QTY1 &CUISINE &COMMENT\n", &soup),
            (std::vector<std::string>{"Soup &NAME FLOUR FLOUR &QTY21 &QTY1 French &COMMENT"}));
}

TEST_F(TemplateTest, EveryMarkerOfItsFileKindIsReplaced) {
  food::IngredientRecord ing;
  food::ZeroRecord(ing);
  ing.Name = "FLOUR";
  ing.Measurement = "LB";
  ing.Cost = ".5";
  std::string all;
  // One marker a line, in brackets, so a result can be found by its place in this list: 2 is &MS,
  // 11 is &VIT__A, and 53, the last, is &COST.
  for (const char* m : {"&NAME", "&COMMENT", "&MS", "&SECTION", "&SUPPLIER", "&DESCRIPTION", "&INVENTORY", "&VQTY",
                        "&VMEAS", "&OQTY", "&OMEAS", "&VIT__A", "&VITB_1", "&VIT_B2", "&VIT_B6", "&VITB12",
                        "&VIT__C", "&VIT__D", "&VIT__E", "&VITFOL", "&VITNIA", "&VITPAN", "&MIN_CA", "&MIN_MG",
                        "&MIN_ZN", "&MIN_MN", "&MIN__K", "&MIN__P", "&MIN_FE", "&MIN_CU", "&_MUFA", "&_PUFA",
                        "&__SFA", "&FIBER", "&X_MILK", "&XBREAD", "&XVEGIE", "&XFRUIT", "&X__FAT", "&XLOFAT",
                        "&XMDFAT", "&XHIFAT", "&__FAT", "&_PROT", "&_CARB", "&SODIU", "&_CHOL", "&USER1",
                        "&USER2", "&%F", "&%P", "&%C", "&CAL", "&COST"})
    all += std::string("[") + m + "]\n";
  const std::vector<std::string> ingredientLines = Fill(FileKind::Ingredient, all, &ing);
  ASSERT_EQ(ingredientLines.size(), 54u);
  for (const std::string& line : ingredientLines) EXPECT_EQ(line.find('&'), std::string::npos) << line;
  EXPECT_EQ(ingredientLines[2], "[LB]");
  EXPECT_EQ(ingredientLines[11], "[0]") << "an empty nutrient is written 0";
  EXPECT_EQ(ingredientLines[53], "[   0.50]");

  const food::RecipeRecord soup = Soup();
  const std::vector<std::string> lines =
      Fill(FileKind::Recipe,
           "&SV &CUISINE &QTY02 &MS02 &INGRED02 &MM02 &VIT__C &_PROT &CAL &%F\n&SECTION &CATEGORY\n", &soup);
  EXPECT_EQ(lines, (std::vector<std::string>{"4 French 1 1/2 TSP SALT ts 12.5 5 110 82", "&SECTION &CATEGORY"}));

  food::RecipeRecord meal = Soup();
  food::Category(meal) = "Supper";
  food::MealComment(meal) = "Hot";
  EXPECT_EQ(Fill(FileKind::Meal, "&CATEGORY &COMMENT &CUISINE\n", &meal),
            (std::vector<std::string>{"Supper Hot &CUISINE"}));

  food::PlanRecord plan;
  food::ZeroRecord(plan);
  plan.Name = "WEEK";
  plan.Comment = "lean";
  // Markers count from 1 and the arrays from 0, so index 23 is shown by &QTY24 and &INGRED24.
  plan.Quantities[23] = "1";
  plan.ItemNames[23] = "APPLE";
  // The zeroed totals hold no cost, so &COST gives ERROR. A plan has no servings marker, and &SV
  // stays in the line.
  EXPECT_EQ(Fill(FileKind::Plan, "&NAME &COMMENT &QTY24 &INGRED24 &COST &SV\n", &plan),
            (std::vector<std::string>{"WEEK lean 1 APPLE ERROR &SV"}));
}

// A recipe's, meal's or plan's nutrient markers show its figures as the
// ingredient's fields would hold them (TotalsToIngredient): the same text an
// ingredient of those texts shows, "0" for a figure of 0.
TEST_F(TemplateTest, TheNutrientMarkersOfARecordAreTheTextsItsFiguresMake) {
  const std::vector<std::string> markers = {
      "&VIT__A", "&VITB_1", "&VIT_B2", "&VIT_B6", "&VITB12", "&VIT__C", "&VIT__D", "&VIT__E", "&VITFOL", "&VITNIA",
      "&VITPAN", "&MIN_CA", "&MIN_MG", "&MIN_ZN", "&MIN_MN", "&MIN__K", "&MIN__P", "&MIN_FE", "&MIN_CU", "&_MUFA",
      "&_PUFA",  "&__SFA",  "&FIBER",  "&X_MILK", "&XBREAD", "&XVEGIE", "&XFRUIT", "&X__FAT", "&XLOFAT", "&XMDFAT",
      "&XHIFAT", "&__FAT",  "&_PROT",  "&_CARB",  "&SODIU",  "&_CHOL",  "&USER1",  "&USER2"};
  std::string text;
  for (const std::string& m : markers) text += "[" + m + "]\n";
  // Figures of every size, a few of them 0, some too wide for their field.
  float figures[48];
  // Indexes 3, 10, 17 and so on are 0, and 10 is user nutrient 1, checked below. The rest grow
  // with the square, from about 3.4 at index 1 to about 11832 at index 47.
  for (int i = 0; i < 48; ++i) figures[i] = i % 7 == 3 ? 0.0f : static_cast<float>(i * i) * 37.5f / 7.0f - 2;
  nutrition::NutrientTotals t;
  // The array is copied over the struct, so the struct must be exactly these 48 floats without
  // padding.
  static_assert(sizeof t == sizeof figures);
  std::memcpy(&t, figures, sizeof t);
  food::RecipeRecord recipe = Soup();
  nutrition::StoreTotals(recipe, t);
  food::PlanRecord plan;
  food::ZeroRecord(plan);
  plan.Name = "WEEK";
  std::memcpy(plan.Totals, &t, sizeof t);
  nutrition::ConvertedIngredient converted;
  std::memset(&converted, 0, sizeof converted);
  converted.Totals = t;
  food::IngredientRecord texts;
  // The flag is global and affects how the texts are made. It is on for this one conversion and
  // off again before the fills, so they start from the usual state.
  ui::NutritionOutputActive = true;  // as the fill writes them
  nutrition::TotalsToIngredient(converted, texts);
  ui::NutritionOutputActive = false;
  texts.Name = "TEXTS";

  // The ingredient's output serves as the model for the other three kinds, so a difference shows
  // that a kind makes its texts in another way.
  const std::vector<std::string> expected = Fill(FileKind::Ingredient, text, &texts);
  ASSERT_EQ(expected.size(), markers.size());
  EXPECT_EQ(expected[markers.size() - 2], "[0]") << "user nutrient 1, a figure of 0, is written 0";
  EXPECT_EQ(Fill(FileKind::Recipe, text, &recipe), expected);
  // Meals and recipes share one record type, so the same record serves for both.
  EXPECT_EQ(Fill(FileKind::Meal, text, &recipe), expected);
  EXPECT_EQ(Fill(FileKind::Plan, text, &plan), expected);
}

// Every nutrient marker reads its own field.  The record's figures all
// differ, and they reach the markers in each kind's way: an ingredient's own
// texts, the stored figures of a recipe or plan.
TEST_F(TemplateTest, EveryNutrientMarkerShowsItsOwnField) {
  struct Marker {
    const char* Name;
    const char* Value;
  };
  // The values go by area: 11 to 21 vitamins, 31 to 38 minerals, 41 to 44 fats and fiber, 51 to 58
  // exchanges, 61 to 64 the rest of the basic group. A wrong value in a failure thus tells which
  // field was read instead.
  const Marker markers[] = {
      {"&VIT__A", "11"}, {"&VITB_1", "12"}, {"&VIT_B2", "13"}, {"&VIT_B6", "14"}, {"&VITB12", "15"},
      {"&VIT__C", "16"}, {"&VIT__D", "17"}, {"&VIT__E", "18"}, {"&VITFOL", "19"}, {"&VITNIA", "20"},
      {"&VITPAN", "21"}, {"&MIN_CA", "31"}, {"&MIN_MG", "32"}, {"&MIN_ZN", "33"}, {"&MIN_MN", "34"},
      {"&MIN__K", "35"}, {"&MIN__P", "36"}, {"&MIN_FE", "37"}, {"&MIN_CU", "38"}, {"&_MUFA", "41"},
      {"&_PUFA", "42"},  {"&__SFA", "43"},  {"&FIBER", "44"},  {"&X_MILK", "51"}, {"&XBREAD", "52"},
      {"&XVEGIE", "53"}, {"&XFRUIT", "54"}, {"&X__FAT", "55"}, {"&XLOFAT", "56"}, {"&XMDFAT", "57"},
      {"&XHIFAT", "58"}, {"&__FAT", "7"},   {"&_PROT", "8"},   {"&_CARB", "9"},   {"&SODIU", "61"},
      {"&_CHOL", "62"},  {"&USER1", "63"},  {"&USER2", "64"},
      // 4 x (8 + 9) + 9 x 7 = 131 calories: 48 % from fat, 24 % from
      // protein, 27 % from carbohydrate.
      {"&%F", "48"}, {"&%P", "24"}, {"&%C", "27"}, {"&CAL", "131"},
  };
  std::string text;
  for (const Marker& m : markers) text += std::string("[") + m.Name + "]\n";

  food::IngredientRecord ing;
  food::ZeroRecord(ing);
  ing.Name = "RYE FLOUR";
  ing.Measurement = "LB";
  ing.Cost = "1.25";
  ing.Fat = "7";
  ing.Protein = "8";
  ing.Carbohydrate = "9";
  ing.Sodium = "61";
  ing.Cholesterol = "62";
  ing.UserValue1 = "63";
  ing.UserValue2 = "64";
  // The same figures once more as numbers, for the recipe and the plan. They must agree with the
  // texts of the ingredient, since all three are checked against one table.
  nutrition::NutrientTotals t{};
  t.Basic[nutrition::slot::Cost] = 1.25f;
  t.Basic[nutrition::slot::Fat] = 7;
  t.Basic[nutrition::slot::Protein] = 8;
  t.Basic[nutrition::slot::Carbohydrate] = 9;
  t.Basic[nutrition::slot::Sodium] = 61;
  t.Basic[nutrition::slot::Cholesterol] = 62;
  t.Basic[nutrition::slot::UserValue1] = 63;
  t.Basic[nutrition::slot::UserValue2] = 64;
  for (int i = 0; i < 11; ++i) {
    ing.Vitamins[i] = std::to_string(11 + i);
    t.Vitamins[i] = static_cast<float>(11 + i);
  }
  for (int i = 0; i < 8; ++i) {
    ing.Minerals[i] = std::to_string(31 + i);
    t.Minerals[i] = static_cast<float>(31 + i);
    ing.Exchanges[i] = std::to_string(51 + i);
    t.Exchanges[i] = static_cast<float>(51 + i);
  }
  // The three kinds of fat and the fiber are kept in the mineral area, at places 8 to 11.
  for (int i = 0; i < 4; ++i) {
    ing.Minerals[8 + i] = std::to_string(41 + i);
    t.Minerals[8 + i] = static_cast<float>(41 + i);
  }
  // The recipe and the plan need their calories stored for the shares and &CAL. The ingredient is
  // given only its grams and must show the same 131.
  nutrition::FigureCalories(t);
  food::RecipeRecord recipe = Recipe("RYE BREAD", "2", {});
  nutrition::StoreTotals(recipe, t);
  food::PlanRecord plan;
  food::ZeroRecord(plan);
  plan.Name = "RYE WEEK";
  std::memcpy(plan.Totals, &t, sizeof t);

  struct Case {
    const char* Label;
    FileKind Kind;
    const void* Record;
    const char* Cost;  // recipes: per serving times the servings
  };
  // The recipe makes 2 servings, so its cost is 2 x 1.25; the ingredient and the plan show 1.25 as
  // it stands.
  const Case cases[] = {{"ingredient", FileKind::Ingredient, &ing, "[   1.25]"},
                        {"recipe", FileKind::Recipe, &recipe, "[   2.50]"},
                        {"plan", FileKind::Plan, &plan, "[   1.25]"}};
  for (const Case& c : cases) {
    const std::vector<std::string> lines = Fill(c.Kind, text + "[&COST]\n", c.Record);
    // The loop below indexes the lines by marker, so a wrong number of them has to end the test
    // here. The extra line is the cost.
    ASSERT_EQ(lines.size(), std::size(markers) + 1);
    for (std::size_t i = 0; i < std::size(markers); ++i)
      EXPECT_EQ(lines[i], std::string("[") + markers[i].Value + "]") << markers[i].Name << " of the " << c.Label;
    EXPECT_EQ(lines.back(), c.Cost) << c.Label;
  }

  // The ingredient's own texts, each different too.
  ing.Section = "Baking";
  ing.Supplier = "Corner Mill";
  ing.Description = "Rye, whole grain";
  ing.Comment = "stone ground";
  food::InStock(ing) = "6";
  ing.VolumeQuantity = "3 1/2";
  ing.VolumeMeasure = "CUP";
  ing.OtherQuantity = "1/2";
  ing.OtherMeasure = "KG";
  // Without a justification directive the texts are written as long as they are, with no padding
  // between the bars.
  EXPECT_EQ(Joined(Fill(FileKind::Ingredient,
                        "&NAME|&MS|&SECTION|&SUPPLIER|&DESCRIPTION|&COMMENT\n"
                        "&INVENTORY|&VQTY|&VMEAS|&OQTY|&OMEAS\n",
                        &ing)),
            Joined({"RYE FLOUR|LB|Baking|Corner Mill|Rye, whole grain|stone ground", "6|3 1/2|CUP|1/2|KG"}));
}

TEST_F(TemplateTest, DirectionsReplaceTheirLineAndEmptyLinesCanBeLeftOut) {
  const food::RecipeRecord soup = Soup();
  // The soup has two ingredients, so the line with &QTY03 comes out empty and is skipped; "fixed"
  // has no marker and stays. After KEEP the brackets remain with nothing between them. &DIRECTIONS
  // takes the whole line with it, "trailing" included, and adds a heading and a closing empty
  // line.
  const std::string text =
      "!SKIP EMPTY\n&QTY01 &INGRED01\n&QTY03 &INGRED03\nfixed\n!KEEP EMPTY\n[&INGRED03]\n&DIRECTIONS trailing\nend\n";
  EXPECT_EQ(Joined(Fill(FileKind::Recipe, text, &soup)),
            Joined({"2 FLOUR", "fixed", "[]", "Directions:", "Stir.", "", "end"}));
}

TEST_F(TemplateTest, OnlyTheFirstHundredLinesOfALongerTemplateAreKept) {
  std::string text = "! a comment does not count\n";
  // The 140 dots make the lines longer than the 132 characters that are kept, so both limits are
  // tested at once.
  for (int i = 1; i <= 120; ++i) text += "line " + std::to_string(i) + " " + std::string(140, '.') + "\n";
  food::IngredientRecord ing;
  food::ZeroRecord(ing);
  const std::vector<std::string> lines = Fill(FileKind::Ingredient, text, &ing);
  ASSERT_EQ(lines.size(), 100u);
  EXPECT_EQ(lines.back().substr(0, 9), "line 100 ");
  EXPECT_EQ(lines.back().size(), 132u);
}

TEST_F(TemplateTest, AMissingTemplateIsAnIoResult) {
  state::Settings.RecipeTemplate = "NOSUCH.RCP";
  EXPECT_NE(reports::LoadTemplate(FileKind::Recipe), 0);
}

TEST_F(TemplateTest, ChoosingATemplateFromAListOrByName) {
  testsupport::WriteFileBytes("TEMPLATE.A", "a\n");
  testsupport::WriteFileBytes("TEMPLATE.B", "b\n");
  state::Settings.RecipeTemplate = "TEMPLATE.RCP";
  // A wildcard: N passes TEMPLATE.A, Y takes TEMPLATE.B.
  platform::UseScriptBackend("Ctrl-U \"TEMPLATE.*\" Enter \"N\" \"Y\"", false);
  EXPECT_TRUE(reports::ChooseTemplate(FileKind::Recipe));
  EXPECT_EQ(state::Settings.RecipeTemplate.str(), "TEMPLATE.B");
  // A missing file is reported and asked again; Esc cancels.
  platform::UseScriptBackend("Ctrl-U \"NONE.TXT\" Enter Esc", false);
  EXPECT_FALSE(reports::ChooseTemplate(FileKind::Recipe));
  EXPECT_EQ(state::Settings.RecipeTemplate.str(), "TEMPLATE.B");
  // No key is left, so Enter was taken for the missing file and the question did come up again for
  // Esc.
  EXPECT_EQ(platform::ScriptTokensLeft(), 0);
  // A listed file whose name with its directory is too long is refused.
  platform::MakeDir("LONGERDIRNAME");
  // With its directory the name is 13 + 1 + 3 = 17 characters long. Y picks the file, the refusal
  // asks again, and Esc leaves the earlier choice in the settings.
  testsupport::WriteFileBytes("LONGERDIRNAME/T.X", "x\n");
  platform::UseScriptBackend("Ctrl-U \"LONGERDIRNAME/*\" Enter \"Y\" Esc", false);
  EXPECT_FALSE(reports::ChooseTemplate(FileKind::Recipe));
  EXPECT_EQ(state::Settings.RecipeTemplate.str(), "TEMPLATE.B");
}

// The shipped templates fill every marker they hold for records of their
// kind and fit the 80-column screen.
TEST_F(TemplateTest, TheShippedTemplatesFillEveryMarkerWithinEightyColumns) {
  food::IngredientRecord ing;
  food::ZeroRecord(ing);
  ing.Name = "WHOLE WHEAT FLOUR";
  ing.Supplier = "Corner Mill";
  ing.Section = "Baking";
  ing.Measurement = "LB";
  ing.Cost = "1.25";
  ing.Fat = "8.2";
  ing.Comment = "stone ground";
  food::RecipeRecord recipe = Soup();
  food::RecipeRecord meal = Soup();
  food::MealComment(meal) = "A light supper";
  food::PlanRecord plan;
  food::ZeroRecord(plan);
  plan.Name = "WINTER WEEK";
  // Fills every second item only, so the plan template also has to cope with empty items between
  // filled ones.
  for (int i = 0; i < food::PlanLines; i += 2) {
    plan.Quantities[i] = "1";
    plan.Measures[i] = "SER";
    plan.ItemNames[i] = "GARLIC SOUP";
  }
  struct Case {
    const char* File;
    FileKind Kind;
    const void* Record;
  };
  const Case cases[] = {{"TEMPLATE.ING", FileKind::Ingredient, &ing},
                        {"TEMPLATE.RCP", FileKind::Recipe, &recipe},
                        {"TEMPLATE.ML", FileKind::Meal, &meal},
                        {"TEMPLATE.PLN", FileKind::Plan, &plan},
                        {"MEALMAST.RCP", FileKind::Recipe, &recipe}};
  for (const Case& c : cases) {
    // The templates are read from the source tree, and Fill then copies the text into the scratch
    // directory under its own file name.
    const std::string text = testsupport::ReadFileBytes(std::string(LARDERON_SOURCE_DIR) + "/data/" + c.File);
    const std::vector<std::string> lines = Fill(c.Kind, text, c.Record);
    // Guards the loop below, which would pass without checking anything if a template gave no
    // lines.
    EXPECT_GT(lines.size(), 5u) << c.File;
    for (const std::string& line : lines) {
      // The records hold no & in their texts, so one found here is a marker that was not filled.
      EXPECT_EQ(line.find('&'), std::string::npos) << c.File << ": " << line;
      EXPECT_LE(line.size(), 80u) << c.File << ": " << line;
    }
  }
}

}  // namespace
