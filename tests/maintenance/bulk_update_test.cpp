// The bulk update: "Update Information " and its questions, and the job
// refiguring exchanges, recipes, meals and plans in that order, on small
// food files in a scratch directory.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "food/file_set.h"
#include "maintenance/bulk_update.h"
#include "nutrition/nutrition_display.h"
#include "platform/script.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "store/data_file.h"
#include "tests/food/check_files.h"
#include "tests/nutrition/food_files.h"
#include "tests/support/scratch.h"
#include "tests/support/tav_run.h"
#include "ui/menu.h"

namespace {

class BulkUpdateTest : public nutritiontest::FoodFilesTest {
 protected:
  void SetUp() override {
    FoodFilesTest::SetUp();
    maintenance::ResetBulkUpdate();
    flour_ = AddIngredient("FLOUR", "CUP", [](food::IngredientRecord& r) {
      r.Cost = "1.00";
      r.Carbohydrate = "95";
      r.Protein = "13";
    });
    // The figures stored with the records are stale (cost 0): the bulk
    // update is what brings them up to date.
    bread_ = AddRecipe("BREAD", "2", {{"2", "CUP", "FLOUR", "1"}});
    rolls_ = AddRecipe("ROLLS", "4", {{"1", "SER", "BREAD", ""}, {"1", "CUP", "FLOUR", "1"}});
    dinner_ = AddMeal(Recipe("DINNER", "1", {{"1", "SER", "BREAD", ""}}));
    supper_ = AddMeal(Recipe("SUPPER", "1", {{"2", "SER", "ROLLS", ""}}));
    food::PlanRecord plan;
    food::ZeroRecord(plan);
    plan.Name = "WEEK";
    plan.Quantities[0] = "1";
    plan.Measures[0] = "MLS";
    plan.ItemNames[0] = "DINNER";
    plan_ = AddPlan(plan);
    SetFlourCost("3.00");
  }
  void TearDown() override {
    FoodFilesTest::TearDown();
    CheckEveryFoodFile();
  }

  void SetFlourCost(const char* cost) {
    food::IngredientRecord r;
    store::ReadRecord(food::IngredientData, flour_, &r);
    r.Cost = cost;
    store::WriteRecord(food::IngredientData, flour_, &r);
  }

  static float MealCost(int n) {
    food::MealRecord m;
    store::ReadRecord(food::MealData, n, &m);
    float v = 0;
    std::memcpy(&v, &m.Totals[0], sizeof v);
    return v;
  }
  static float PlanCost(int n) {
    food::PlanRecord p;
    store::ReadRecord(food::PlanData, n, &p);
    float v = 0;
    std::memcpy(&v, &p.Totals[0], sizeof v);
    return v;
  }

  void RunBulkUpdate(const std::string& script) {
    platform::UseScriptBackend(script, false);
    state::StateLetter = 'C';
    maintenance::BulkUpdate();
    EXPECT_EQ(state::StateLetter, ' ');
  }

  int flour_ = 0, bread_ = 0, rolls_ = 0, dinner_ = 0, supper_ = 0, plan_ = 0;
};

TEST_F(BulkUpdateTest, MealsAndPlansTakeUpTheRecipesJustRefigured) {
  maintenance::UpdateFlags.UpdateNutrition = true;
  RunBulkUpdate("");
  EXPECT_FLOAT_EQ(CostOf(ReadRecipe(bread_)), 3.0f);         // 2 cups at 3.00 over 2
  EXPECT_FLOAT_EQ(CostOf(ReadRecipe(rolls_)), 1.5f);         // (3.00 + 3.00) over 4
  EXPECT_FLOAT_EQ(MealCost(dinner_), 3.0f);                  // one serving of BREAD
  EXPECT_FLOAT_EQ(MealCost(supper_), 3.0f);                  // two servings of ROLLS
  EXPECT_FLOAT_EQ(PlanCost(plan_), 3.0f);                    // one DINNER
  EXPECT_EQ(state::PendingMessage.str(), "Update Completed");
  // Calories come with the figures: 4 x (95 + 13) per cup.
  EXPECT_FLOAT_EQ(Slot(ReadRecipe(bread_), 1), 432.0f);
}

TEST_F(BulkUpdateTest, EscDuringMealsLeavesPlansUntouched) {
  maintenance::UpdateFlags.UpdateNutrition = true;
  // Two recipes poll a key each (any key goes on); the first meal sees Esc.
  RunBulkUpdate("!\"a\" !\"b\" !Esc");
  EXPECT_FLOAT_EQ(CostOf(ReadRecipe(bread_)), 3.0f);
  EXPECT_FLOAT_EQ(CostOf(ReadRecipe(rolls_)), 1.5f);
  EXPECT_FLOAT_EQ(MealCost(dinner_), 0.0f);
  EXPECT_FLOAT_EQ(MealCost(supper_), 0.0f);
  EXPECT_FLOAT_EQ(PlanCost(plan_), 0.0f);
  EXPECT_TRUE(state::PendingMessage.empty());
}

TEST_F(BulkUpdateTest, ExchangesAloneAreRefiguredForLiveIngredients) {
  maintenance::UpdateFlags.RefigureExchanges = true;
  food::IngredientRecord gone;
  food::ZeroRecord(gone);
  gone.Name = "GONE";
  gone.Carbohydrate = "15";
  int n = 0;
  store::StoreNewRecord(food::IngredientData, n, &gone);
  store::FreeRecord(food::IngredientData, n);
  food::IngredientRecord freed;
  store::ReadRecord(food::IngredientData, n, &freed);
  RunBulkUpdate("");
  food::IngredientRecord flour;
  store::ReadRecord(food::IngredientData, flour_, &flour);
  EXPECT_FALSE(flour.Exchanges[1].empty());  // bread exchanges from 95 g of carbohydrate
  food::IngredientRecord after;
  store::ReadRecord(food::IngredientData, n, &after);
  EXPECT_EQ(std::memcmp(&after, &freed, sizeof after), 0);
  EXPECT_EQ(state::PendingMessage.str(), "Exchanges Updated");
  EXPECT_FLOAT_EQ(CostOf(ReadRecipe(bread_)), 0.0f);  // nutrition was not asked for
}

// Every live slot up to the last is refigured from its own nutrients; the
// freed slots between them are left byte for byte.
TEST_F(BulkUpdateTest, ExchangesAreRefiguredUpToTheLastSlotAndFreedSlotsLeftAsTheyAre) {
  maintenance::UpdateFlags.RefigureExchanges = true;
  struct Case {
    const char* Name;
    const char* Carbohydrate;
    const char* Protein;
    const char* Fat;
    bool Freed;
  };
  const Case cases[] = {
      {"GONE", "15", "7", "", true},  {"OATS", "60", "10", "6", false}, {"MILK", "12", "8", "8", false},
      {"LEFT", "30", "", "5", true},  {"BEEF", "", "21", "15", false},  // the last slot
  };
  std::vector<int> slots;
  for (const Case& c : cases) {
    auto fill = [&c](food::IngredientRecord& r) {
      r.Carbohydrate = c.Carbohydrate;
      r.Protein = c.Protein;
      r.Fat = c.Fat;
    };
    if (c.Freed) {
      food::IngredientRecord r;
      food::ZeroRecord(r);
      r.Name = c.Name;
      fill(r);
      int n = 0;
      store::StoreNewRecord(food::IngredientData, n, &r);
      slots.push_back(n);
    } else {
      slots.push_back(AddIngredient(c.Name, "CUP", fill));
    }
  }
  // The body of a freed slot is whatever happens to be there: here the
  // ingredient it held, behind the link of the free chain.
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    if (!cases[i].Freed) continue;
    food::IngredientRecord held;
    store::ReadRecord(food::IngredientData, slots[i], &held);
    store::FreeRecord(food::IngredientData, slots[i]);
    food::IngredientRecord freed;
    store::ReadRecord(food::IngredientData, slots[i], &freed);
    held.Status = freed.Status;
    store::WriteRecord(food::IngredientData, slots[i], &held);
  }
  ASSERT_EQ(slots.back(), store::RecordSlots(food::IngredientData) - 1);
  std::vector<food::IngredientRecord> before(std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) store::ReadRecord(food::IngredientData, slots[i], &before[i]);

  RunBulkUpdate("");
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    food::IngredientRecord after;
    store::ReadRecord(food::IngredientData, slots[i], &after);
    food::IngredientRecord expected = before[i];
    if (!cases[i].Freed) {
      nutrition::FillExchanges(expected);
      EXPECT_NE(std::memcmp(&expected, &before[i], sizeof expected), 0) << cases[i].Name << " has exchanges";
    }
    EXPECT_EQ(std::memcmp(&after, &expected, sizeof after), 0) << cases[i].Name;
  }
}

TEST_F(BulkUpdateTest, TheMenuAsksAndStartsTheJob) {
  struct Case {
    bool AutoFill;
    const char* Keys;
    bool Exchanges, Nutrition;
    char Letter;
  };
  const Case cases[] = {
      {true, "\"Y\" \"Y\"", true, true, 'C'},
      {true, "\"N\" \"Y\"", false, true, 'C'},
      {true, "Esc", false, false, ' '},
      {false, "\"Y\"", false, true, 'C'},
      // Auto-fill off: one question; 'N' starts nothing and the menu stays.
      {false, "\"N\"", false, false, ' '},
  };
  for (const Case& c : cases) {
    maintenance::ResetBulkUpdate();
    state::Settings.AutoFillExchanges = c.AutoFill ? 1 : 0;
    state::StateLetter = ' ';
    ui::Menu.Quit = true;
    platform::UseScriptBackend(c.Keys, false);
    maintenance::UpdateMenu();
    EXPECT_EQ(platform::ScriptTokensLeft(), 0) << c.Keys;
    EXPECT_EQ(maintenance::UpdateFlags.RefigureExchanges, c.Exchanges) << c.Keys;
    EXPECT_EQ(maintenance::UpdateFlags.UpdateNutrition, c.Nutrition) << c.Keys;
    EXPECT_EQ(state::StateLetter, c.Letter) << c.Keys;
    EXPECT_EQ(ui::Menu.Quit, c.Letter == 'C') << c.Keys;
  }
}

}  // namespace

namespace {

// Files > Update Information in the real program.
TEST(UpdateMenuProgram, UpdateInformationRunsTheBulkUpdate) {
  testsupport::ScratchDir dir;
  testsupport::TavOptions recipes;
  recipes.Arguments = {"R"};
  auto setup = testsupport::RunTav(dir, "\"Y\" \"Y\" \"Y\" \"Y\" Alt-X", recipes);
  ASSERT_EQ(setup.ExitCode, 0) << setup.Output;
  auto run = testsupport::RunTav(dir, "F10 Right Down Down Down Down Enter \"N\" \"Y\" dump Alt-X");
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  ASSERT_EQ(run.Dumps.size(), 1u) << run.Output;
  EXPECT_NE(run.Dumps[0].Line(25).find("Update Completed"), std::string::npos) << run.Dumps[0].All();
  CheckEveryFoodFile();
}

}  // namespace
