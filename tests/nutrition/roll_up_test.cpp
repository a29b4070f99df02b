// The roll-up of a recipe or meal through the ingredient and recipe files:
// per-serving figures, the error markers with their line, sub-recipes in
// both modes, the count of recipe roll-ups, and the nutrition of one line.
#include "nutrition/roll_up.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "measures/conversion.h"
#include "measures/conversion_table.h"
#include "nutrition/nutrition_display.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "tests/measures/table_support.h"
#include "tests/nutrition/food_files.h"
#include "tests/support/scratch.h"
#include "ui/field.h"
#include "ui/screen.h"

namespace {

using food::FileKind;

using nutritiontest::Line;
namespace slot = nutrition::slot;

// The window's picture while it waits (F1 takes it through the help hook).
std::string Picture;
void TakePicture(const std::string&) { Picture = platform::ScreenText(); }

class RollUpTest : public nutritiontest::FoodFilesTest {
 protected:
  void SetUp() override {
    FoodFilesTest::SetUp();
    AddIngredient("FLOUR", "CUP", [](food::IngredientRecord& r) {
      r.Cost = "1.00";
      r.Carbohydrate = "90";
      r.Protein = "12";
      food::InStock(r) = "5";
    });
    AddIngredient("SUGAR", "LB", [](food::IngredientRecord& r) { r.Cost = "2.00"; });
  }

  // Rolls the record up from the top, as the editors do; changed_ is what
  // the roll-up said of the record.
  int Figure(food::RecipeRecord& r, FileKind file = FileKind::Recipe) {
    nutrition::StartRollUp(r);
    int error = 0;
    changed_ = nutrition::RollUpRecipe(r, error, file);
    return error;
  }

  bool changed_ = false;
};

TEST_F(RollUpTest, LinesAddPerServing) {
  food::RecipeRecord r = Recipe("BREAD", "4", {{"2", "CUP", "FLOUR", "1"}});
  EXPECT_EQ(Figure(r), 0);
  EXPECT_FLOAT_EQ(CostOf(r), 0.5f);
  EXPECT_FLOAT_EQ(Slot(r, slot::Carbohydrate), 45);
  EXPECT_FLOAT_EQ(Slot(r, slot::Calories), 4 * (45 + 6));
  EXPECT_EQ(Slot(r, 12 + slot::InStock), 0) << "the stock is never summed";
  EXPECT_TRUE(changed_);

  // The same figures again: nothing changed.
  EXPECT_EQ(Figure(r), 0);
  EXPECT_FALSE(changed_);

  // Empty servings count as one and are stored so; an empty name ends the
  // lines, whatever follows.
  food::RecipeRecord one =
      Recipe("ONE", "", {{"2", "CUP", "FLOUR", "1"}, {"", "", "", ""}, {"1", "CUP", "NOT THERE", ""}});
  EXPECT_EQ(Figure(one), 0);
  EXPECT_EQ(one.Servings.str(), "1");
  EXPECT_FLOAT_EQ(CostOf(one), 2);
}

TEST_F(RollUpTest, ConversionValueTypedOnTheLineIsKept) {
  // No table entry and no equivalent: only the value the user typed.
  food::RecipeRecord r = Recipe("CANDY", "1", {{"2", "CUP", "SUGAR", "2"}});
  EXPECT_EQ(Figure(r), 0);
  EXPECT_FLOAT_EQ(CostOf(r), 2);
  EXPECT_EQ(r.ConversionTexts[0].str(), "2");
  EXPECT_EQ(Figure(r), 0) << "a second roll-up uses the same value";
  EXPECT_EQ(r.ConversionTexts[0].str(), "2");
  EXPECT_FLOAT_EQ(CostOf(r), 2);

  // A line without a value gets the table's; none to be had is -6.
  food::RecipeRecord plain = Recipe("PLAIN", "1", {{"3", "CUP", "FLOUR", ""}});
  EXPECT_EQ(Figure(plain), 0);
  EXPECT_EQ(plain.ConversionTexts[0].str(), "1");
  food::RecipeRecord lost = Recipe("LOST", "1", {{"1", "CUP", "FLOUR", ""}, {"2", "CUP", "SUGAR", ""}});
  EXPECT_EQ(Figure(lost), nutrition::rollup::CannotConvert);
  EXPECT_EQ(lost.ConversionTexts[1].str(), "-1");
}

// A factor of 0 in TAV.TBL counts as 1: a BAG line of the CUP flour adds
// as many cups, in a roll-up (again from the value it left on the line) and
// in the nutrition of the line alone.
TEST_F(RollUpTest, ATableFactorOfZeroCountsAsOne) {
  testsupport::WriteFileBytes("TAV.TBL", measurestest::JoinLines(measurestest::TableLines({" 0    *  BAG  =  CUP"})));
  measures::LoadConversionTable();
  ASSERT_EQ(measures::TableFactor("BAG", "CUP"), "0");
  food::RecipeRecord r = Recipe("BAGGED", "2", {{"3", "BAG", "FLOUR", ""}});
  for (int pass = 1; pass <= 2; ++pass) {
    EXPECT_EQ(Figure(r), 0) << "pass " << pass;
    EXPECT_FLOAT_EQ(CostOf(r), 1.5f) << "pass " << pass;  // 3 CUP at 1.00 over 2 servings
    EXPECT_FLOAT_EQ(Slot(r, slot::Carbohydrate), 135) << "pass " << pass;
  }
  platform::UseScriptBackend("F1 Enter", false);
  ui::ShowHelpHook = TakePicture;
  nutrition::LineNutrition("3", "BAG", "FLOUR", "", FileKind::Recipe);
  ui::ShowHelpHook = nullptr;
  EXPECT_NE(Picture.find("     270g Carbs("), std::string::npos) << Picture;
}

TEST_F(RollUpTest, ALinesFactorFollowsTheTableAndTheIngredientAtFullPrecision) {
  measurestest::SetEntries({{"16", "OZ", "LB"}, {"237", "ML", "CUP"}, {"454", "GR", "LB"}});
  struct Case {
    const char* name;
    const char *measurement, *price, *volume, *other;  // the ingredient as it is now
    Line line;                                        // with the text an earlier roll-up stored
    float cost;                                       // of the one serving
    const char* text;                                 // the line's text afterwards
  } cases[] = {
      // Kept per OZ with 4 CUP to the OZ when the line was entered, then
      // multiplied to LB: 64 CUP to the LB at 16 times the price.
      {"BASIL", "LB", "16.00", "64 CUP", "", {"2", "CUP", "BASIL", "4"}, 0.5f, "64"},
      // Its other equivalent changed from 1.012 SLC to 2 SLC.
      {"CHEDDAR", "OZ", "0.40", "", "2 SLC", {"2", "SLC", "CHEDDAR", "1.01"}, 0.4f, "2"},
      // Reversed table entries: a pound is 16 OZ, a cup 237 ML, a pound 454 GR.
      {"SPAGHETTI", "OZ", "0.10", "", "", {"1", "LB", "SPAGHETTI", ".063"}, 1.6f, "1/16"},
      {"STOCK", "ML", "0.01", "", "", {"1", "CUP", "STOCK", ".004"}, 2.37f, ".42%"},
      {"RICOTTA", "GR", "0.02", "", "", {"1", "LB", "RICOTTA", ".002"}, 9.08f, ".22%"},
      // Nothing known: the value the user typed still counts.
      {"HONEY", "JAR", "3.00", "", "", {"2", "CUP", "HONEY", "4"}, 1.5f, "4"},
  };
  for (const Case& c : cases) {
    AddIngredient(c.name, c.measurement, [&c](food::IngredientRecord& r) {
      r.Cost = c.price;
      const std::string volume = c.volume, other = c.other;
      if (!volume.empty()) {
        r.VolumeQuantity = volume.substr(0, volume.find(' '));
        r.VolumeMeasure = volume.substr(volume.find(' ') + 1);
      }
      if (!other.empty()) {
        r.OtherQuantity = other.substr(0, other.find(' '));
        r.OtherMeasure = other.substr(other.find(' ') + 1);
      }
    });
    food::RecipeRecord r = Recipe(std::string("WITH ") + c.name, "1", {c.line});
    EXPECT_EQ(Figure(r), 0) << c.name;
    EXPECT_NEAR(CostOf(r), c.cost, 1e-4f * c.cost) << c.name;
    EXPECT_EQ(r.ConversionTexts[0].str(), c.text) << c.name;
    // Figured again from what it stored: the same figures, nothing changed.
    EXPECT_EQ(Figure(r), 0) << c.name;
    EXPECT_NEAR(CostOf(r), c.cost, 1e-4f * c.cost) << c.name;
    EXPECT_FALSE(changed_) << c.name;
  }
}

TEST_F(RollUpTest, ToTasteLinesAddNothingAndNeedNothing) {
  // Each line comes before 2 CUP FLOUR (cost 2.00); none of them may spoil it.
  const Line cases[] = {
      {"", "", "SALT", ""},                  // not even in the ingredient file
      {"", "", "Parsley sprigs", "-1"},      // as an import writes it
      {"0", "GAL", "SUGAR", "-1"},           // no conversion to be had
      {"0", "TSP", "FLOUR", "-1"},
      {"   ", "EA", "GONE", "7"},
  };
  for (const Line& line : cases) {
    food::RecipeRecord r = Recipe("SEASONED", "1", {line, {"2", "CUP", "FLOUR", "1"}});
    EXPECT_EQ(Figure(r), 0) << line.Name;
    EXPECT_FLOAT_EQ(CostOf(r), 2) << line.Name;
    EXPECT_FLOAT_EQ(Slot(r, slot::Carbohydrate), 180) << line.Name;
    // The line stays in the record as it is.
    EXPECT_EQ(r.Quantities[0].str(), line.Quantity) << line.Name;
    EXPECT_EQ(r.ConversionTexts[0].str(), line.Conversion) << line.Name;
  }
  // A quantity is still needed on a line that counts, and a sub-recipe line
  // without one stands for all its servings.
  AddRecipe("SAUCE", "4", {{"1", "CUP", "FLOUR", "1"}});
  food::RecipeRecord all = Recipe("ALL", "1", {{"", "SER", "SAUCE", ""}});
  EXPECT_EQ(Figure(all), 0);
  EXPECT_FLOAT_EQ(CostOf(all), 1);
  food::RecipeRecord lost = Recipe("LOST", "1", {{"1", "", "SALT", ""}});
  EXPECT_EQ(Figure(lost), nutrition::rollup::NotInIngredientFile);
}

TEST_F(RollUpTest, NoServingsCountAsOneServing) {
  // A sub-recipe of 1 CUP FLOUR (cost 1.00 in all) with these servings,
  // used on a line with this quantity, in a recipe of one serving.
  struct Case {
    const char *servings, *quantity;
    float cost;
  } cases[] = {
      {"0", "0", 1},  {"0", "", 1},    {"0", "2", 2},   // one serving of 1.00
      {"", "0", 1},   {"3", "", 1},    {"3", "2", 2 / 3.0f},
  };
  for (const Case& c : cases) {
    for (const FileKind file : {FileKind::Recipe, FileKind::Meal}) {
      food::RecipeRecord sub = Recipe("PART", c.servings, {{"1", "CUP", "FLOUR", "1"}});
      if (file == FileKind::Meal) Figure(sub);  // a meal takes the stored figures
      const int ref = AddRecipe(sub);
      food::RecipeRecord top = Recipe("WHOLE", "1", {{c.quantity, "SER", "PART", ""}});
      EXPECT_EQ(Figure(top, file), 0);
      EXPECT_NEAR(CostOf(top), c.cost, 1e-5) << c.servings << " / " << c.quantity;
      std::string key = "PART";
      store::RemoveKey(food::RecipeNameKey, ref, key);
    }
  }
}

TEST_F(RollUpTest, ErrorsAreStoredAsMarkerWithTheLine) {
  AddRecipe("SAUCE", "2", {{"1", "CUP", "FLOUR", "1"}});
  struct Case {
    std::vector<Line> lines;
    int code, line;
  } cases[] = {
      {{{"1", "CUP", "FLOUR", "1"}, {"1", "CUP", "MISSING", ""}}, -1, 2},
      {{{"1", "SER", "NO SUCH RECIPE", ""}}, -2, 1},
      {{{"1", "CUP", "FLOUR", "1"}, {"", "CMT", "stir well", ""}, {"1", "SER", "SELF", ""}}, -4, 3},
      {{{"1", "CUP", "FLOUR", "1"}, {"1", "GAL", "SUGAR", ""}}, -6, 2},
      {{{"1", "MLS", "DINNER", ""}}, -7, 1},
  };
  for (const Case& c : cases) {
    food::RecipeRecord r = Recipe("SELF", "1", c.lines);
    EXPECT_EQ(Figure(r), c.code);
    EXPECT_EQ(nutrition::ErrorCode(CostOf(r)), c.code);
    EXPECT_EQ(nutrition::ErrorLine(CostOf(r)), c.line);
    EXPECT_NEAR(CostOf(r), c.code - c.line / 100.0, 1e-5);
  }
  // The lines before the failing one keep their figures.
  food::RecipeRecord partial = Recipe("HALF", "1", {{"1", "CUP", "FLOUR", "1"}, {"1", "CUP", "MISSING", ""}});
  Figure(partial);
  EXPECT_FLOAT_EQ(Slot(partial, slot::Carbohydrate), 90);
}

TEST_F(RollUpTest, SubRecipesAreRefiguredAndWrittenBack) {
  const int sauce = AddRecipe("SAUCE", "4", {{"1", "CUP", "FLOUR", "1"}});  // 0.25 a serving
  // Quantity 0 takes all four servings; 2 takes two.
  food::RecipeRecord all = Recipe("PIE", "2", {{"0", "SER", "SAUCE", ""}});
  EXPECT_EQ(Figure(all), 0);
  EXPECT_FLOAT_EQ(CostOf(all), 0.5f);
  EXPECT_FLOAT_EQ(CostOf(ReadRecipe(sauce)), 0.25f) << "the sub-recipe's figures are stored";
  food::RecipeRecord some = Recipe("TART", "1", {{"2", "SER", "sauce", ""}});
  EXPECT_EQ(Figure(some), 0);
  EXPECT_FLOAT_EQ(CostOf(some), 0.5f);
  // A sub-recipe whose figures change is stored; the record in hand is
  // changed only when its own figures are.
  food::RecipeRecord stale = ReadRecipe(sauce);
  SetCost(stale, 9);
  WriteRecipe(sauce, stale);
  EXPECT_EQ(Figure(some), 0);
  EXPECT_FALSE(changed_);
  EXPECT_FLOAT_EQ(CostOf(ReadRecipe(sauce)), 0.25f);

  // A sub-recipe that fails is written back with its own marker; the line
  // naming it is -3.
  const int broken = AddRecipe("BROKEN", "1", {{"1", "CUP", "FLOUR", "1"}, {"1", "CUP", "GONE", ""}});
  food::RecipeRecord top = Recipe("TOP", "1", {{"1", "CUP", "FLOUR", "1"}, {"1", "SER", "BROKEN", ""}});
  EXPECT_EQ(Figure(top), nutrition::rollup::SubRecipeFailed);
  EXPECT_NEAR(CostOf(top), -3.02, 1e-5);
  EXPECT_NEAR(CostOf(ReadRecipe(broken)), -1.02, 1e-5);

  // A cycle back to the top is caught at once.
  const int b = AddRecipe("LOOP B", "1", {{"1", "SER", "LOOP A", ""}});
  food::RecipeRecord a = Recipe("LOOP A", "1", {{"1", "SER", "LOOP B", ""}});
  AddRecipe(a);
  EXPECT_EQ(Figure(a), nutrition::rollup::SubRecipeFailed);
  EXPECT_EQ(nutrition::ErrorCode(CostOf(ReadRecipe(b))), nutrition::rollup::CallsItself);
}

TEST_F(RollUpTest, TenNestedSubRecipesStopAtTheEleventhRollUp) {
  // TOP -> S1 -> ... -> S10 -> FLOUR: eleven roll-ups in all.
  std::vector<int> refs(11);
  food::RecipeRecord last = Recipe("S10", "1", {{"1", "CUP", "FLOUR", "1"}});
  SetCost(last, 7.5f);  // stands for figures stored earlier
  refs[10] = AddRecipe(last);
  for (int k = 9; k >= 1; --k)
    refs[k] = AddRecipe("S" + std::to_string(k), "1", {{"1", "SER", "S" + std::to_string(k + 1), ""}});
  food::RecipeRecord top = Recipe("TOP", "1", {{"1", "SER", "S1", ""}});
  EXPECT_EQ(Figure(top), nutrition::rollup::SubRecipeFailed);
  EXPECT_EQ(nutrition::RollUp.Count, 11);
  EXPECT_FLOAT_EQ(CostOf(ReadRecipe(refs[10])), 7.5f) << "the refused roll-up leaves its record";
  EXPECT_NEAR(CostOf(ReadRecipe(refs[9])), -5.01, 1e-5) << "the recipe calling it: -5";
  for (int k = 1; k <= 8; ++k) EXPECT_NEAR(CostOf(ReadRecipe(refs[k])), -3.01, 1e-5) << "S" << k;
  EXPECT_NEAR(CostOf(top), -3.01, 1e-5);

  // Nine levels below the top are ten roll-ups: all of them figured.
  food::RecipeRecord shorter = Recipe("SHORT", "1", {{"1", "SER", "S2", ""}});
  EXPECT_EQ(Figure(shorter), 0);
  EXPECT_FLOAT_EQ(CostOf(shorter), 1);
  EXPECT_FLOAT_EQ(CostOf(ReadRecipe(refs[10])), 1);
}

TEST_F(RollUpTest, MealsUseTheStoredFiguresOfTheirRecipes) {
  food::RecipeRecord chili = Recipe("CHILI", "2", {{"1", "CUP", "FLOUR", "1"}});
  SetCost(chili, 3);  // stored figures, not refigured in a meal
  const int ref = AddRecipe(chili);
  // A meal may have the name of the recipe it serves.
  food::RecipeRecord meal = Recipe("CHILI", "2", {{"4", "SER", "CHILI", ""}, {"2", "CUP", "FLOUR", "1"}});
  EXPECT_EQ(Figure(meal, FileKind::Meal), 0);
  EXPECT_FLOAT_EQ(CostOf(meal), (4 * 3 + 2 * 1) / 2.0f);
  EXPECT_FLOAT_EQ(CostOf(ReadRecipe(ref)), 3) << "nothing is written in a meal roll-up";
  EXPECT_EQ(nutrition::RollUp.Count, 0);

  SetCost(chili, -1.01f);
  WriteRecipe(ref, chili);
  EXPECT_EQ(Figure(meal, FileKind::Meal), nutrition::rollup::SubRecipeFailed);
  EXPECT_NEAR(CostOf(meal), -3.01, 1e-5);
}


TEST_F(RollUpTest, LineNutritionShowsOneLineOrSaysWhyNot) {
  struct Case {
    Line line;
    const char* message;
  } refused[] = {
      {{"1", "CUP", "", ""}, "Can't figure nutrition for empty field."},
      {{"", "CUP", "FLOUR", ""}, "Can't figure nutrition without quantity."},
      {{"1", "CMT", "note", ""}, "Can't figure nutrition of a COMMENT."},
      {{"1", "SER", "NONE", ""}, "Recipe NONE not found."},
      {{"1", "MLS", "NONE", ""}, "Meal NONE not found."},
      {{"1", "CUP", "NONE", ""}, "Ingredient NONE not found."},
      {{"1", "GAL", "SUGAR", ""}, "Can't figure nutrition, error converting GAL."},
  };
  for (const Case& c : refused) {
    nutrition::LineNutrition(c.line.Quantity, c.line.Measure, c.line.Name, c.line.Conversion, FileKind::Recipe);
    EXPECT_EQ(ui::Trim(platform::ScreenLine(25)), c.message);
  }

  platform::UseScriptBackend("F1 Enter", false);
  ui::ShowHelpHook = TakePicture;
  nutrition::LineNutrition("2", "CUP", "FLOUR", "", FileKind::Recipe);
  ui::ShowHelpHook = nullptr;
  EXPECT_NE(Picture.find("Nutritional info for 2 CUP FLOUR"), std::string::npos);
  EXPECT_NE(Picture.find("     180g Carbs("), std::string::npos);

  // All servings of a sub-recipe for "0", and a failing one is explained.
  AddRecipe("SAUCE", "4", {{"1", "CUP", "FLOUR", "1"}});
  food::RecipeRecord bad = Recipe("BAD", "1", {});
  SetCost(bad, -1.01f);
  AddRecipe(bad);
  platform::UseScriptBackend("F1 Enter F1 Enter", false);
  ui::ShowHelpHook = TakePicture;
  nutrition::LineNutrition("0", "SER", "SAUCE", "", FileKind::Recipe);
  EXPECT_NE(Picture.find("Nutritional info for 4 SER SAUCE"), std::string::npos);
  nutrition::LineNutrition("1", "SER", "BAD", "", FileKind::Recipe);
  ui::ShowHelpHook = nullptr;
  EXPECT_NE(Picture.find("ERROR: RECIPE \"BAD\" has an error."), std::string::npos);
}

}  // namespace
