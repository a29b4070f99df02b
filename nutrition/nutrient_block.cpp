#include "nutrition/nutrient_block.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "ui/field.h"
#include "ui/screen.h"

namespace nutrition {

namespace {

template <std::size_t N>
float TextValue(const platform::ShortString<N>& text) {
  return NumberValue(text.view());
}

template <std::size_t N>
void PutFigure(platform::ShortString<N>& text, float value, int width) {
  if (value != 0) text = ui::FormatNumber(value, width);
}

// The cost as a fixed number with 2 decimals; fewer decimals when it would
// not fit its 6 characters, and the number text of the field beyond that
// (the mantissa form, or "err" for a cost that is not a number), so that a
// large cost is never cut into a different number.
std::string CostText(float cost) {
  char buffer[64];
  for (int decimals = 2; std::isfinite(cost) && decimals >= 0; --decimals) {
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals,
                  static_cast<double>(cost));
    if (std::strlen(buffer) <= 6) return buffer;
  }
  return ui::FormatNumber(cost, 6);
}

}  // namespace

void IngredientToTotals(const food::IngredientRecord& ingredient,
                        ConvertedIngredient& converted) {
  std::memcpy(&converted, &ingredient, sizeof converted);
  std::memset(&converted.Totals, 0,
              sizeof converted - offsetof(ConvertedIngredient, Totals));
  NutrientTotals& t = converted.Totals;
  t.Basic[slot::Cost] = TextValue(ingredient.Cost);
  t.Basic[slot::Fat] = TextValue(ingredient.Fat);
  t.Basic[slot::Protein] = TextValue(ingredient.Protein);
  t.Basic[slot::Carbohydrate] = TextValue(ingredient.Carbohydrate);
  t.Basic[slot::Sodium] = TextValue(ingredient.Sodium);
  t.Basic[slot::Cholesterol] = TextValue(ingredient.Cholesterol);
  t.Basic[slot::UserValue1] = TextValue(ingredient.UserValue1);
  t.Basic[slot::UserValue2] = TextValue(ingredient.UserValue2);
  for (int k = 0; k < 12; ++k) {
    t.Vitamins[k] = TextValue(ingredient.Vitamins[k]);
    t.Minerals[k] = TextValue(ingredient.Minerals[k]);
    t.Exchanges[k] = TextValue(ingredient.Exchanges[k]);
  }
  converted.VolumeAmount = TextValue(ingredient.VolumeQuantity);
  converted.OtherAmount = TextValue(ingredient.OtherQuantity);
  FigureCalories(t);
}

void TotalsToIngredient(const ConvertedIngredient& converted,
                        food::IngredientRecord& ingredient) {
  std::memcpy(&ingredient, &converted, sizeof ingredient);
  // The nutrition texts start empty (and zero-filled, so that the bytes of
  // the area are the same whatever the converted block held).
  std::memset(&ingredient.Cost, 0,
              sizeof ingredient - offsetof(food::IngredientRecord, Cost));
  const NutrientTotals& t = converted.Totals;
  if (t.Basic[slot::Cost] != 0) ingredient.Cost = CostText(t.Basic[slot::Cost]);
  PutFigure(ingredient.Fat, t.Basic[slot::Fat], 6);
  PutFigure(ingredient.Protein, t.Basic[slot::Protein], 6);
  PutFigure(ingredient.Carbohydrate, t.Basic[slot::Carbohydrate], 6);
  PutFigure(ingredient.Sodium, t.Basic[slot::Sodium], 6);
  PutFigure(ingredient.Cholesterol, t.Basic[slot::Cholesterol], 6);
  PutFigure(ingredient.UserValue1, t.Basic[slot::UserValue1], 6);
  PutFigure(ingredient.UserValue2, t.Basic[slot::UserValue2], 6);
  if (converted.VolumeAmount != 0)
    ingredient.VolumeQuantity = ui::FormatNumber(converted.VolumeAmount, 5);
  if (converted.OtherAmount != 0)
    ingredient.OtherQuantity = ui::FormatNumber(converted.OtherAmount, 5);
  for (int k = 0; k < 12; ++k) {
    PutFigure(ingredient.Vitamins[k], t.Vitamins[k], 4);
    PutFigure(ingredient.Minerals[k], t.Minerals[k], 4);
    PutFigure(ingredient.Exchanges[k], t.Exchanges[k], 4);
  }
}

void AddScaled(NutrientTotals& target, const NutrientTotals& source,
               std::string_view quantityText, float factor) {
  if (factor < 0) factor = NumberValue(quantityText);
  const float inStock = target.Vitamins[slot::InStock];
  for (int k = 0; k < 12; ++k) {
    target.Basic[k] += source.Basic[k] * factor;
    target.Vitamins[k] += source.Vitamins[k] * factor;
    target.Minerals[k] += source.Minerals[k] * factor;
    target.Exchanges[k] += source.Exchanges[k] * factor;
  }
  target.Vitamins[slot::InStock] = inStock;
}

void FigureCalories(NutrientTotals& totals) {
  // The block may lie unaligned inside a record: the basic group is worked
  // on in an aligned copy.
  float b[12];
  std::memcpy(b, totals.Basic, sizeof b);
  b[slot::Calories] =
      4 * (b[slot::Protein] + b[slot::Carbohydrate]) + 9 * b[slot::Fat];
  const float c = b[slot::Calories] == 0 ? 1 : b[slot::Calories];
  auto share = [c](float perGram, float grams) {
    float p = perGram * grams / c;
    return p > 99 ? 99.0f : p;
  };
  b[slot::PercentFat] = share(900, b[slot::Fat]);
  b[slot::PercentProtein] = share(400, b[slot::Protein]);
  b[slot::PercentCarbohydrate] = share(400, b[slot::Carbohydrate]);
  std::memcpy(totals.Basic, b, sizeof b);
}

void FillExchanges(food::IngredientRecord& ingredient) {
  for (auto& text : ingredient.Exchanges) text.clear();
  ConvertedIngredient converted;
  IngredientToTotals(ingredient, converted);
  float b[12];
  std::memcpy(b, converted.Totals.Basic, sizeof b);
  const float p = b[slot::Protein], c = b[slot::Carbohydrate];
  const float percentProtein = b[slot::PercentProtein];
  const float percentFat = b[slot::PercentFat];
  float f = b[slot::Fat];
  float x[12] = {};

  const std::string name = ui::UpperCase(ingredient.Name.view());

  // A meat: 7 g of protein to the exchange; the fat the meat exchanges
  // carry is taken off, and only what is left becomes fat exchanges.  Its
  // carbohydrate counts as fruit.
  auto meat = [&] {
    const float m = p / 7;
    if (f >= 8 * m) {
      x[slot::HighFatMeat] = m;
      f -= 8 * m;
    } else if (f >= 5.5f * m) {
      x[slot::MediumFatMeat] = m;
      f -= 5.5f * m;
    } else if (f >= 3 * m) {
      x[slot::LowFatMeat] = m;
      f -= 3 * m;
    } else {
      x[slot::LowFatMeat] = (4 * p + 9 * f) / 55;
      f = 0;
    }
    if (c > 0) x[slot::Fruit] = c / 10;
  };

  if (percentFat >= 90) {
    x[slot::Vegetable] = (p + c) / 7;
  } else if (name.find("MILK") != std::string::npos) {
    x[slot::Milk] = (p + c) / 20;
  } else if (percentProtein > 20 && percentFat > 20) {
    meat();
  } else if (10 * p < c) {
    x[slot::Fruit] = (p + c) / 10;
  } else if (5 * p < c) {
    x[slot::Bread] = (p + c) / 17;
  } else if (c > p) {
    x[slot::Vegetable] = (p + c) / 7;
  } else if (percentProtein > 40) {
    // Lean protein foods (skinless poultry, white fish, shrimp, egg white,
    // nonfat cottage cheese) are lean meat, not milk: a milk exchange would
    // carry carbohydrate they do not have.  Milk itself was taken above.
    meat();
  }
  if (f > 0) x[slot::FatExchange] = f / 5;

  for (int k = 0; k < 12; ++k)
    if (x[k] > 0) ingredient.Exchanges[k] = ui::FormatNumber(x[k], 4);
}

}  // namespace nutrition
