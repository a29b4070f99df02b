#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "state/settings_block.h"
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

// NumberValue reads plain decimals on a path of its own; every text must
// still give the value ParseNumber gives it (0 where it does not convert),
// to the bit: digits up to the ten characters read, points, signs, blanks,
// and texts that only look plain.
TEST(NumberValue, GivesTheValueParseNumberGivesEveryText) {
  auto parsed = [](const std::string& text) {
    std::string t = text;
    float v = 0;
    ui::ParseNumber(t, v);
    return t == "err" ? 0.0f : v;
  };
  std::vector<std::string> texts = {
      "",           "   ",        "0",          "-0",         "-0.0",      "+7",        " 12.5 ",
      "1.",         ".5",         "-.25",       "9999999999", "1234567890x", "0.12345678", ".123456789",
      "3.14159265", "16777217",   "0.1",        "2.675",      "1e3",       "1 1/2",     "50%",
      "1..2",       "- 1",        "+-1",        "1 2",        ".",         "-",         "1\t",
      "  0000.001", "99999.9999", "12345678901", "  -3.5   x",
  };
  std::mt19937 rng(34);
  const std::string alphabet = "0123456789.+- /%eE";
  for (int i = 0; i < 20000; ++i) {
    std::string t;
    const int length = std::uniform_int_distribution<int>(0, 12)(rng);
    for (int k = 0; k < length; ++k)
      t += alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(rng)];
    texts.push_back(t);
  }
  for (int i = 0; i < 20000; ++i) {
    // Plain decimals of every length and place of the point.
    std::string t = std::to_string(std::uniform_int_distribution<std::uint64_t>(0, 9999999999ull)(rng));
    t.insert(std::uniform_int_distribution<std::size_t>(0, t.size())(rng), ".");
    if (i % 3 == 0) t = "-" + t;
    texts.push_back(t);
  }
  for (const std::string& t : texts) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(ui::NumberValue(t)), std::bit_cast<std::uint32_t>(parsed(t)))
        << "\"" << t << "\"";
  }
}

// FixedDecimals writes what printf writes, to the character: halves of the
// last place (ties go to the even digit), negative values that round to 0,
// -0, values too large for the quick way, and no number at all.
TEST(FixedDecimals, WritesWhatPrintfWrites) {
  auto printf = [](float v, int d) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%.*f", d, static_cast<double>(v));
    return std::string(buffer);
  };
  std::vector<float> values = {0.0f,      -0.0f,    0.125f,   0.375f,    2.5f,   3.5f,   -2.5f,    0.005f,
                               -0.001f,   1e-30f,   99.995f,  1234.5f,   1e9f,   3e15f,  1e20f,    -7e12f,
                               16777217.f, 0.1f,    0.7f,     123.456f,  std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
  std::mt19937 rng(6);
  for (int i = 0; i < 30000; ++i) {
    const std::uint32_t bits = static_cast<std::uint32_t>(rng());
    float v = std::bit_cast<float>(bits);
    if (!std::isfinite(v) || std::fabs(v) > 1e12f) v = static_cast<float>(static_cast<int>(rng() % 200000) - 100000) / 8.0f;
    values.push_back(v);
  }
  for (float v : values)
    for (int d = 0; d <= 8; ++d) ASSERT_EQ(ui::FixedDecimals(v, d), printf(v, d)) << v << " with " << d;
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

constexpr float Infinity = std::numeric_limits<float>::infinity();
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

TEST(FormatNumber, ValuesAtTheEdgeOfTheWidthStayInsideIt) {
  const FormatCase cases[] = {
      // No number: the word for a text that does not convert, cut to the width.
      {Infinity, 3, "err"}, {Infinity, 10, "err"}, {-Infinity, 4, "err"},
      {-Infinity, 10, "err"}, {NaN, 6, "err"}, {-NaN, 8, "err"},
      {Infinity, 2, "er"}, {Infinity, 1, "e"}, {Infinity, 0, ""},
      // 1e10 and its neighbours among the singles.
      {1e10f, 10, "10000000e3"},       // 11 digits: the mantissa form
      {9999998976.0f, 10, "9999998976"},
      {10000001024.0f, 10, "10000001e3"},
      {1e10f, 9, "1000000e4"},
      {1e9f, 10, "1000000000"},
      {1e9f, 9, "1000000e3"},
      // Rounding that carries into one digit more than the width holds.
      {9999.6f, 4, "10e3"},   {9999.4f, 4, "9999"},   {99999.7f, 5, "100e3"},
      {999999.6f, 6, "1000e3"}, {999.6f, 3, "1e3"},  {99.6f, 3, "100"},
      {9.96f, 3, "10"},       {999.96f, 5, "1000"},   {12345, 4, "12e3"},
      {1.2345e8f, 4, "12e7"}, {0.75f, 4, ".75"},      {1.5f, 6, "1 1/2"},
      {2.25f, 5, "2 1/4"},
      // The power of ten is one digit, as ParseNumber reads it; beyond it no
      // text of the width holds the value.
      {9.94e10f, 4, "99e9"},  {9.96e10f, 4, "err"},   {9.9e16f, 10, "99000001e9"},
      {1e18f, 10, "err"},     {1e20f, 10, "err"},
      {std::numeric_limits<float>::max(), 10, "err"},
      // A number text holds 10 characters, whatever width is asked for.
      {12345678901.0f, 12, "12345679e3"}, {0.5f, 12, "1/2"}, {5, 1, "5"},
  };
  for (const FormatCase& c : cases) {
    EXPECT_EQ(ui::FormatNumber(c.Value, c.Width), c.Text) << c.Value << " in " << c.Width;
  }
}

TEST(FormatNumber, NegativesCountTheirSignInTheWidth) {
  struct Row {
    float Value;
    const char* Texts[8];  // widths 3 to 10
  };
  const Row rows[] = {
      {-0.3f, {"", "-0.3", "-0.3", "-0.3", "-0.3", "-0.3", "-0.3", "-0.3"}},
      {-7.25f, {"-7", "-7.3", "-7.25", "-7.25", "-7.25", "-7.25", "-7.25", "-7.25"}},
      {-64.0569992f,
       {"-64", "-64", "-64.1", "-64.06", "-64.057", "-64.057", "-64.057", "-64.056999"}},
      {-99.96f, {"err", "-100", "-100", "-99.96", "-99.96", "-99.96", "-99.96", "-99.959999"}},
      {-987.654f,
       {"err", "-988", "-988", "-987.7", "-987.65", "-987.654", "-987.654", "-987.65399"}},
      {-9999.6f,
       {"err", "-1e4", "-10e3", "-10000", "-9999.6", "-9999.6", "-9999.6", "-9999.5996"}},
      {-12345.6f,
       {"err", "-1e4", "-12e3", "-12346", "-12346", "-12345.6", "-12345.6", "-12345.6"}},
      {-4411373056.0f,
       {"err", "-4e9", "-44e8", "-441e7", "-4411e6", "-44114e5", "-441137e4", "-4411373e3"}},
      {-1e20f, {"err", "err", "err", "err", "err", "err", "err", "err"}},
  };
  for (const Row& r : rows) {
    for (int width = 3; width <= 10; ++width) {
      EXPECT_EQ(ui::FormatNumber(r.Value, width), r.Texts[width - 3]) << r.Value << " in " << width;
    }
  }
}

// Every single in every width: the text fits, and it reads back as the value
// to within the digits the width leaves, or it is the "err" of a value that
// no text of the width holds.
TEST(FormatNumber, AnyValueFitsItsWidthAndReadsBack) {
  std::mt19937 random(24);
  std::uniform_int_distribution<std::uint32_t> bits;
  std::uniform_int_distribution<int> widths(1, 12), powers(-6, 20);
  std::uniform_real_distribution<double> leading(1.0, 10.0);
  for (int i = 0; i < 100000; ++i) {
    // Half the values are any bit pattern (infinities, NaNs and denormals
    // among them), half are of the sizes a food file holds, many of them on
    // the edge of a power of ten.
    float value;
    if (i % 2 == 0) {
      value = std::bit_cast<float>(bits(random));
    } else {
      double v = leading(random) * std::pow(10.0, powers(random));
      if (i % 6 == 1) v = std::pow(10.0, powers(random)) * (1 - 1e-5 * (i % 10));
      value = static_cast<float>(i % 4 == 1 ? -v : v);
    }
    const int width = widths(random);
    const int w = std::min(width, 10);  // the room a number text has
    const std::string text = ui::FormatNumber(value, width);
    SCOPED_TRACE(testing::Message() << value << " in " << width << " -> \"" << text << "\"");
    ASSERT_LE(static_cast<int>(text.size()), w);

    const std::string unwritable = std::string("err").substr(0, static_cast<std::size_t>(w));
    if (!std::isfinite(value)) {
      ASSERT_EQ(text, unwritable);
      continue;
    }
    const bool negative = value < 0;
    const double magnitude = std::fabs(static_cast<double>(value));
    if (text == unwritable && !text.empty()) {
      if (w >= 3) {
        // Mantissas of this many digits with a power of ten up to 9 hold
        // every smaller value.
        const int digits = w - 2 - (negative ? 1 : 0);
        const double writable = digits >= 1 ? std::pow(10.0, digits + 8) : std::pow(10.0, w - 2);
        ASSERT_GE(magnitude, writable);
      }
      continue;
    }
    std::string back = text;
    float read = 0;
    ui::ParseNumber(back, read);
    ASSERT_NE(back, "err");
    const int digits = std::max(1, w - 3);
    const double relative = std::max(0.5 * std::pow(10.0, 1 - digits), 1e-5);
    ASSERT_LE(std::fabs(read - static_cast<double>(value)), std::max(0.5 + 1e-6, magnitude * relative));
  }
}

TEST(FormatNumber, NutritionOutputKeepsToTheSetDecimals) {
  state::SettingsBlock saved = state::Settings;
  state::Settings.NutritionDecimals = 1;
  ui::NutritionOutputActive = true;
  EXPECT_EQ(ui::FormatNumber(2.345f, 8), "2.3");
  EXPECT_EQ(ui::FormatNumber(0.5f, 8), ".5");  // no fraction with one decimal
  state::Settings.NutritionDecimals = 0;
  EXPECT_EQ(ui::FormatNumber(12.6f, 8), "13");
  ui::NutritionOutputActive = false;
  state::Settings = saved;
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
