// The nutrient block: the 48 figures in which every nutrition and cost figure
// of the program travels, and the conversions between an ingredient's texts
// and that block.
//
// An ingredient keeps its cost and nutrients for one unit of its own
// measurement as the texts the user typed; recipes, meals and plans keep
// theirs as singles.  IngredientToTotals turns the texts into figures,
// TotalsToIngredient writes figures back as texts, AddScaled is the one
// scaled addition every roll-up is made of, and FigureCalories derives the
// calories and the shares of calories from fat, protein and carbohydrate.
#pragma once

#include "ui/field.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "food/records.h"

namespace nutrition {

// Four groups of twelve singles.  Values are per one unit of what they
// describe (one measurement of an ingredient, one serving of a recipe).
struct [[gnu::packed]] NutrientTotals {
  float Basic[12];      // cost, calories, fat, protein, ... (slot:: below)
  float Vitamins[12];   // A .. pantothenic acid; [11] in stock
  float Minerals[12];   // calcium .. copper; mono, poly, saturated fat, fiber
  float Exchanges[12];  // milk .. high-fat meat; [8..11] unused
};

static_assert(sizeof(NutrientTotals) == 192);
static_assert(offsetof(NutrientTotals, Basic) == 0);
static_assert(offsetof(NutrientTotals, Vitamins) == 48);
static_assert(offsetof(NutrientTotals, Minerals) == 96);
static_assert(offsetof(NutrientTotals, Exchanges) == 144);

// Slot numbers within the groups (0-based).
namespace slot {
// Basic
constexpr int Cost = 0, Calories = 1, Fat = 2, Protein = 3, Carbohydrate = 4,
              PercentFat = 5, PercentProtein = 6, PercentCarbohydrate = 7,
              Sodium = 8, Cholesterol = 9, UserValue1 = 10, UserValue2 = 11;
// Vitamins (units: A, D, E in iu; B12 and folic acid in mcg; the rest mg)
constexpr int VitaminA = 0, VitaminB1 = 1, VitaminB2 = 2, VitaminB6 = 3,
              VitaminB12 = 4, VitaminC = 5, VitaminD = 6, VitaminE = 7,
              FolicAcid = 8, Niacin = 9, PantothenicAcid = 10, InStock = 11;
// Minerals (mg) and fats (g)
constexpr int Calcium = 0, Magnesium = 1, Zinc = 2, Manganese = 3,
              Potassium = 4, Phosphorus = 5, Iron = 6, Copper = 7,
              MonoUnsaturatedFat = 8, PolyUnsaturatedFat = 9, SaturatedFat = 10,
              Fiber = 11;
// Exchanges
constexpr int Milk = 0, Bread = 1, Vegetable = 2, Fruit = 3, FatExchange = 4,
              LowFatMeat = 5, MediumFatMeat = 6, HighFatMeat = 7;
}  // namespace slot

// An ingredient with its nutrition texts replaced by figures: the fields up
// to the comment are the ingredient's own bytes, the nutrition area holds the
// block and the two equivalent quantities as singles, the rest is zero.
struct [[gnu::packed]] ConvertedIngredient {
  std::uint8_t Head[187];  // Status .. Comment, as in IngredientRecord
  NutrientTotals Totals;
  float VolumeAmount;      // value of VolumeQuantity
  float OtherAmount;       // value of OtherQuantity
  std::uint8_t Unused[36];
};

static_assert(sizeof(ConvertedIngredient) == sizeof(food::IngredientRecord));
static_assert(offsetof(ConvertedIngredient, Totals) ==
              offsetof(food::IngredientRecord, Cost));
static_assert(offsetof(ConvertedIngredient, VolumeAmount) == 379);
static_assert(offsetof(ConvertedIngredient, OtherAmount) == 383);

// The value of a number text (0 when it does not convert).
using ui::NumberValue;

// The ingredient's figures, with calories and percentages derived.
void IngredientToTotals(const food::IngredientRecord& ingredient,
                        ConvertedIngredient& converted);
// Writes the figures back as the texts the editor shows (zero values empty;
// calories and percentages are not stored).
void TotalsToIngredient(const ConvertedIngredient& converted,
                        food::IngredientRecord& ingredient);

// target += source x factor over all 48 slots, the target's in-stock value
// kept.  A negative factor means: use the value of quantityText.
void AddScaled(NutrientTotals& target, const NutrientTotals& source,
               std::string_view quantityText, float factor);

// Calories = 4 x (protein + carbohydrate) + 9 x fat, and the three shares of
// calories, each at most 99.
void FigureCalories(NutrientTotals& totals);

// The diabetic exchanges of an ingredient worked out from its nutrients.
void FillExchanges(food::IngredientRecord& ingredient);

}  // namespace nutrition
