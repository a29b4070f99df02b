// Storing an ingredient whose figures changed refigures at once the recipes
// (directly and through sub-recipes), meals and plans that use it, and says
// so on line 25; what does not use it is not touched.  Many of them are
// refigured on the processing frame, where Esc stops the work and leaves the
// reminder to update the costs.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "editors/ingredient_editor.h"
#include "food/file_set.h"
#include "nutrition/nutrient_block.h"
#include "nutrition/refigure.h"
#include "nutrition/plan_roll_up.h"
#include "nutrition/roll_up.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "tests/nutrition/food_files.h"
#include "tests/support/tav_run.h"
#include "ui/field.h"
#include "ui/screen.h"

namespace {

using food::FileKind;
using nutritiontest::Line;

// A change of the ingredient FLOUR (CUP, 1.00, 10 g protein) and how many
// records it refigures.
struct Change {
  const char* what;
  std::function<void(food::IngredientRecord&)> make;
  long refigured;
  float doughCost;  // DOUGH (2 CUP FLOUR, 2 servings) per serving afterwards
};

void PrintTo(const Change& c, std::ostream* out) { *out << c.what; }

class IngredientRefigure : public nutritiontest::FoodFilesTest {
 protected:
  void SetUp() override {
    FoodFilesTest::SetUp();
    // Stored as the editor stores it, its exchanges filled.
    flour_ = AddIngredient("FLOUR", "CUP", [](food::IngredientRecord& r) {
      r.Cost = "1.00";
      r.Protein = "10";
      nutrition::FillExchanges(r);
    });
    AddIngredient("SUGAR", "LB", [](food::IngredientRecord& r) { r.Cost = "2.00"; });
    dough_ = AddFigured(FileKind::Recipe, Recipe("DOUGH", "2", {{"2", "CUP", "FLOUR", "1"}}));
    pie_ = AddFigured(FileKind::Recipe, Recipe("PIE", "1", {{"1", "SER", "DOUGH", ""}, {"1", "LB", "SUGAR", "1"}}));
    tart_ = AddFigured(FileKind::Recipe, Recipe("TART", "1", {{"1", "SER", "PIE", ""}}));
    candy_ = AddFigured(FileKind::Recipe, Recipe("CANDY", "1", {{"1", "LB", "SUGAR", "1"}}));
    // "To taste" uses nothing.
    salted_ = AddFigured(FileKind::Recipe, Recipe("SALTED", "1", {{"0", "CUP", "FLOUR", "1"}, {"1", "LB", "SUGAR", "1"}}));
    lunch_ = AddFigured(FileKind::Meal, Recipe("LUNCH", "1", {{"1", "SER", "TART", ""}}));
    snack_ = AddFigured(FileKind::Meal, Recipe("SNACK", "1", {{"1", "SER", "CANDY", ""}}));
    food::PlanRecord week;
    food::ZeroRecord(week);
    week.Name = "WEEK";
    Item(week, 0, {"1", "MLS", "LUNCH", ""});
    food::PlanRecord other = week;
    other.Name = "OTHER";
    Item(other, 0, {"1", "MLS", "SNACK", ""});
    food::PlanRecord bread = week;
    bread.Name = "BREAD WEEK";
    Item(bread, 0, {"2", "CUP", "FLOUR", "1"});
    week_ = AddPlan(Figured(week));
    other_ = AddPlan(Figured(other));
    breadWeek_ = AddPlan(Figured(bread));
    // What must not be touched carries a mark instead of its figures.
    for (const int ref : {candy_, salted_}) {
      food::RecipeRecord r = ReadRecipe(ref);
      SetCost(r, 99);
      WriteRecipe(ref, r);
    }
    food::MealRecord snack;
    store::ReadRecord(food::MealData, snack_, &snack);
    const float mark = 99;
    std::memcpy(&snack.Totals[0], &mark, sizeof mark);
    store::WriteRecord(food::MealData, snack_, &snack);
  }

  static void Item(food::PlanRecord& plan, int i, const Line& line) {
    plan.Quantities[i] = line.Quantity;
    plan.Measures[i] = line.Measure;
    plan.ItemNames[i] = line.Name;
    plan.ConversionTexts[i] = line.Conversion;
  }

  static food::PlanRecord Figured(food::PlanRecord plan) {
    nutrition::RollUp.Count = 0;
    nutrition::PlanRollUp(plan, 1, nutrition::PlanPrintout::None);
    return plan;
  }

  int AddFigured(FileKind file, food::RecipeRecord r) {
    nutrition::StartRollUp(r);
    int error = 0;
    nutrition::RollUpRecipe(r, error, file);
    EXPECT_EQ(error, 0) << r.Name.str();
    return file == FileKind::Meal ? AddMeal(r) : AddRecipe(r);
  }

  // Stores FLOUR changed as the editor stores it.
  void Store(const std::function<void(food::IngredientRecord&)>& make) {
    food::IngredientRecord r;
    store::ReadRecord(food::IngredientData, flour_, &r);
    std::string oldName = r.Name.str();
    make(r);
    int ref = flour_;
    food::IngredientChanged = false;
    editors::UpdateIngredient(r, ref, oldName);
  }

  static float MealCost(int ref) {
    food::RecipeRecord r;
    nutrition::ReadMealAsRecipe(ref, r);
    return CostOf(r);
  }
  static float PlanCost(int ref) {
    food::PlanRecord p;
    store::ReadRecord(food::PlanData, ref, &p);
    return nutrition::PlanTotals(p).Basic[0];
  }

  int flour_ = 0, dough_ = 0, pie_ = 0, tart_ = 0, candy_ = 0, salted_ = 0, lunch_ = 0, snack_ = 0;
  int week_ = 0, other_ = 0, breadWeek_ = 0;
};

class IngredientChange : public IngredientRefigure, public ::testing::WithParamInterface<Change> {};

TEST_P(IngredientChange, RefiguresWhatUsesItAndNothingElse) {
  const Change& c = GetParam();
  Store(c.make);
  // DOUGH, PIE and TART (through sub-recipes), LUNCH (through TART), WEEK
  // (through LUNCH) and BREAD WEEK (directly).
  const std::string line25 = ui::Trim(platform::ScreenLine(25));
  if (c.refigured == 0) {
    EXPECT_EQ(line25, "FLOUR updated in ingredient file.") << c.what;
  } else {
    const std::string name = std::string(c.what) == "name" ? "WHEAT" : "FLOUR";
    EXPECT_EQ(line25, std::to_string(c.refigured) + " records refigured with the new figures of " + name + ".")
        << c.what;
  }
  EXPECT_NEAR(CostOf(ReadRecipe(dough_)), c.doughCost, 1e-5) << c.what;
  const float dough = CostOf(ReadRecipe(dough_));
  if (dough >= 0) {
    EXPECT_NEAR(CostOf(ReadRecipe(pie_)), dough + 2, 1e-5) << c.what;
    EXPECT_NEAR(CostOf(ReadRecipe(tart_)), dough + 2, 1e-5) << c.what;
    EXPECT_NEAR(MealCost(lunch_), dough + 2, 1e-5) << c.what;
    EXPECT_NEAR(PlanCost(week_), dough + 2, 1e-5) << c.what;
    EXPECT_NEAR(PlanCost(breadWeek_), 2 * dough, 1e-5) << c.what;
  } else {
    EXPECT_LT(CostOf(ReadRecipe(tart_)), 0) << c.what;
    EXPECT_LT(PlanCost(week_), 0) << c.what;
  }
  // Untouched: they do not use it.
  EXPECT_EQ(CostOf(ReadRecipe(candy_)), 99) << c.what;
  EXPECT_EQ(CostOf(ReadRecipe(salted_)), 99) << c.what;
  EXPECT_EQ(MealCost(snack_), 99) << c.what;
  EXPECT_FALSE(food::IngredientChanged) << "nothing is left to update";
}

INSTANTIATE_TEST_SUITE_P(
    Changes, IngredientChange,
    ::testing::Values(
        Change{"cost", [](food::IngredientRecord& r) { r.Cost = "3.00"; }, 6, 3},
        Change{"a nutrient", [](food::IngredientRecord& r) { r.Protein = "12"; }, 6, 1},
        // Kept per LB now, 4 CUP to the LB: a CUP costs a quarter of it.
        Change{"measurement and equivalent",
               [](food::IngredientRecord& r) {
                 r.Measurement = "LB";
                 r.Cost = "2.00";
                 r.VolumeQuantity = "4";
                 r.VolumeMeasure = "CUP";
               },
               6, 0.5f},
        // Its users now name an ingredient that is not there.
        Change{"name", [](food::IngredientRecord& r) { r.Name = "WHEAT"; }, 6, -1.01f},
        Change{"comment", [](food::IngredientRecord& r) { r.Comment = "sifted"; }, 0, 1},
        Change{"stock", [](food::IngredientRecord& r) { food::InStock(r) = "9"; }, 0, 1},
        Change{"section", [](food::IngredientRecord& r) { r.Section = "Baking"; }, 0, 1},
        Change{"the same value", [](food::IngredientRecord& r) { r.Cost = "1"; }, 0, 1}),
    [](const ::testing::TestParamInfo<Change>& param) {
      std::string name = param.param.what;
      for (char& ch : name)
        if (ch == ' ') ch = '_';
      return name;
    });

TEST_F(IngredientRefigure, ANewIngredientFiguresTheRecipesThatNamedIt) {
  food::RecipeRecord r = Recipe("SOUP", "1", {{"2", "CUP", "LEEK", "-1"}});
  nutrition::StartRollUp(r);
  int error = 0;
  nutrition::RollUpRecipe(r, error, FileKind::Recipe);
  ASSERT_EQ(error, nutrition::rollup::NotInIngredientFile);
  const int soup = AddRecipe(r);
  food::IngredientRecord leek;
  food::ZeroRecord(leek);
  leek.Name = "LEEK";
  leek.Measurement = "CUP";
  leek.Cost = "0.75";
  editors::AddIngredient(leek);
  EXPECT_NEAR(CostOf(ReadRecipe(soup)), 1.5f, 1e-5);
  EXPECT_EQ(ui::Trim(platform::ScreenLine(25)), "LEEK added to ingredient file; 1 record refigured.");
}

TEST_F(IngredientRefigure, ManyAreRefiguredOnTheProcessingFrameWhereEscStops) {
  // 60 recipes more that use FLOUR: 66 records in all.
  for (int n = 0; n < 60; ++n) AddFigured(FileKind::Recipe, Recipe("ROLL " + std::to_string(n), "1", {{"1", "CUP", "FLOUR", "1"}}));
  platform::UseScriptBackend("!\"abc\" !Esc", false);  // typed ahead: each pass polls one
  const std::string before = platform::ScreenText();
  Store([](food::IngredientRecord& r) { r.Cost = "2.00"; });
  EXPECT_EQ(platform::ScriptTokensLeft(), 0);
  EXPECT_EQ(ui::Trim(platform::ScreenLine(25)), "3 of 66 records refigured with the new figures of FLOUR.");
  EXPECT_TRUE(food::IngredientChanged) << "the rest waits for Update Information";
  EXPECT_EQ(platform::ScreenText().substr(0, 80 * 24), before.substr(0, 80 * 24)) << "the editor's screen is back";

  // Not stopped: all of them.
  platform::UseScriptBackend("", false);
  Store([](food::IngredientRecord& r) { r.Cost = "3.00"; });
  EXPECT_EQ(ui::Trim(platform::ScreenLine(25)), "66 records refigured with the new figures of FLOUR.");
  EXPECT_FALSE(food::IngredientChanged);
  EXPECT_NEAR(CostOf(ReadRecipe(nutrition::FindFoodRecord(FileKind::Recipe, "ROLL 59"))), 3, 1e-5);
  EXPECT_NEAR(PlanCost(week_), 3 + 2, 1e-5);
}

// The whole program on a scratch copy of the starter set: CHEDDAR CHEESE's
// other equivalent goes from 1.012 SLC to 2 SLC, and Grilled Cheese, the meal
// Soup and Sandwich and the plan Starter Week follow at once.
class StarterRefigure : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::CopyStarterSet(dir_);
    testsupport::CopyShippedFiles(dir_);  // TAV.TBL
  }

  // The stored figures of the three records, and those a roll-up of each
  // gives now.
  struct Figures {
    std::vector<float> Stored, Fresh;
  };
  Figures Read() {
    testsupport::StartScreen("");
    state::Settings.IngredientPath.clear();
    measures::LoadConversionTable();
    store::InitPagePool();
    for (int i = 0; i < food::FoodFileCount; ++i)
      EXPECT_TRUE(testsupport::PrepareFoodFile(static_cast<food::FileId>(i), false)) << i;
    Figures f;
    for (const FileKind file : {FileKind::Recipe, FileKind::Meal}) {
      const int ref = nutrition::FindFoodRecord(file, file == FileKind::Recipe ? "Grilled Cheese" : "Soup and Sandwich");
      food::RecipeRecord r;
      if (file == FileKind::Meal)
        nutrition::ReadMealAsRecipe(ref, r);
      else
        store::ReadRecord(food::RecipeData, ref, &r);
      f.Stored.push_back(nutrition::StoredTotals(r).Basic[0]);
      nutrition::StartRollUp(r);
      int error = 0;
      // A meal takes its recipes' stored figures, so the recipe's fresh ones
      // are written back first (as the recipe roll-up does).
      nutrition::RollUpRecipe(r, error, file);
      f.Fresh.push_back(nutrition::StoredTotals(r).Basic[0]);
    }
    food::PlanRecord plan;
    const int week = nutrition::FindFoodRecord(FileKind::Plan, "Starter Week");
    store::ReadRecord(food::PlanData, week, &plan);
    f.Stored.push_back(nutrition::PlanTotals(plan).Basic[0]);
    nutrition::RollUp.Count = 0;
    nutrition::PlanRollUp(plan, 1, nutrition::PlanPrintout::None);
    f.Fresh.push_back(nutrition::PlanTotals(plan).Basic[0]);
    food::CloseFileSet();
    return f;
  }

  testsupport::ScratchDir dir_;
};

TEST_F(StarterRefigure, ChangingAnEquivalentRefiguresTheRecipeMealAndPlanThatUseIt) {
  const Figures before = Read();
  testsupport::TavOptions options;
  options.Arguments = {"I"};
  const testsupport::TavRun run = testsupport::RunTav(
      dir_, "Ctrl-F Esc \"CHEDDAR CHEESE\" Enter click 8 48 Ctrl-U \"2\" PgDn dump Alt-X", options);
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  ASSERT_EQ(run.Dumps.size(), 1u) << run.Output;
  EXPECT_NE(run.Dumps[0].Line(25).find("records refigured with the new figures of CHEDDAR CHEESE."),
            std::string::npos)
      << run.Dumps[0].Line(25);
  const Figures after = Read();
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NEAR(after.Stored[i], after.Fresh[i], 1e-4f * after.Fresh[i]) << i;
    // Two slices are one ounce now, no longer 1.98 ounces at 0.40.
    EXPECT_LT(after.Stored[i], before.Stored[i] - 0.35f) << i;
  }
}

}  // namespace
