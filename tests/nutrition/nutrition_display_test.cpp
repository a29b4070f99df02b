// The nutrition block as reports and the screen get it, the percentage
// texts, and the nutrition window with its explanation of a figure that
// could not be worked out.
#include "nutrition/nutrition_display.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "measures/conversion_table.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "tests/nutrition/report_capture.h"
#include "tests/support/scratch.h"
#include "tests/support/screen_session.h"
#include "ui/field.h"
#include "ui/screen.h"

namespace {

using food::FileKind;

using nutrition::NutrientTotals;
using nutritiontest::Capture;
namespace slot = nutrition::slot;
using nutrition::Display;

// Fixture for both ways the figures leave the program: ShowNutrition writes a block into TAV.TMP,
// which Capture reads back as lines, and NutritionScreen draws a window whose picture is taken by
// a scripted F1 while it waits. Both read global settings, so SetUp gives them known values before
// each test.
class NutritionDisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::StartScreen("");
    state::Settings.IbmPrinter = 0;  // the ASCII frame in reports
    // Some tests switch this global off, and then no block is written at all, so it has to be set
    // again for each test.
    state::DisplayNutrition = true;
    measures::ClearConversionTable();
    const float vitamins[] = {5000, 1.5f, 1.7f, 2, 2, 60, 400, 15, 200, 19, 0};
    // The order is that of the report rows: A, B1, B2, B6, B12, C, D, E, Fol, Nia, Pan. The
    // closing 0 leaves Pan without an allowance, which prints as na%.
    for (int k = 0; k < 11; ++k) measures::ConversionTable.VitaminAllowances[k] = vitamins[k];
    // calcium, magnesium, zinc, -, -, phosphorus, iron; copper has none
    const float minerals[] = {800, 350, 15, 0, 0, 800, 10, 0};
    for (int k = 0; k < 8; ++k) measures::ConversionTable.MineralAllowances[k] = minerals[k];
  }

  // A block with a figure in most places.
  static NutrientTotals Sample() {
    // Value-initialised, so a place that is not filled below holds 0 and prints as an empty
    // figure, like Bread in the report.
    NutrientTotals t{};
    t.Basic[slot::Cost] = 1.25f;
    t.Basic[slot::Fat] = 10;
    t.Basic[slot::Protein] = 20;
    t.Basic[slot::Carbohydrate] = 30;
    t.Basic[slot::Sodium] = 480;
    t.Basic[slot::Cholesterol] = 35;
    t.Basic[slot::UserValue1] = 12.34f;
    const float v[] = {2500, 0.6f, 0.9f, 1, 0, 30, 0, 3, 50, 19, 5, 7};
    for (int k = 0; k < 12; ++k) t.Vitamins[k] = v[k];
    const float m[] = {120, 35, 7.5f, 0, 350, 200, 2, 0.2f, 4.2f, 1.8f, 3.1f, 2.6f};
    // The first eight follow the order of the mineral allowances, with manganese and potassium in
    // the two places that have none. The last four are gram figures of the NUTRITION rows and
    // print there as whole numbers, 4.2 as 4 and 1.8 as 2.
    for (int k = 0; k < 12; ++k) t.Minerals[k] = m[k];
    t.Exchanges[slot::Milk] = 1;
    t.Exchanges[slot::Fruit] = 0.5f;
    t.Exchanges[slot::FatExchange] = 1.6f;
    t.Exchanges[slot::MediumFatMeat] = 2;
    // Must come after fat, protein and carbohydrate are set, since calories are worked out from
    // them: 10 * 9 + 20 * 4 + 30 * 4 = 290. The shares in the report are parts of that sum, fat
    // being 90 / 290 = 31%.
    nutrition::FigureCalories(t);
    return t;
  }

  // Capture creates TAV.TMP in the current directory; the scratch directory is there to take it.
  testsupport::ScratchDir dir_;
};

// Both lines are 79 columns wide, 77 dashes between two border characters, the width of the rows
// they enclose.
const std::string Top = "*" + std::string(77, '-') + "*";
const std::string Rule = "|" + std::string(77, '-') + "|";

TEST_F(NutritionDisplayTest, ReportBlockHasTheFixedLayout) {
  // One caption set and one empty gives a single user nutrient in its row. With one decimal its
  // value 12.34 prints as 12.3.
  state::Settings.UserNutrientName1.assign("Iodine");
  state::Settings.UserNutrientName2.clear();
  state::Settings.NutritionDecimals = 1;
  // Figures below 1 are written as the number format writes them (".6").
  const std::vector<std::string> expected = {
      "                     Nutritional information per serving ",
      Top,
      "|NUTRITION:     480mg Sodium     35mg Cholesterol           3g Crude Fiber    |",
      "|        4g Mono Un Fat Acid       2g Poly Un Fat Acid      3g Sat Fatty Acid |",
      "|       10g Fat(31%)      20g Prot(28%)      30g Carbs(41%)      290 Calories |",
      "|   12.3 Iodine                                                               |",
      Rule,
      "|VITAMINS(%RDA):                  2500iu A(50%)             .6mg B1(40%)      |",
      "|          .9mg B2(53%)              1mg B6(50%)              mcg B12(0%)     |",
      "|          30mg C(50%)                iu D(0%)               3iu E(20%)       |",
      "|          50mcg Fol(25%)           19mg Nia(100%)           5mg Pan(na%)     |",
      Rule,
      "|MINERALS (%RDA):        7.5mg Zinc(50%)                 2mg Iron(20%)        |",
      "|    350mg Potassium     200mg Phosphorous(25%)         .2mg Copper(na%)      |",
      "|       mg Manganese      35mg Magnesium(10%)          120mg Calcium(15%)     |",
      Rule,
      "|EXCHANGES:         1 Milk            Bread            Vegie         .5 Fruit |",
      "|     1.6 Fat         LoFat Mt/Pro       2 MedFat Mt/Pro         HiFat Mt/Pro |",
      "|Cost per serving $  1.25                                                     |",
      Top,
  };
  const NutrientTotals t = Sample();
  // Joined makes one text of each side, so a failure shows the two blocks as wholes instead of two
  // vectors.
  EXPECT_EQ(nutritiontest::Joined(Capture([&] { nutrition::ShowNutrition(t, Display::Report); })),
            nutritiontest::Joined(expected));
  // The flag must be down again once the block is finished, or later output would still count as
  // part of it.
  EXPECT_FALSE(ui::NutritionOutputActive);
}

TEST_F(NutritionDisplayTest, SectionsHeadingAndCostFollowSettingsAndMode) {
  state::Settings.ShowVitamins = 0;
  state::Settings.ShowMinerals = 0;
  const NutrientTotals t = Sample();
  // Neither heading nor cost; no user nutrient line without captions.
  std::vector<std::string> plain = Capture([&] { nutrition::ShowNutrition(t, Display::BlockOnly); });
  // The eight lines are the top border, three NUTRITION rows, a rule, two EXCHANGES rows and the
  // bottom border. The indexes below rest on that count.
  ASSERT_EQ(plain.size(), 8u);
  EXPECT_EQ(plain[0], Top);
  EXPECT_EQ(plain[4], Rule);
  EXPECT_EQ(plain[5].substr(0, 11), "|EXCHANGES:");
  EXPECT_EQ(plain[7], Top);

  // The plan report averages the allowances: no note without vitamins and
  // minerals, the note with them.
  EXPECT_EQ(Capture([&] { nutrition::ShowNutrition(t, Display::PlanReport); }).size(), 8u);
  // One of the two sections is enough to bring the note, as minerals stay off here. The note
  // stands after the bottom border, hence back().
  state::Settings.ShowVitamins = 1;
  std::vector<std::string> plan = Capture([&] { nutrition::ShowNutrition(t, Display::PlanReport); });
  EXPECT_EQ(plan.back(), "     RDA percent is average per day for 7 days.");
  EXPECT_NE(plan[7].find("mg C(7%)"), std::string::npos) << plan[7];

  // A large cost has no decimals; a small one two.
  NutrientTotals dear = t;
  // The amount is right-aligned in five columns after "$ ", so 1234 gets one leading blank and
  // 12.50 gets none.
  dear.Basic[slot::Cost] = 1234;
  EXPECT_NE(nutritiontest::Joined(Capture([&] {
              nutrition::ShowNutrition(dear, Display::Report);
            })).find("|Cost per serving $  1234 "),
            std::string::npos);
  dear.Basic[slot::Cost] = 12.5f;
  EXPECT_NE(nutritiontest::Joined(Capture([&] {
              nutrition::ShowNutrition(dear, Display::Report);
            })).find("|Cost per serving $ 12.50 "),
            std::string::npos);
}

TEST_F(NutritionDisplayTest, ErrorMarkerAndTheFlagWriteOnlyTheBannerOrNothing) {
  NutrientTotals t = Sample();
  t.Basic[slot::Cost] = -4.03f;
  EXPECT_EQ(
      Capture([&] { nutrition::ShowNutrition(t, Display::Report); }),
      std::vector<std::string>{"   **  Nutritional Information could not be figured because of errors.  **"});
  // The flag is tested with good figures, so the empty result comes from the flag and not from an
  // error marker.
  state::DisplayNutrition = false;
  EXPECT_TRUE(Capture([&] { nutrition::ShowNutrition(Sample(), Display::Report); }).empty());
}

// The text carries the closing parenthesis that the report rows need after "A(" and the like. An
// allowance of 0 or less gives na, and 59.9 of 60 rounds up to 100%. Very large shares turn into a
// multiple: 59999 of 60 is still 99998%, while 120000 of 60 is written as 2000x.
TEST(PercentText, AllowancesSignsAndPlanAverage) {
  struct Case {
    float value, allowance;
    Display mode;
    const char* text;
  } cases[] = {
      {30, 60, Display::Report, "50%)"},     {30, 60, Display::PlanReport, "7%)"},
      {30, 0, Display::Report, "na%)"},      {30, -1, Display::Report, "na%)"},
      {0, 60, Display::Report, "0%)"},       {120000, 60, Display::Report, "2000x)"},
      {59.9f, 60, Display::Report, "100%)"}, {59999, 60, Display::Report, "99998%)"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(nutrition::PercentText(c.value, c.allowance, c.mode), c.text) << c.value << " of " << c.allowance;
}

// The screen as the nutrition window shows it while it waits (F1 there takes
// a picture through the help hook).
std::string WindowPicture;
// The hook's argument is not needed. The picture stays until the next F1 replaces it, so it can be
// examined after the window has closed.
void TakePicture(const std::string&) { WindowPicture = platform::ScreenText(); }

// Lines count from 1. A line takes 81 characters in the picture, 80 columns and a separator, which
// the length of 80 drops. Index 0 of the result is screen column 1.
std::string PictureLine(int line) {
  return WindowPicture.substr(static_cast<std::size_t>(line - 1) * 81, 80);
}

food::RecipeRecord RecordWithCost(float cost) {
  food::RecipeRecord r;
  food::ZeroRecord(r);
  r.Name.assign("STEW");
  r.ItemNames[0].assign("BEEF");
  r.Measures[0].assign("LB");
  r.Quantities[0].assign("2");
  r.ItemNames[2].assign("STEW");
  r.Measures[2].assign("SER");
  r.ItemNames[5].assign("WATER");
  r.Measures[5].assign("GAL");
  // The cost is the first float of the totals block. Copying bytes sets it without depending on
  // the declared type of Totals.
  std::memcpy(&r.Totals[0], &cost, sizeof cost);
  return r;
}

TEST_F(NutritionDisplayTest, WindowExplainsEveryErrorCode) {
  struct Case {
    float cost;
    const char* first;
    const char* second;
  } cases[] = {
      {-1.01f, "ERROR: \"BEEF\" is not in the INGREDIENT FILE.", ""},
      {-2.03f, "ERROR: \"STEW\" is not in the RECIPE FILE.", ""},
      {-3.03f, "ERROR: RECIPE \"STEW\" has an error.", ""},
      {-4.03f, "ERROR: RECIPE record \"STEW\" is calling this one,",
       "or calling another recipe which is calling this one."},
      {-5.03f, "ERROR: RECIPE record \"STEW\" recipe reached", "10 total calls to other recipes here."},
      {-6.06f, "ERROR: \"WATER\", cannot convert measurement> GAL", ""},
      {-7.01f, "ERROR: \"BEEF\", cannot reference meals", ""},
      {-10.03f, "ERROR: Sunday Dinner has error or cannot convert measurement.", ""},
      {-10.04f, "ERROR: Monday Breakfast has error or cannot convert measurement.", ""},
      {-10.22f, "ERROR: Extra Recipes/Meals/Ingredients", "has error or cannot convert measurement."},
  };
  // Plan markers (-10) number the meals from the first day on, three to a day: 3 is the dinner of
  // day one and 4 the breakfast of day two. With this start day those are Sunday and Monday. After
  // 7 * 3 = 21 meals, 22 stands for the extras.
  state::Settings.StartDay = 1;
  for (const Case& c : cases) {
    const nutrition::ErrorLines text = nutrition::ExplainError(RecordWithCost(c.cost));
    EXPECT_EQ(text.First, c.first) << c.cost;
    EXPECT_EQ(text.Second, c.second) << c.cost;
  }
  // A cost of 0 is a valid figure, so there is nothing to explain.
  EXPECT_EQ(nutrition::ExplainError(RecordWithCost(0)).First, "");
}

TEST_F(NutritionDisplayTest, WindowShowsTheBoxedMessageAndRestoresTheScreen) {
  // The script must be in place before the window opens, because the window waits for keys: F1
  // runs the hook and Enter closes it.
  platform::UseScriptBackend("F1 Enter", false);
  ui::ShowHelpHook = TakePicture;
  // A screen full of dots makes both checks possible: text drawn by the window stands out, and a
  // row that was not restored is noticed.
  testsupport::FillScreen('.', 0x07);
  food::RecipeRecord r = RecordWithCost(-4.03f);
  nutrition::NutritionScreen(r, FileKind::Recipe);
  EXPECT_EQ(PictureLine(9).substr(6, 54), "Nutritional information and cost could not be figured:");
  EXPECT_EQ(PictureLine(11).substr(8, 48), "ERROR: RECIPE record \"STEW\" is calling this one,");
  // The second line starts seven columns further right than the first, the length of "ERROR: ", so
  // the two texts align.
  EXPECT_EQ(PictureLine(12).substr(15, 52), "or calling another recipe which is calling this one.");
  EXPECT_NE(PictureLine(15).find("Press any key to continue."), std::string::npos);
  EXPECT_EQ(PictureLine(7)[4], '\xC9');   // the frame's corner at column 5
  EXPECT_EQ(PictureLine(7)[75], '\xBB');  // 72 columns wide
  // The screen under the window is back.
  EXPECT_EQ(platform::ScreenLine(11), std::string(80, '.'));
  // The hook is global and would otherwise stay set for the tests that follow.
  ui::ShowHelpHook = nullptr;
}

TEST_F(NutritionDisplayTest, WindowOfALineShowsItsHeadingAndTheBlockWithoutCost) {
  platform::UseScriptBackend("F1 Enter", false);
  ui::ShowHelpHook = TakePicture;
  food::RecipeRecord r = RecordWithCost(0);
  NutrientTotals t = Sample();
  // This replaces the whole block, including the cost of 0 just stored, by 1.25. The missing cost
  // line below is therefore due to the OneLine mode and not to an empty cost.
  std::memcpy(r.Totals, &t, sizeof t);
  nutrition::NutritionScreen(r, FileKind::Recipe, nutrition::NutritionOf::OneLine);
  EXPECT_EQ(PictureLine(5).substr(22, 30), "Nutritional info for 2 LB BEEF");
  EXPECT_EQ(PictureLine(6)[0], '\xC9');  // the screen frame is graphic
  EXPECT_EQ(PictureLine(7).substr(0, 11), "\xBANUTRITION:");
  EXPECT_EQ(WindowPicture.find("Cost per serving"), std::string::npos);
  EXPECT_EQ(WindowPicture.find("per serving"), std::string::npos);

  // The fullest block (user nutrients, every section, the cost) ends on
  // line 24: nothing scrolls.
  state::Settings.UserNutrientName1.assign("Iodine");
  // The first window used up its keys, so the second one needs a new script.
  platform::UseScriptBackend("F1 Enter", false);
  testsupport::FillScreen('.', 0x07);
  nutrition::NutritionScreen(r, FileKind::Recipe);
  EXPECT_EQ(PictureLine(5).substr(22, 37), " Nutritional information per serving ");
  EXPECT_NE(WindowPicture.find("Cost per serving $  1.25"), std::string::npos);
  EXPECT_EQ(PictureLine(1), std::string(80, '.'));
  EXPECT_EQ(PictureLine(24)[0], '\xC8');
  EXPECT_EQ(PictureLine(25), std::string(80, '.'));
  ui::ShowHelpHook = nullptr;
}

// A plan's totals are a week's: the window shows the average day, whose
// percentages are those of one day's allowance, and the week's cost.
TEST_F(NutritionDisplayTest, WindowOfAPlanShowsTheAverageDayAndTheCostOfTheWeek) {
  platform::UseScriptBackend("F1 Enter", false);
  ui::ShowHelpHook = TakePicture;
  state::Settings.UserNutrientName1.assign("Iodine");
  NutrientTotals week{};
  // Seven times the sample: sodium becomes 3360 and must come back as 480 in the window.
  nutrition::AddScaled(week, Sample(), "", 7);
  nutrition::FigureCalories(week);
  // Set last, in place of the scaled 7 * 1.25 = 8.75. The window has to show this amount
  // undivided, while the nutrients are divided by seven.
  week.Basic[slot::Cost] = 53.37f;
  food::RecipeRecord r = RecordWithCost(0);
  std::memcpy(r.Totals, &week, sizeof week);
  nutrition::NutritionScreen(r, FileKind::Plan);
  EXPECT_EQ(PictureLine(5).substr(22, 29), " Average per day of the plan ");
  EXPECT_NE(PictureLine(7).find("    480mg Sodium     35mg Cholesterol"), std::string::npos) << PictureLine(7);
  EXPECT_NE(PictureLine(9).find("10g Fat(31%)      20g Prot(28%)      30g Carbs(41%)      290 Calories"), std::string::npos)
      << PictureLine(9);
  EXPECT_NE(PictureLine(10).find("  12.3 Iodine"), std::string::npos) << PictureLine(10);
  EXPECT_NE(PictureLine(14).find("30mg C(50%)"), std::string::npos) << PictureLine(14);
  // The literal is split because C is a hexadecimal digit and would otherwise be read as part of
  // the \xBA escape.
  EXPECT_EQ(PictureLine(23).substr(0, 26), "\xBA" "Cost of the week $  53.37");
  EXPECT_EQ(WindowPicture.find("per serving"), std::string::npos);
  EXPECT_EQ(PictureLine(24)[0], '\xC8');
  ui::ShowHelpHook = nullptr;
}

// With the display of nutrition off (an earlier "N" to "Display Nutritional
// Information", or the setting) the window says so and how to turn it on.
TEST_F(NutritionDisplayTest, WindowSaysWhenTheDisplayOfNutritionIsOff) {
  // The advice depends on Ask: with 1 it also mentions the question asked when printing, with 0
  // just the setting. Unused lines are given as empty text, so the loop over three lines also
  // checks that they are blank.
  struct Case {
    std::uint8_t Ask;
    nutrition::NutritionOf What;
    std::vector<std::string> Lines;  // lines 11 to 13 from column 9
  };
  const std::string place = "TAV > Custom Settings > Nutrition Options.";
  const Case cases[] = {
      {1, nutrition::NutritionOf::Record,
       {"To show it, answer Y to \"Display Nutritional Information\" when",
        "you print, or set Display Nutrition to YES in", place}},
      {1, nutrition::NutritionOf::OneLine,
       {"To show it, answer Y to \"Display Nutritional Information\" when",
        "you print, or set Display Nutrition to YES in", place}},
      {0, nutrition::NutritionOf::Record, {"To show it, set Display Nutrition to YES (or ASK) in", place, ""}},
  };
  for (const Case& c : cases) {
    platform::UseScriptBackend("F1 Enter", false);
    ui::ShowHelpHook = TakePicture;
    state::Settings.NutritionAsk = c.Ask;
    state::DisplayNutrition = false;
    food::RecipeRecord r = RecordWithCost(0);
    NutrientTotals t = Sample();
    // Good figures without an error marker, so the flag alone keeps the block off the window.
    std::memcpy(r.Totals, &t, sizeof t);
    nutrition::NutritionScreen(r, FileKind::Recipe, c.What);
    EXPECT_EQ(ui::Trim(PictureLine(9).substr(6, 60)), "Nutrition display is off.");
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(ui::Trim(PictureLine(11 + i).substr(8, 66)), c.Lines[static_cast<std::size_t>(i)]) << i;
    EXPECT_NE(PictureLine(15).find("Press any key to continue."), std::string::npos);
    EXPECT_EQ(WindowPicture.find("NUTRITION:"), std::string::npos);
  }
  ui::ShowHelpHook = nullptr;
}

TEST_F(NutritionDisplayTest, AnUnwindAtTheWindowIsPassedOn) {
  platform::UseScriptBackend("Alt-X", false);
  food::RecipeRecord r = RecordWithCost(-1.01f);
  // A neutral value first, so that the unwind code found afterwards can only have been left by
  // this window.
  state::LastExitKey = ' ';
  nutrition::NutritionScreen(r, FileKind::Meal);
  EXPECT_EQ(state::LastExitKey, state::UnwindCode);
}

}  // namespace
