// The shipped starter plan posted into a new shopping list: the printed list
// is checked line by line against the amounts this test works out from the
// plan, meal and recipe records themselves (each line's quantity over its
// conversion factor from the table or the ingredient's equivalents, scaled by
// the servings used), ordered by supplier, section and name.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "food/file_set.h"
#include "food/records.h"
#include "measures/conversion.h"
#include "measures/conversion_table.h"
#include "nutrition/plan_roll_up.h"
#include "nutrition/roll_up.h"
#include "plans/shopping_list.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "tests/nutrition/report_capture.h"
#include "tests/plans/plan_files.h"
#include "ui/field.h"
#include "ui/screen.h"

namespace fs = std::filesystem;

namespace {

using food::FileKind;

// The expected amounts are worked out here by walking the records, without calling the posting
// code, so the two sides meet only in the test's comparisons. Each test posts into scratch copies,
// leaving the built database unchanged.
class StarterPlan : public ::testing::Test {
 protected:
  // The files must be in place before the loop at the end prepares each of them. A fatal failure
  // here skips the test body, but TearDown still runs.
  void SetUp() override {
    const fs::path built = fs::path(LARDERON_BINARY_DIR) / "starter" / "american";
    for (const char* name : {"INGRED.DAT", "INGRED.KEY", "INGOVER.KEY", "RECIPE.DAT", "RECIPE.KEY", "MEAL.DAT",
                             "MEAL.KEY", "PLAN.DAT", "PLAN.KEY"}) {
      // Checked before the copy because copy_file throws when its source is missing, which would
      // hide the hint about the target to build.
      ASSERT_TRUE(fs::exists(built / name)) << "built by the starter_database target";
      fs::copy_file(built / name, dir_.path() / name);
    }
    fs::copy_file(fs::path(LARDERON_SOURCE_DIR) / "data" / "TAV.TBL", dir_.path() / "TAV.TBL");
    testsupport::StartScreen("");
    state::Settings.IngredientPath.clear();
    measures::LoadConversionTable();
    store::InitPagePool();
    for (int i = 0; i < food::FoodFileCount; ++i)
      ASSERT_TRUE(testsupport::PrepareFoodFile(static_cast<food::FileId>(i), false)) << i;
    // These are globals that outlive a test; values left by an earlier one would change the
    // amounts posted or add nutrition lines to the printed list.
    plans::ResetShopping();
    state::DisplayNutrition = false;
  }
  void TearDown() override {
    plans::ResetShopping();
    food::CloseFileSet();
    CheckEveryFoodFile();
    EXPECT_EQ(planstest::TavcheckProblems(dir_.path()), "");
  }

  // The amount of each ingredient (by record number) that `servings` of the
  // record need; 0 servings are all of them.
  void Need(const food::RecipeRecord& r, float servings) {
    // A count of 0 or less is taken as one serving, which also keeps the division below defined.
    // Using 2 servings of a recipe for 4 gives f = 0.5; using 0 gives f = 1.
    float s = ui::NumberValue(r.Servings.view());
    if (s <= 0) s = 1;
    const float f = (servings == 0 ? s : servings) / s;
    for (int i = 0; i < food::RecipeLines && !r.ItemNames[i].empty(); ++i) {
      const std::string measure = ui::UpperCase(ui::Trim(r.Measures[i].view()));
      const float q = ui::NumberValue(r.Quantities[i].view());
      if (measure == "SER") {
        food::RecipeRecord sub = Read(FileKind::Recipe, r.ItemNames[i].str());
        float used = q;
        // The 0 has to be resolved before scaling: passed on as f * 0 it would mean the whole part
        // again and lose f. With f = 0.5 and a part of 4 servings, used is 4 and the call asks for
        // 2.
        if (used == 0) used = ui::NumberValue(sub.Servings.view());
        if (used == 0) used = 1;
        Need(sub, f * used);
      } else if (measure != "CMT" && measure != "MLS") {
        const int ref = nutrition::FindFoodRecord(FileKind::Ingredient, r.ItemNames[i].str());
        // A fatal assertion only leaves this call of Need; its callers carry on with their next
        // line.
        ASSERT_NE(ref, 0) << r.ItemNames[i].str();
        // With f = 0.5, a line of 2 CUP where 4 CUP make a LB adds 0.5 * 2 / 4 = 0.25 LB.
        amounts_[ref] += f * q / Factor(ref, r.Measures[i].str());
      }
    }
  }

  // How many `measure` make one measurement of ingredient `ref`: every
  // starter line converts through the table or the ingredient's equivalents.
  static double Factor(int ref, const std::string& measure) {
    food::IngredientRecord r;
    store::ReadRecord(food::IngredientData, ref, &r);
    const double f = measures::KnownFactor(r, measure);
    EXPECT_GT(f, 0) << r.Name.str() << " in " << measure;
    return f;
  }

  static food::RecipeRecord Read(FileKind file, const std::string& name) {
    food::RecipeRecord r;
    food::ZeroRecord(r);
    const int ref = nutrition::FindFoodRecord(file, name);
    EXPECT_NE(ref, 0) << name;
    // A meal is read into the recipe layout so that Need can walk both kinds with the same loop.
    if (file == FileKind::Meal)
      nutrition::ReadMealAsRecipe(ref, r);
    else
      store::ReadRecord(food::RecipeData, ref, &r);
    return r;
  }

  // In each ingredient's own measurement. A new entry starts at 0, so lines from several recipes
  // simply add up.
  std::map<int, float> amounts_;
  testsupport::ScratchDir dir_;
};

std::string Fixed(float value, int width) {
  char text[32];
  std::snprintf(text, sizeof text, "%*.2f", width, static_cast<double>(value));
  return text;
}

// Text already at or over the width is kept whole, never cut: "QT" at width 4 becomes two spaces
// and "QT".
std::string Right(std::string text, std::size_t width) {
  text = ui::Trim(text);
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string Left(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

TEST_F(StarterPlan, PostedIntoANewListItPrintsEveryIngredientWithItsAmountAndCost) {
  food::PlanRecord plan;
  ASSERT_NE(nutrition::FindFoodRecord(FileKind::Plan, "Starter Week"), 0);
  store::ReadRecord(food::PlanData, nutrition::FindFoodRecord(FileKind::Plan, "Starter Week"), &plan);

  // Empty lines are skipped rather than ending the loop, so items after a gap still count.
  for (int i = 0; i < food::PlanLines; ++i) {
    if (plan.ItemNames[i].empty()) continue;
    const std::string measure = ui::UpperCase(ui::Trim(plan.Measures[i].view()));
    const float q = ui::NumberValue(plan.Quantities[i].view());
    if (measure == "SER" || measure == "MLS") {
      Need(Read(measure == "SER" ? FileKind::Recipe : FileKind::Meal, plan.ItemNames[i].str()), q);
    } else {
      const int ref = nutrition::FindFoodRecord(FileKind::Ingredient, plan.ItemNames[i].str());
      ASSERT_NE(ref, 0);
      amounts_[ref] += q / Factor(ref, plan.Measures[i].str());
    }
  }
  // Guards against a nearly empty plan, for which the comparisons below would prove little.
  ASSERT_GE(amounts_.size(), 20u);

  // The expected list: by supplier, section and name.
  std::map<std::string, food::IngredientRecord> ordered;
  for (const auto& [ref, amount] : amounts_) {
    food::IngredientRecord r;
    store::ReadRecord(food::IngredientData, ref, &r);
    r.ShoppingQuantity = amount;
    // The map's key order becomes the expected print order. Two records with the same key would
    // leave just the later one, so the key has to tell ingredients apart.
    ordered[food::SupplierSectionKey(r)] = r;
  }
  std::vector<std::string> expected = {"", "Following is the Shopping list. ****************************", ""};
  std::string supplier, section;  // an empty supplier gets no heading
  float total = 0;
  for (const auto& [key, r] : ordered) {
    if (ui::UpperCase(r.Supplier.str()) != supplier) {
      expected.insert(expected.end(), {"", "", r.Supplier.str() + " ***********************"});
      supplier = ui::UpperCase(r.Supplier.str());
      // Forgetting the section makes a new supplier print its section heading even when the name
      // equals the previous supplier's last one.
      section.clear();
    }
    if (ui::UpperCase(r.Section.str()) != section) {
      expected.insert(expected.end(), {"", "  " + r.Section.str()});
      section = ui::UpperCase(r.Section.str());
    }
    // Pieces and slices are bought whole.
    const std::string unit = ui::UpperCase(r.Measurement.str());
    const bool whole = unit == "EA" || unit == "SLC";
    // The small allowance keeps float error from adding a piece: 2.0004 is listed as 2, while 2.3
    // becomes 3.
    std::string quantity =
        ui::Trim(ui::FormatNumber(whole ? std::ceil(r.ShoppingQuantity - 0.001f) : r.ShoppingQuantity, 5));
    if (quantity.empty()) quantity = ".0001";
    const float cost = ui::NumberValue(r.Cost.view());
    const std::string measure = r.Measurement.str();
    // Without a measurement the price ends in "/ea. ", as wide as the slash and four padded
    // characters otherwise used, so comments stay aligned.
    expected.push_back("    " + Right(quantity, 5) + Right(measure, 4) + " " + Left(r.Name.str() + " ", 21) + "@" +
                       Fixed(cost, 6) + (measure.empty() ? "/ea. " : "/" + Left(measure + " ", 4)) +
                       r.Comment.str());
    // Uses the exact amount, not the rounded one: 1.5 pieces at 1.20 are listed as 2 but cost
    // 1.80.
    total += cost * r.ShoppingQuantity;
  }
  expected.insert(expected.end(),
                  {"", "The total estimated cost for the above shopping list is $" + Fixed(total, 7), ""});

  nutrition::CurrentPlan = plan;
  // With either switch on, quantities already in the records or stock on hand would shift the
  // amounts away from those computed above.
  plans::Shopping.AddToExisting = false;
  plans::Shopping.SubtractStock = false;
  const std::vector<std::string> lines = nutritiontest::Capture([] { plans::PostPlan(plans::ListRun::PostAndPrint); });
  // Fatal, because the loop indexes both lists by the same position.
  ASSERT_EQ(lines.size(), expected.size()) << nutritiontest::Joined(lines);
  for (std::size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i;

  // Every posted ingredient is on SHOPLIST.KEY with its quantity to buy.
  for (const auto& [ref, amount] : amounts_) {
    // Read again after posting, since the copies made earlier hold the quantities from before it.
    // The tolerance is relative: 0.0002 for an amount of 2.
    food::IngredientRecord r;
    store::ReadRecord(food::IngredientData, ref, &r);
    EXPECT_NEAR(r.ShoppingQuantity, amount, 1e-4f * amount) << r.Name.str();
  }
  // The plan's own cost agrees with the list's for a plan bought whole.
  nutrition::PlanRollUp(plan, 1, nutrition::PlanPrintout::None);
  // Allows one percent of the total, looser than for the amounts: 0.50 on a list costing 50.
  EXPECT_NEAR(nutrition::PlanTotals(plan).Basic[nutrition::slot::Cost], total, 0.01f * total);
}

}  // namespace
