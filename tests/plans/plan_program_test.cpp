// The plan editor and the Planner menu in the real program, on a scratch
// copy of the shipped starter set: `tav P` opens the plan editor, a key
// script works it and Alt-X ends the program.  The files must be sound
// afterwards, the shopping list included.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "food/records.h"
#include "nutrition/nutrient_block.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "tests/food/check_files.h"
#include "tests/plans/plan_files.h"
#include "tests/support/scratch.h"
#include "tests/support/tav_run.h"
#include "ui/field.h"
#include "ui/screen.h"

namespace fs = std::filesystem;

namespace {

class PlanProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test process reads key and data files itself, apart from the program it runs, so it
    // needs its own page pool.
    store::InitPagePool();
    const fs::path built = fs::path(LARDERON_BINARY_DIR) / "starter" / "american";
    for (const char* name : {"INGRED.DAT", "INGRED.KEY", "INGOVER.KEY", "RECIPE.DAT", "RECIPE.KEY", "MEAL.DAT",
                             "MEAL.KEY", "PLAN.DAT", "PLAN.KEY"}) {
      // A fatal failure in SetUp keeps the test body from running, so a missing starter set is
      // reported here and not as a wrong screen later.
      ASSERT_TRUE(fs::exists(built / name)) << "built by the starter_database target";
      fs::copy_file(built / name, dir_.path() / name);
    }
  }
  void TearDown() override {
    CheckEveryFoodFile();
    EXPECT_EQ(planstest::TavcheckProblems(dir_.path()), "");
  }

  testsupport::TavRun Run(const std::string& script) {
    testsupport::TavOptions options;
    options.Arguments = {"P"};
    testsupport::TavRun run = testsupport::RunTav(dir_, script, options);
    // A function that returns a value cannot use ASSERT, so a bad exit code is recorded and the
    // test goes on. The callers therefore check the number of dumps themselves.
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    return run;
  }

  static bool Shows(const testsupport::TavScreen& s, const std::string& text) {
    return s.All().find(text) != std::string::npos;
  }

  static food::PlanRecord StoredPlan(const std::string& name) {
    food::PlanRecord p;
    food::ZeroRecord(p);
    for (const KeyFileEntry& e : KeyFileEntries("PLAN.KEY", 20)) {
      if (ui::UpperCase(e.Key) != ui::UpperCase(name)) continue;
      store::DataFile data;
      EXPECT_TRUE(store::OpenDataFile(data, "PLAN.DAT", sizeof p));
      store::ReadRecord(data, e.Record, &p);
      store::CloseDataFile(data);
    }
    return p;
  }

  testsupport::ScratchDir dir_;
};

// The Planner menu's entry n (1 Pick Start Day ... 7 Refigure List), the
// first time the menu is opened in a run.
std::string PlannerEntry(int n) {
  // F10 opens the menu bar, four steps right reach Planner, and n - 1 steps down reach entry n:
  // three for entry 4. This holds only for the first opening, because the menu comes back at the
  // entry used last.
  std::string keys = "F10 Right Right Right Right ";
  for (int i = 1; i < n; ++i) keys += "Down ";
  return keys + "Enter ";
}

TEST_F(PlanProgram, TheEditorShowsTheWeekUnderItsDaysAndTheStartDayRenamesThem) {
  // Pick Start Day: Wednesday is the fourth of the days offered.
  auto run = Run("dump " + PlannerEntry(1) + "Down Down Down Enter dump Alt-X");
  ASSERT_EQ(run.Dumps.size(), 2u) << run.Output;
  const testsupport::TavScreen& s = run.Dumps[0];
  EXPECT_TRUE(Shows(s, "PLAN FILE")) << s.All();
  EXPECT_EQ(ui::Trim(s.Text(5, 8, 20)), "Starter Week");
  EXPECT_EQ(ui::Trim(s.Text(5, 37, 30)), "A week of meals for one");
  const food::PlanRecord plan = StoredPlan("Starter Week");
  float cost = 0;
  // The cost is the first float of Totals; copying its bytes reads it whatever the type or
  // alignment of the array.
  std::memcpy(&cost, &plan.Totals[0], sizeof cost);
  char text[16];
  std::snprintf(text, sizeof text, "%7.2f", static_cast<double>(cost));
  EXPECT_EQ(s.Text(5, 73, 7), text);
  EXPECT_EQ(s.Text(7, 6, 28), "Qty  Meas Ingred/Recipe/Meal");
  EXPECT_EQ(ui::Trim(s.Text(8, 3, 20)), "Sunday");
  EXPECT_EQ(s.Text(9, 3, 33), "B:    1 MLS Sunday Brunch        ");
  EXPECT_EQ(ui::Trim(s.Text(20, 42, 32)), "Extra Recipes/Meals/Ingredients");
  // Seven days of three items use up items 1 to 21, so the first row of the extras is item 22.
  EXPECT_EQ(s.Text(21, 44, 30), "    7 SER Oatmeal Cookies     ");

  const testsupport::TavScreen& w = run.Dumps[1];
  // Picking a start day changes the headings over the items: the week now begins with Wednesday,
  // and day 7 becomes Tuesday.
  EXPECT_EQ(ui::Trim(w.Text(8, 3, 20)), "Wednesday") << w.All();
  EXPECT_EQ(ui::Trim(w.Text(12, 3, 20)), "Thursday");   // above item 4
  EXPECT_EQ(w.Text(13, 3, 2), "B:");
  EXPECT_EQ(ui::Trim(w.Text(16, 42, 20)), "Tuesday");   // day 7: items 19 to 21
  EXPECT_EQ(w.Text(19, 42, 2), "D:");
}

TEST_F(PlanProgram, CtrlNShowsTheAverageDayOfThePlan) {
  // The plan's totals are handed to the nutrition screen as a recipe's; the
  // copy once went through a misaligned reference into the packed record,
  // which the sanitizer build stopped at.
  auto run = Run("Ctrl-N dump Enter Alt-X");
  ASSERT_EQ(run.Dumps.size(), 1u) << run.Output;
  const food::PlanRecord plan = StoredPlan("Starter Week");
  float calories = 0, cost = 0;
  std::memcpy(&calories, &plan.Totals[nutrition::slot::Calories], sizeof calories);
  std::memcpy(&cost, &plan.Totals[nutrition::slot::Cost], sizeof cost);
  ASSERT_GT(calories, 7000.0f);
  EXPECT_TRUE(Shows(run.Dumps[0], "Average per day of the plan")) << run.Dumps[0].All();
  EXPECT_TRUE(Shows(run.Dumps[0], std::to_string(std::lround(calories / 7)) + " Calories")) << run.Dumps[0].All();
  char week[40];
  std::snprintf(week, sizeof week, "Cost of the week $%7.2f", static_cast<double>(cost));
  EXPECT_TRUE(Shows(run.Dumps[0], week)) << run.Dumps[0].All();
}

TEST_F(PlanProgram, AltLInTheListOfPlansLooksAtThePlan) {
  // Find opens the list of plans; Alt-L shows the one under the cursor in the
  // plan screen, read-only, and any key goes back to the list.
  auto run = Run("Ctrl-F Alt-L dump Esc dump Esc Esc Alt-X");
  ASSERT_EQ(run.Dumps.size(), 2u) << run.Output;
  const testsupport::TavScreen& look = run.Dumps[0];
  EXPECT_TRUE(Shows(look, "Alt L=Look at Plan")) << look.All();
  EXPECT_NE(look.Line(4).find(" Quick Look >> PLAN File "), std::string::npos) << look.All();
  EXPECT_EQ(ui::Trim(look.Text(5, 8, 20)), "Starter Week") << look.All();
  EXPECT_EQ(look.Text(9, 3, 30), "B:    1 MLS Sunday Brunch     ") << look.All();
  EXPECT_EQ(look.Text(22, 44, 16), "    7 EA  APPLE ") << look.All();
  EXPECT_NE(look.Line(24).find(" Quick Look. Press key to continue. "), std::string::npos) << look.All();
  EXPECT_EQ(run.Dumps[1].Line(4).find("Starter Week"), 0u) << run.Dumps[1].All();  // the list again
}

TEST_F(PlanProgram, TheShoppingListIsPostedEditedAndPrintedAgain) {
  // The \"S\" puts the list on the screen for the first dump. The second F10 reopens the Planner
  // menu at entry 4, so two steps down reach entry 6, Delete Ingredients from List.
  auto run = Run(PlannerEntry(4) + "\"N\" \"N\" \"N\" \"S\" dump Esc Esc "
                 // Delete Ingredients from List: the first entry goes, Esc
                 // leaves the list and the list is offered again.
                 "F10 Down Down Enter dump Ctrl-D dump Esc dump \"Y\" \"S\" dump Esc Esc dump Alt-X");
  ASSERT_EQ(run.Dumps.size(), 6u) << run.Output;
  EXPECT_TRUE(Shows(run.Dumps[0], "Following is the Shopping list. ****")) << run.Dumps[0].All();
  EXPECT_TRUE(Shows(run.Dumps[0], "BAKING POWDER")) << run.Dumps[0].All();
  EXPECT_TRUE(Shows(run.Dumps[1], "SHOPPING LIST")) << run.Dumps[1].All();
  EXPECT_EQ(ui::Trim(run.Dumps[1].Text(5, 8, 20)), "BAKING POWDER") << run.Dumps[1].All();
  EXPECT_TRUE(Shows(run.Dumps[2], "BAKING POWDER deleted from shopping list")) << run.Dumps[2].All();
  EXPECT_TRUE(Shows(run.Dumps[3], "OutPut new list")) << run.Dumps[3].All();
  EXPECT_TRUE(Shows(run.Dumps[4], "Following is the Shopping list. ****")) << run.Dumps[4].All();
  EXPECT_FALSE(Shows(run.Dumps[4], "BAKING POWDER")) << run.Dumps[4].All();
  // The next entry is still there, so the deletion took one ingredient and not the whole list.
  EXPECT_TRUE(Shows(run.Dumps[4], "BAKING SODA")) << run.Dumps[4].All();
  EXPECT_TRUE(Shows(run.Dumps[5], "PLAN FILE")) << run.Dumps[5].All();
}

TEST_F(PlanProgram, AHotKeyInTheShoppingListLeavesWithoutTheQuestion) {
  // In the test above Esc leads to the question about a new list. Here Alt-R goes straight to the
  // recipe editor, and the question must not appear.
  auto run = Run(PlannerEntry(4) + "\"N\" \"N\" \"N\" Esc F10 Down Down Enter Alt-R dump Alt-X");
  ASSERT_EQ(run.Dumps.size(), 1u) << run.Output;
  EXPECT_TRUE(Shows(run.Dumps[0], "RECIPE FILE")) << run.Dumps[0].All();
  EXPECT_FALSE(Shows(run.Dumps[0], "OutPut new list")) << run.Dumps[0].All();
}

TEST_F(PlanProgram, AnEmptyShoppingListSaysSoInThePlanEditor) {
  store::KeyFile list;
  ASSERT_TRUE(store::CreateKeyFile(list, (dir_.path() / "SHOPLIST.KEY").string(), 50, false));
  store::CloseKeyFile(list);
  // Delete Ingredients from List on a list without entries.
  auto run = Run(PlannerEntry(6) + "dump Alt-X");
  ASSERT_EQ(run.Dumps.size(), 1u) << run.Output;
  EXPECT_TRUE(Shows(run.Dumps[0], "PLAN FILE")) << run.Dumps[0].All();
  EXPECT_NE(run.Dumps[0].Text(25, 1, 80).find("No records on list"), std::string::npos) << run.Dumps[0].All();
}

TEST_F(PlanProgram, ABlankNewPlanIsNoCurrentPlan) {
  // Ctrl-A starts a new record and nothing is typed into it, so the planner entry must refuse it
  // with a message.
  auto run = Run("Ctrl-A " + PlannerEntry(2) + "dump Esc Alt-X");
  ASSERT_EQ(run.Dumps.size(), 1u) << run.Output;
  EXPECT_TRUE(Shows(run.Dumps[0], "No current plan active, edit Plan file")) << run.Dumps[0].All();
}

TEST_F(PlanProgram, ANewPlanIsStoredWithItsCostWhenTheProgramEnds) {
  // No key in the script saves the plan; leaving with Alt-X has to store it.
  auto run = Run("Ctrl-A \"Apple Week\" Enter \"Fruit\" Enter "
                 "\"3\" Enter \"EA\" Enter \"APPLE\" Enter dump Alt-X");
  ASSERT_EQ(run.Dumps.size(), 1u) << run.Output;
  EXPECT_EQ(run.Dumps[0].Text(9, 5, 16), "    3 EA  APPLE ") << run.Dumps[0].All();
  EXPECT_TRUE(Shows(run.Dumps[0], "multiplying value for APPLE is 1(EA=EA).")) << run.Dumps[0].All();
  const food::PlanRecord p = StoredPlan("Apple Week");
  EXPECT_EQ(p.Name.str(), "Apple Week");
  EXPECT_EQ(p.Comment.str(), "Fruit");
  EXPECT_EQ(p.Quantities[0].str(), "3");
  EXPECT_EQ(p.ConversionTexts[0].str(), "1");
  float cost = 0;
  std::memcpy(&cost, &p.Totals[0], sizeof cost);
  // The exact cost depends on the starter price of APPLE, so the test asks only that one was
  // figured.
  EXPECT_GT(cost, 0.0f);
}

}  // namespace

namespace {

TEST_F(PlanProgram, MultiplyScalesEveryItemAndAllServingsBecomeANumber) {
  // Item 1 to "0" (all servings of the meal), then Multiply Record
  // Quantities (the Records menu's eleventh entry) by 2.
  auto run = Run("click 9 5 Ctrl-U \"0\" Enter "
                 "F10 Right Right Down Down Down Down Down Down Down Down Down Down Enter "
                 "\"2\" Enter dump Alt-X");
  ASSERT_EQ(run.Dumps.size(), 1u) << run.Output;
  const food::PlanRecord p = StoredPlan("Starter Week");
  store::DataFile data;
  food::RecipeRecord brunch;
  for (const KeyFileEntry& e : KeyFileEntries("MEAL.KEY", 20)) {
    if (e.Key != "Sunday Brunch") continue;
    ASSERT_TRUE(store::OpenDataFile(data, "MEAL.DAT", sizeof(food::MealRecord)));
    store::ReadRecord(data, e.Record, &brunch);
    store::CloseDataFile(data);
  }
  EXPECT_EQ(ui::NumberValue(p.Quantities[0].view()), 2 * ui::NumberValue(brunch.Servings.view()))
      << run.Dumps[0].All();
  EXPECT_EQ(p.Quantities[1].str(), "2");
  EXPECT_EQ(p.Quantities[21].str(), "14");
  EXPECT_EQ(p.Quantities[22].str(), "14");
  EXPECT_TRUE(p.ItemNames[23].empty());
}

}  // namespace
