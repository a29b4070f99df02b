#include <gtest/gtest.h>

#include <string>

#include "state/settings.h"
#include "ui/field.h"

namespace {

struct ParseCase {
  const char* Text;
  float Value;
};

TEST(ParseNumber, ReadsFractionsPercentAndExponents) {
  const ParseCase cases[] = {
      {"2%", 0.02f},   {"1 1/2", 1.5f}, {"3/4", 0.75f}, {"3/0", 3.0f},  {"2E3", 2000.0f},
      {"1.5E2", 150.0f}, {"2e3", 2000.0f}, {"", 0.0f},  {"  7 ", 7.0f}, {".5", 0.5f},
      {"50%", 0.5f},   {"12.25", 12.25f}, {"-1.5", -1.5f}, {"2 3/4", 2.75f}, {"1/8", 0.125f},
  };
  for (const ParseCase& c : cases) {
    std::string text = c.Text;
    float value = -99;
    ui::ParseNumber(text, value);
    EXPECT_EQ(text, c.Text) << "a good number keeps its text: " << c.Text;
    EXPECT_FLOAT_EQ(value, c.Value) << c.Text;
  }
}

TEST(ParseNumber, TextThatDoesNotConvertBecomesErr) {
  for (const char* bad : {"abc", "1/x", "x/2", "1..2", "1 5", "2E", "2Ex", ".", "3/", "1 a/2"}) {
    std::string text = bad;
    float value = 0;
    ui::ParseNumber(text, value);
    EXPECT_EQ(text, "err") << bad;
  }
}

struct FormatCase {
  float Value;
  int Width;
  const char* Text;
};

TEST(FormatNumber, KitchenFractionsDecimalsAndMantissa) {
  const FormatCase cases[] = {
      {0.0f, 8, ""},
      {0.5f, 8, "1/2"},
      {2.25f, 8, "2 1/4"},
      {2.3f, 8, "2.3"},
      {100.0f, 10, "100"},
      {0.125f, 8, "1/8"},       // rounds half up to 0.13
      {0.375f, 8, "3/8"},
      {1.0f / 3.0f, 8, "1/3"},
      {2.0f / 3.0f, 6, "2/3"},
      {0.05f, 8, ".05"},         // no leading zero
      {12.5f, 4, "12.5"},        // too few decimals for a fraction
      {7.0f, 8, "7"},
      {-1.5f, 8, "-1.5"},
      {123456789.0f, 8, "123457e3"},  // too wide: mantissa, "e", power
      {12345678901.0f, 10, "12345679e3"},
      {999999990.0f, 8, "100000e4"},  // rounding carries into a new digit
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(ui::FormatNumber(c.Value, c.Width), c.Text) << c.Value << " in " << c.Width;
  }
}

TEST(FormatNumber, NutritionOutputKeepsToTheSetDecimals) {
  shell::SettingsBlock saved = shell::Settings;
  shell::Settings.NutritionDecimals = 1;
  ui::NutritionOutputActive = true;
  EXPECT_EQ(ui::FormatNumber(2.345f, 8), "2.3");
  EXPECT_EQ(ui::FormatNumber(0.5f, 8), ".5");  // no fraction with one decimal
  shell::Settings.NutritionDecimals = 0;
  EXPECT_EQ(ui::FormatNumber(12.6f, 8), "13");
  ui::NutritionOutputActive = false;
  shell::Settings = saved;
}

TEST(FormatNumber, FormattedTextsReadBack) {
  for (float v : {0.5f, 2.25f, 2.3f, 100.0f, 0.05f, 1.0f / 3.0f, 7.0f}) {
    std::string text = ui::FormatNumber(v, 8);
    float back = 0;
    ui::ParseNumber(text, back);
    EXPECT_NE(text, "err") << v;
    EXPECT_NEAR(back, v, 0.005f) << v;
  }
}

}  // namespace
