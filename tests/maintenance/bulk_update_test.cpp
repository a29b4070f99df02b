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
#include "nutrition/refigure.h"
#include "nutrition/roll_up.h"
#include "platform/script.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "store/data_file.h"
#include "store/key_file.h"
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

// The bulk update and the refigure of an ingredient's users work each
// sub-recipe out once and keep what they wrote: what they store must be
// byte for byte what refiguring each record on its own, in the same order,
// stores.  The records reach the cases where that could differ: a chain of
// sub-recipes longer than the count of roll-ups, met at different depths and
// again and again, before and after its own turn; recipes that call each
// other or themselves; failures under a sub-recipe; meals and plans of all
// of them.
class RefigureBatchTest : public BulkUpdateTest {
 protected:
  void SetUp() override {
    BulkUpdateTest::SetUp();
    AddIngredient("SUGAR", "CUP", [](food::IngredientRecord& r) {
      r.Cost = "0.50";
      r.Carbohydrate = "200";
    });
    AddIngredient("EGG", "EA", [](food::IngredientRecord& r) {
      r.Cost = "0.20";
      r.Protein = "6";
      r.Fat = "5";
    });
    // CHAIN 01 .. CHAIN 12, each on the one before: CHAIN 11 and 12 take
    // more roll-ups than the count allows.
    for (int k = 1; k <= 12; ++k) {
      std::vector<nutritiontest::Line> lines = {{"1", "CUP", "SUGAR", "1"}};
      if (k > 1) lines.push_back({"1", "SER", Chain(k - 1), ""});
      else lines.push_back({"2", "EA", "EGG", "1"});
      AddRecipe(Chain(k), "2", lines);
    }
    // Key order puts these before and after the chain.
    AddRecipe("A TOP", "4", {{"1", "SER", Chain(5), ""}, {"2", "SER", Chain(6), ""}, {"1", "CUP", "FLOUR", "1"}});
    AddRecipe("B TOP", "1", {{"1", "SER", Chain(3), ""}, {"1", "SER", "chain 03", ""}, {"", "SER", Chain(2), ""}});
    AddRecipe("ZA TOP", "3", {{"1", "SER", Chain(9), ""}});
    AddRecipe("ZB TOP", "3", {{"1", "SER", Chain(4), ""}, {"1", "SER", Chain(8), ""}});
    AddRecipe("LOOP A", "1", {{"1", "SER", "LOOP B", ""}, {"1", "CUP", "FLOUR", "1"}});
    AddRecipe("LOOP B", "1", {{"1", "CUP", "SUGAR", "1"}, {"1", "SER", "LOOP A", ""}});
    AddRecipe("SELF", "1", {{"1", "CUP", "FLOUR", "1"}, {"1", "SER", "self", ""}});
    AddRecipe("BROKEN", "1", {{"1", "CUP", "FLOUR", "1"}, {"1", "CUP", "NO SUCH THING", "1"}});
    AddRecipe("USES BROKEN", "1", {{"1", "SER", "BROKEN", ""}, {"1", "SER", Chain(2), ""}});
    AddRecipe("WRONG MEASURE", "1", {{"1", "SER", Chain(1), ""}, {"3", "OZ", "EGG", ""}});
    AddMeal(Recipe("MEAL ONE", "2", {{"1", "SER", Chain(4), ""}, {"1", "SER", "B TOP", ""}, {"1", "EA", "EGG", "1"}}));
    AddMeal(Recipe("MEAL TWO", "1", {{"", "SER", "USES BROKEN", ""}, {"1", "SER", Chain(12), ""}}));
    AddPlan(Plan("PLAN ONE", {{"1", "SER", Chain(10), ""}, {"2", "MLS", "MEAL ONE", ""}, {"", "SER", "A TOP", ""},
                              {"1", "CUP", "SUGAR", "1"}, {"1", "SER", "ZA TOP", ""}}));
    AddPlan(Plan("PLAN TWO", {{"1", "MLS", "MEAL TWO", ""}, {"1", "SER", "LOOP A", ""}, {"", "MLS", "DINNER", ""}}));
    SetFlourCost("2.50");
  }

  static std::string Chain(int k) { return std::string("CHAIN ") + (k < 10 ? "0" : "") + std::to_string(k); }

  static food::PlanRecord Plan(const std::string& name, const std::vector<nutritiontest::Line>& lines) {
    food::PlanRecord p;
    food::ZeroRecord(p);
    p.Name = name;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      p.Quantities[i] = lines[i].Quantity;
      p.Measures[i] = lines[i].Measure;
      p.ItemNames[i] = lines[i].Name;
      p.ConversionTexts[i] = lines[i].Conversion;
    }
    return p;
  }

  // The bytes of every slot of the recipe, meal and plan files.
  static std::vector<std::vector<char>> Slots() {
    std::vector<std::vector<char>> slots;
    for (store::DataFile* data : {&food::RecipeData, &food::MealData, &food::PlanData}) {
      for (int n = 1; n < store::RecordSlots(*data); ++n) {
        std::vector<char> bytes(static_cast<std::size_t>(data->RecordSize));
        store::ReadRecord(*data, n, bytes.data());
        slots.push_back(std::move(bytes));
      }
    }
    return slots;
  }
  static void PutBack(const std::vector<std::vector<char>>& slots) {
    std::size_t at = 0;
    for (store::DataFile* data : {&food::RecipeData, &food::MealData, &food::PlanData})
      for (int n = 1; n < store::RecordSlots(*data); ++n) store::WriteRecord(*data, n, slots[at++].data());
  }

  // Names the records whose bytes differ, with their costs.
  static void ExpectSame(const std::vector<std::vector<char>>& batch, const std::vector<std::vector<char>>& alone) {
    ASSERT_EQ(batch.size(), alone.size());
    for (std::size_t i = 0; i < alone.size(); ++i) {
      if (batch[i] == alone[i]) continue;
      food::RecipeRecord a, b;  // the head of every kind: status, cuisine, name
      std::memcpy(&a, batch[i].data(), std::min(sizeof a, batch[i].size()));
      std::memcpy(&b, alone[i].data(), std::min(sizeof b, alone[i].size()));
      std::size_t at = 0;
      while (batch[i][at] == alone[i][at]) ++at;
      ADD_FAILURE() << "record " << std::string(batch[i].data() + 2, 40) << " differs from byte " << at
                    << "; recipe-form costs " << CostOf(a) << " and " << CostOf(b);
    }
  }

  // Each record of a file in key order refigured on its own, as the bulk
  // update did before it kept anything.
  static void EachOnItsOwn(food::FileKind kind) {
    store::KeyFile& key = *food::GlobalsOf(kind).NameKey;
    std::vector<int> refs;
    int ref = 0;
    std::string at;
    store::ResetKeyPosition(key);
    while (store::NextEntry(key, ref, at)) refs.push_back(ref);
    store::ResetKeyPosition(key);
    for (const int r : refs) {
      if (kind == food::FileKind::Plan) {
        food::PlanRecord plan;
        store::ReadRecord(food::PlanData, r, &plan);
        nutrition::RefigurePlan(r, plan);
      } else {
        food::RecipeRecord record;
        if (kind == food::FileKind::Meal)
          nutrition::ReadMealAsRecipe(r, record);
        else
          store::ReadRecord(food::RecipeData, r, &record);
        nutrition::RefigureRecipe(kind, r, record);
      }
    }
  }
};

TEST_F(RefigureBatchTest, TheBulkUpdateStoresWhatRefiguringEachRecordOnItsOwnStores) {
  const std::vector<std::vector<char>> stale = Slots();
  maintenance::UpdateFlags.UpdateNutrition = true;
  RunBulkUpdate("");
  ASSERT_EQ(state::PendingMessage.str(), "Update Completed");
  EXPECT_FALSE(nutrition::RefigureBatch.Active);
  const std::vector<std::vector<char>> batch = Slots();

  PutBack(stale);
  ASSERT_EQ(Slots(), stale);
  for (food::FileKind kind : {food::FileKind::Recipe, food::FileKind::Meal, food::FileKind::Plan}) EachOnItsOwn(kind);
  ExpectSame(batch, Slots());
  EXPECT_NE(Slots(), stale);
  // The count at work: ZA TOP takes ten roll-ups (it and nine of the chain)
  // and is figured; CHAIN 11 takes one too many.
  EXPECT_GT(CostOf(ReadRecipe(nutrition::FindFoodRecord(food::FileKind::Recipe, "ZA TOP"))), 0.0f);
  EXPECT_LT(CostOf(ReadRecipe(nutrition::FindFoodRecord(food::FileKind::Recipe, Chain(11)))), 0.0f);
}

TEST_F(RefigureBatchTest, TheUsersOfAnIngredientAreStoredAsRefiguringEachOnItsOwnStoresThem) {
  const std::vector<std::vector<char>> stale = Slots();
  const nutrition::FigureUsers users = nutrition::FindUsers({"SUGAR", "egg"});
  ASSERT_GT(users.Count(), 20);
  const nutrition::Refigured done = nutrition::RefigureUsers(users, nutrition::RefigureProgress::Quiet);
  EXPECT_EQ(done.Records, users.Count());
  EXPECT_FALSE(nutrition::RefigureBatch.Active);
  const std::vector<std::vector<char>> batch = Slots();

  PutBack(stale);
  food::RecipeRecord record;
  food::PlanRecord plan;
  for (const int r : users.Recipes) {
    store::ReadRecord(food::RecipeData, r, &record);
    nutrition::RefigureRecipe(food::FileKind::Recipe, r, record);
  }
  for (const int r : users.Meals) {
    nutrition::ReadMealAsRecipe(r, record);
    nutrition::RefigureRecipe(food::FileKind::Meal, r, record);
  }
  for (const int r : users.Plans) {
    store::ReadRecord(food::PlanData, r, &plan);
    nutrition::RefigurePlan(r, plan);
  }
  ExpectSame(batch, Slots());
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
