/*
 * Checks how nutrition figures travel from an ingredient's texts to numbers and back.
 * IngredientToTotals turns the texts into float slots and derives the calories, AddScaled sums
 * such slots, and TotalsToIngredient writes them into texts of limited width. FillExchanges works
 * on the record itself, replacing its exchange texts with values worked out from fat, protein and
 * carbohydrate. The writing tests call IngredientToTotals first, because the converted ingredient
 * must already carry the name and other texts that go back out, and then overwrite single slots.
 * No state is shared between tests.
 */
#include "nutrition/nutrient_block.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "ui/field.h"

namespace {

using food::IngredientRecord;
using nutrition::ConvertedIngredient;
using nutrition::NutrientTotals;
namespace slot = nutrition::slot;

// Gives the tests a record in which just the name and the three calorie sources are set. Cost,
// vitamins, exchanges and the rest stay empty and so count as 0 until a test fills them.
IngredientRecord Ingredient(const std::string& name, const std::string& fat,
                            const std::string& protein,
                            const std::string& carbohydrate) {
  IngredientRecord r;
  // Must come before the assignments: it makes every text that is not set below an empty one.
  std::memset(&r, 0, sizeof r);
  r.Name = name;
  r.Fat = fat;
  r.Protein = protein;
  r.Carbohydrate = carbohydrate;
  return r;
}

// Reads a record's texts back into numbers, which is how the writing tests judge a round trip. The
// volume and other amounts are dropped, as they lie outside Totals.
NutrientTotals Figures(const IngredientRecord& r) {
  ConvertedIngredient c;
  nutrition::IngredientToTotals(r, c);
  return c.Totals;
}

// Calories are 9 per unit of fat and 4 per unit of protein or carbohydrate, and each share is a
// percentage of that sum. With 100 of fat alone the sum is 900 and the share would be 100, but it
// is held at 99.
TEST(FigureCalories, DerivesCaloriesAndLimitsShares) {
  NutrientTotals t{};
  t.Basic[slot::Fat] = 100;
  t.Basic[slot::Calories] = 12345;  // a summed value is replaced
  nutrition::FigureCalories(t);
  EXPECT_FLOAT_EQ(t.Basic[slot::Calories], 900);
  EXPECT_FLOAT_EQ(t.Basic[slot::PercentFat], 99);
  EXPECT_FLOAT_EQ(t.Basic[slot::PercentProtein], 0);
  EXPECT_FLOAT_EQ(t.Basic[slot::PercentCarbohydrate], 0);

  NutrientTotals mixed{};
  mixed.Basic[slot::Fat] = 10;
  mixed.Basic[slot::Protein] = 20;
  mixed.Basic[slot::Carbohydrate] = 30;
  nutrition::FigureCalories(mixed);
  // 9 * 10 + 4 * 20 + 4 * 30 = 90 + 80 + 120 = 290, so the shares are about 31.03, 27.59 and 41.38
  // percent, unrounded.
  EXPECT_FLOAT_EQ(mixed.Basic[slot::Calories], 290);
  EXPECT_NEAR(mixed.Basic[slot::PercentFat], 9000.0 / 290, 1e-4);
  EXPECT_NEAR(mixed.Basic[slot::PercentProtein], 8000.0 / 290, 1e-4);
  EXPECT_NEAR(mixed.Basic[slot::PercentCarbohydrate], 12000.0 / 290, 1e-4);
}

// Dividing 0 by 0 would give NaN, which compares unequal to 0 and would fail the checks on the
// shares.
TEST(FigureCalories, AllZeroGivesZeroWithoutDividingByZero) {
  NutrientTotals t{};
  nutrition::FigureCalories(t);
  EXPECT_EQ(t.Basic[slot::Calories], 0);
  EXPECT_EQ(t.Basic[slot::PercentFat], 0);
  EXPECT_EQ(t.Basic[slot::PercentProtein], 0);
  EXPECT_EQ(t.Basic[slot::PercentCarbohydrate], 0);
}

TEST(IngredientToTotals, ReadsEveryTextIntoItsSlot) {
  IngredientRecord r = Ingredient("BUTTER", "1 1/2", "2", "3/4");
  r.Cost = "1.25";
  r.Sodium = "90";
  r.Cholesterol = "31";
  r.UserValue1 = "7";
  r.UserValue2 = "8";
  r.VolumeQuantity = "4";
  r.OtherQuantity = "2E3";
  // The three groups get separate number ranges (1 to 12, 20 to 31, 40 to 51), so a text read into
  // the wrong group or one slot off shows up as a wrong value.
  for (int k = 0; k < 12; ++k) {
    r.Vitamins[k] = std::to_string(k + 1);
    r.Minerals[k] = std::to_string(20 + k);
    r.Exchanges[k] = std::to_string(40 + k);
  }
  ConvertedIngredient c;
  // Filled with a non-zero pattern so that a slot IngredientToTotals forgot to write, or an unused
  // byte it did not clear, cannot pass as 0.
  std::memset(&c, 0x55, sizeof c);
  nutrition::IngredientToTotals(r, c);
  const NutrientTotals& t = c.Totals;
  EXPECT_FLOAT_EQ(t.Basic[slot::Cost], 1.25f);
  EXPECT_FLOAT_EQ(t.Basic[slot::Fat], 1.5f);  // the kitchen fraction
  EXPECT_FLOAT_EQ(t.Basic[slot::Protein], 2);
  EXPECT_FLOAT_EQ(t.Basic[slot::Carbohydrate], 0.75f);
  EXPECT_FLOAT_EQ(t.Basic[slot::Sodium], 90);
  EXPECT_FLOAT_EQ(t.Basic[slot::Cholesterol], 31);
  EXPECT_FLOAT_EQ(t.Basic[slot::UserValue1], 7);
  EXPECT_FLOAT_EQ(t.Basic[slot::UserValue2], 8);
  // The calories have no text of their own here; they come from the figures just read: 4 * (2 +
  // 0.75) + 9 * 1.5 = 24.5.
  EXPECT_FLOAT_EQ(t.Basic[slot::Calories], 4 * 2.75f + 9 * 1.5f);
  for (int k = 0; k < 12; ++k) {
    EXPECT_FLOAT_EQ(t.Vitamins[k], k + 1) << k;
    EXPECT_FLOAT_EQ(t.Minerals[k], 20 + k) << k;
    EXPECT_FLOAT_EQ(t.Exchanges[k], 40 + k) << k;
  }
  EXPECT_FLOAT_EQ(c.VolumeAmount, 4);
  EXPECT_FLOAT_EQ(c.OtherAmount, 2000);
  // The fields before the nutrition area are the ingredient's own bytes,
  // the part after the figures is cleared.
  EXPECT_EQ(std::memcmp(c.Head, &r, sizeof c.Head), 0);
  for (auto b : c.Unused) EXPECT_EQ(b, 0);
}

// A text that is no number is treated like an empty one. The protein "abc" adds nothing to the
// calories either, so a bad text cannot disturb the derived figures.
TEST(IngredientToTotals, EmptyAndBadTextsCountAsZero) {
  IngredientRecord r = Ingredient("X", "", "abc", "");
  NutrientTotals t = Figures(r);
  EXPECT_EQ(t.Basic[slot::Fat], 0);
  EXPECT_EQ(t.Basic[slot::Protein], 0);
  EXPECT_EQ(t.Basic[slot::Calories], 0);
}

TEST(TotalsToIngredient, WritesFieldWidthsAndLeavesZerosEmpty) {
  IngredientRecord r = Ingredient("FLOUR", "1", "", "");
  r.Measurement = "CUP";
  r.Comment = "sifted";
  ConvertedIngredient c;
  nutrition::IngredientToTotals(r, c);
  NutrientTotals& t = c.Totals;
  t.Basic[slot::Cost] = 1.5f;
  // The record was read with a fat of 1. Setting the slot to 0 must lead to an empty text, neither
  // "0" nor the old "1".
  t.Basic[slot::Fat] = 0;
  t.Basic[slot::Protein] = 12.9f;
  t.Basic[slot::Sodium] = 123456;
  t.Vitamins[slot::VitaminA] = 2499;
  t.Vitamins[slot::InStock] = 3;
  t.Minerals[slot::Potassium] = 12345;  // too wide for 4 characters
  t.Exchanges[slot::Milk] = 0.5f;
  c.VolumeAmount = 2.25f;

  IngredientRecord back;
  // The target starts full of stray bytes, so the fields expected to be empty below pass only if
  // TotalsToIngredient really empties them.
  std::memset(&back, 0x33, sizeof back);
  nutrition::TotalsToIngredient(c, back);
  EXPECT_EQ(back.Name.str(), "FLOUR");
  EXPECT_EQ(back.Measurement.str(), "CUP");
  EXPECT_EQ(back.Comment.str(), "sifted");
  EXPECT_EQ(back.Cost.str(), "1.50");
  EXPECT_TRUE(back.Fat.empty());
  // The second argument is the width of the field in characters: 6 for the basic figures, 5 for
  // the volume quantity, 4 for the exchanges.
  EXPECT_EQ(back.Protein.str(), ui::FormatNumber(12.9f, 6));
  EXPECT_EQ(back.Sodium.str(), ui::FormatNumber(123456, 6));
  EXPECT_EQ(back.Vitamins[slot::VitaminA].str(), "2499");
  EXPECT_EQ(back.Vitamins[slot::InStock].str(), "3");
  EXPECT_EQ(back.Exchanges[slot::Milk].str(), ui::FormatNumber(0.5f, 4));
  EXPECT_EQ(back.VolumeQuantity.str(), ui::FormatNumber(2.25f, 5));
  EXPECT_TRUE(back.Vitamins[slot::VitaminC].empty());
  EXPECT_TRUE(back.Carbohydrate.empty());
  // No figure is cut into a different number: each text reads back close to
  // what was written.
  NutrientTotals again = Figures(back);
  // The tolerances allow for digits lost to the field width. Potassium has five digits for 4
  // characters, so it may be off by a tenth, but a text cut to "1234" would be far outside that.
  EXPECT_NEAR(again.Basic[slot::Sodium], 123456, 123456 * 0.01);
  EXPECT_NEAR(again.Minerals[slot::Potassium], 12345, 12345 * 0.1);
  EXPECT_NEAR(again.Basic[slot::Protein], 12.9, 0.05);
}

// Costs are normally written with two decimals, as 1.5 became "1.50" above. 1234.00 already needs
// seven characters, so larger costs have to give up decimals or digits to stay within 6, and may
// lose at most 1 percent.
TEST(TotalsToIngredient, LargeCostKeepsItsValue) {
  IngredientRecord r = Ingredient("X", "", "", "");
  ConvertedIngredient c;
  nutrition::IngredientToTotals(r, c);
  for (float cost : {12.5f, 1234.0f, 99999.0f, 2500000.0f}) {
    c.Totals.Basic[slot::Cost] = cost;
    IngredientRecord back;
    nutrition::TotalsToIngredient(c, back);
    EXPECT_LE(back.Cost.size(), 6u);
    EXPECT_NEAR(Figures(back).Basic[slot::Cost], cost, cost * 0.01) << cost;
  }
}

// Each slot gains the source times the factor, for example 10 + 1 * 0.5 = 10.5. The in-stock slot
// sits among the vitamins but is left out of the sum: the target keeps its 7, where adding would
// give 7 + 100 * 0.5 = 57.
TEST(AddScaled, ScalesEverySlotAndKeepsTheTargetsStock) {
  NutrientTotals target{}, source{};
  for (int k = 0; k < 12; ++k) {
    source.Basic[k] = 1;
    source.Vitamins[k] = 2;
    source.Minerals[k] = 3;
    source.Exchanges[k] = 4;
    target.Basic[k] = 10;
  }
  target.Vitamins[slot::InStock] = 7;
  source.Vitamins[slot::InStock] = 100;
  nutrition::AddScaled(target, source, "", 0.5f);
  for (int k = 0; k < 12; ++k) {
    EXPECT_FLOAT_EQ(target.Basic[k], 10.5f);
    if (k != slot::InStock) {
      EXPECT_FLOAT_EQ(target.Vitamins[k], 1);
    }
    EXPECT_FLOAT_EQ(target.Minerals[k], 1.5f);
    EXPECT_FLOAT_EQ(target.Exchanges[k], 2);
  }
  EXPECT_FLOAT_EQ(target.Vitamins[slot::InStock], 7);

  // A negative factor takes the quantity text instead.
  NutrientTotals sum{};
  // The text "1 1/2" is read as 1.5, giving a cost of 1 * 1.5 and a milk exchange of 4 * 1.5 = 6.
  // The source's stock of 100 stays out on this path as well.
  nutrition::AddScaled(sum, source, "1 1/2", -1);
  EXPECT_FLOAT_EQ(sum.Basic[slot::Cost], 1.5f);
  EXPECT_FLOAT_EQ(sum.Exchanges[slot::Milk], 6);
  EXPECT_FLOAT_EQ(sum.Vitamins[slot::InStock], 0);
}

struct ExchangeCase {
  const char* what;
  const char* name;
  const char* fat;
  const char* protein;
  const char* carbohydrate;
  std::vector<std::pair<int, float>> expected;  // slot, value; others empty
};

TEST(FillExchanges, FollowsTheRules) {
  // The expected values follow from simple divisors. Milk is carbohydrate / 12, and fat left over
  // is divided by 5. Fatty meats count protein / 7 and absorb 8, 5.5 or 3 of fat per exchange:
  // beef with 30 of fat uses 3 * 8 = 24, and 6 / 5 = 1.2 remains. Lean meat is (4 * protein + 9 *
  // fat) / 55. Fruit, bread and vegetable divide protein plus carbohydrate by 10, 17 and 7; beside
  // meat, fruit is carbohydrate / 10.
  const std::vector<ExchangeCase> cases = {
      {"whole milk", "Whole Milk", "8", "8", "12",
       {{slot::Milk, 1}, {slot::FatExchange, 1.6f}}},
      {"fatty meat, all fat in the meat", "BEEF", "24", "21", "",
       {{slot::HighFatMeat, 3}}},
      {"fatty meat with fat left over", "BEEF", "30", "21", "",
       {{slot::HighFatMeat, 3}, {slot::FatExchange, 1.2f}}},
      {"medium-fat meat", "PORK", "16.5", "21", "",
       {{slot::MediumFatMeat, 3}}},
      {"low-fat meat with carbohydrate", "HAM", "10", "21", "5",
       {{slot::LowFatMeat, 3}, {slot::Fruit, 0.5f}, {slot::FatExchange, 0.2f}}},
      {"lean meat", "TURKEY", "2", "14", "",
       {{slot::LowFatMeat, (56.0f + 18.0f) / 55}}},
      {"oil", "OLIVE OIL", "14", "", "", {{slot::FatExchange, 2.8f}}},
      {"fruit", "APPLE", "", "0.3", "14", {{slot::Fruit, 1.43f}}},
      {"bread", "BREAD", "1", "2.5", "15",
       {{slot::Bread, 17.5f / 17}, {slot::FatExchange, 0.2f}}},
      {"vegetable", "CARROT", "", "1", "4", {{slot::Vegetable, 5.0f / 7}}},
      // Lean protein foods (fat 20 % of the calories or less) are lean meat.
      {"protein food", "TOFU", "1", "10", "2",
       {{slot::LowFatMeat, 49.0f / 55}, {slot::Fruit, 0.2f}}},
      {"skinless chicken breast", "CHICKEN BREAST", "1.2", "23", "",
       {{slot::LowFatMeat, (92 + 10.8f) / 55}}},
      {"egg white", "EGG WHITE", ".17", "10.9", ".73",
       {{slot::LowFatMeat, (43.6f + 1.53f) / 55}, {slot::Fruit, 0.073f}}},
      {"nonfat cottage cheese", "COTTAGE CHEESE", ".3", "10.3", "6.7",
       {{slot::LowFatMeat, (41.2f + 2.7f) / 55}, {slot::Fruit, 0.67f}}},
      {"white fish", "COD", ".67", "17.8", "",
       {{slot::LowFatMeat, (71.2f + 6.03f) / 55}}},
      {"skim milk stays milk", "NONFAT MILK", ".2", "3.4", "5",
       {{slot::Milk, 0.42f}, {slot::FatExchange, 0.04f}}},
      {"nothing applies", "GELATIN", "", "", "", {}},
  };
  for (const ExchangeCase& c : cases) {
    IngredientRecord r = Ingredient(c.name, c.fat, c.protein, c.carbohydrate);
    for (auto& e : r.Exchanges) e = "9";  // old values are replaced
    nutrition::FillExchanges(r);
    // Slots a case does not list stay 0 here, and the loop below takes 0 to mean that the text
    // must be empty. A stray extra exchange therefore fails the case too.
    float want[12] = {};
    for (auto [s, v] : c.expected) want[s] = v;
    for (int k = 0; k < 12; ++k) {
      if (want[k] == 0) {
        EXPECT_TRUE(r.Exchanges[k].empty())
            << c.what << " slot " << k << " holds " << r.Exchanges[k].str();
      } else {
        // Formatting the expected value the same way lets the table hold plain quotients such as
        // 17.5 / 17, since both sides are rounded to 4 characters alike.
        EXPECT_EQ(r.Exchanges[k].str(), ui::FormatNumber(want[k], 4))
            << c.what << " slot " << k;
      }
    }
  }
}

// The texts are spelled out here instead of going through FormatNumber, so a change in the
// formatter shows up even though the table test above would still agree with itself.
TEST(FillExchanges, WritesTheSpokenForms) {
  IngredientRecord milk = Ingredient("MILK", "8", "8", "12");
  nutrition::FillExchanges(milk);
  EXPECT_EQ(milk.Exchanges[slot::Milk].str(), "1");
  EXPECT_EQ(milk.Exchanges[slot::FatExchange].str(), "1.6");
  IngredientRecord lean = Ingredient("LEAN", "2", "14", "");
  nutrition::FillExchanges(lean);
  // (4 * 14 + 9 * 2) / 55 = 74 / 55, about 1.345; the tolerance covers the rounding to 4
  // characters.
  EXPECT_NEAR(nutrition::NumberValue(lean.Exchanges[slot::LowFatMeat].view()),
              1.345, 0.01);
}

}  // namespace

namespace {

TEST(TotalsToIngredient, RoundingIntoAnotherDigitStaysInTheField) {
  IngredientRecord r = Ingredient("X", "", "", "");
  ConvertedIngredient c;
  nutrition::IngredientToTotals(r, c);
  // 9999.7 has four digits before the point, but rounding makes it 10000, which no longer fits 4
  // characters. The width has to be judged after rounding; the sodium value does the same at 6
  // characters.
  c.Totals.Vitamins[slot::VitaminA] = 9999.7f;
  c.Totals.Basic[slot::Sodium] = 999999.7f;
  IngredientRecord back;
  nutrition::TotalsToIngredient(c, back);
  EXPECT_NEAR(Figures(back).Vitamins[slot::VitaminA], 10000, 1);
  EXPECT_NEAR(Figures(back).Basic[slot::Sodium], 1000000, 1);
}

// Figures of a damaged record or of an overflowing product: each field gets
// a text of its width at once, "err" where the figure is no number at all,
// and the texts read back as 0 instead of spreading the damage.
TEST(TotalsToIngredient, FiguresThatAreNoNumberAreWrittenErr) {
  const float infinity = std::numeric_limits<float>::infinity();
  IngredientRecord r = Ingredient("X", "", "", "");
  ConvertedIngredient c;
  nutrition::IngredientToTotals(r, c);
  c.Totals.Basic[slot::Cost] = infinity;
  c.Totals.Basic[slot::Fat] = std::numeric_limits<float>::quiet_NaN();
  c.Totals.Basic[slot::Protein] = -infinity;
  c.Totals.Basic[slot::Sodium] = -64.0569992f;
  c.Totals.Vitamins[slot::VitaminA] = infinity;
  c.Totals.Minerals[slot::Iron] = 3e30f;  // beyond what 4 characters hold
  c.VolumeAmount = infinity;
  IngredientRecord back;
  nutrition::TotalsToIngredient(c, back);
  EXPECT_EQ(back.Cost.str(), "err");
  EXPECT_EQ(back.Fat.str(), "err");
  EXPECT_EQ(back.Protein.str(), "err");
  // The sign and the point take up two of the 6 characters, which leaves room for two decimals.
  EXPECT_EQ(back.Sodium.str(), "-64.06");
  EXPECT_EQ(back.Vitamins[slot::VitaminA].str(), "err");
  EXPECT_EQ(back.Minerals[slot::Iron].str(), "err");
  EXPECT_EQ(back.VolumeQuantity.str(), "err");
  // "err" is read like any other text that is no number, so a damaged figure becomes 0 and cannot
  // carry infinity or NaN into later sums.
  const NutrientTotals t = Figures(back);
  EXPECT_EQ(t.Basic[slot::Cost], 0);
  EXPECT_EQ(t.Basic[slot::Fat], 0);
  EXPECT_EQ(t.Vitamins[slot::VitaminA], 0);
  EXPECT_FLOAT_EQ(t.Basic[slot::Sodium], -64.06f);

  c.Totals.Basic[slot::Cost] = -1e7f;  // a negative cost too wide for 6
  nutrition::TotalsToIngredient(c, back);
  // -100e5 is -100 * 100000 = -10000000, the full value in exactly 6 characters. It also replaces
  // the "err" left in the same record by the call before.
  EXPECT_EQ(back.Cost.str(), "-100e5");
}

}  // namespace
