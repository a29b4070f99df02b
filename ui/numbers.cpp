// Number texts of fields and reports: reading kitchen fractions, percentages
// and a power-of-ten suffix, and writing values as short texts with
// fractions where they fit.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "state/settings_block.h"
#include "ui/field.h"
#include "ui/screen.h"

namespace ui {

bool NutritionOutputActive = false;

namespace {

// A plain decimal number: optional sign, digits with at most one point, at
// least one digit.  Blanks around it are allowed.
bool ReadDecimal(std::string_view text, double& value) {
  std::string t = Trim(text);
  std::size_t i = 0;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
  bool digits = false, point = false;
  for (; i < t.size(); ++i) {
    char c = t[i];
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      return false;
    }
  }
  if (!digits) return false;
  value = std::strtod(t.c_str(), nullptr);
  return true;
}

struct FractionName {
  const char* Decimals;
  const char* Text;
};
constexpr FractionName Fractions[] = {
    {"0.13", " 1/8"}, {"0.17", " 1/6"}, {"0.2", " 1/5"},  {"0.25", " 1/4"},
    {"0.33", " 1/3"}, {"0.38", " 3/8"}, {"0.4", " 2/5"},  {"0.5", " 1/2"},
    {"0.6", " 3/5"},  {"0.63", " 5/8"}, {"0.67", " 2/3"}, {"0.75", " 3/4"},
    {"0.8", " 4/5"},  {"0.83", " 5/6"}, {"0.88", " 7/8"},
};

// Powers of ten a double holds exactly, and the whole numbers below 2^52,
// whose quotient by one of them printf writes with that many decimals as
// the number's own digits (the quotient is within half a unit of its last
// place of the exact decimal).
constexpr double ExactPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
constexpr int MaxExactDecimals = 15;
constexpr double WholeLimit = 4503599627370496.0;  // 2^52

// The whole number n (|n| < WholeLimit) written with a point `decimals`
// places from its right, '-' in front when negative.
std::string PointedDigits(double n, bool negative, int decimals) {
  char digits[24];
  int count = 0;
  for (auto u = static_cast<std::uint64_t>(std::fabs(n)); u != 0 || count <= decimals; u /= 10)
    digits[count++] = static_cast<char>('0' + u % 10);
  std::string text;
  text.reserve(static_cast<std::size_t>(count) + 2);
  if (negative) text += '-';
  for (int i = count - 1; i >= 0; --i) {
    text += digits[i];
    if (i == decimals && decimals > 0) text += '.';
  }
  return text;
}

// value with a fixed number of decimals, rounded half away from zero.
std::string FixedText(double value, int decimals) {
  if (decimals >= 0 && decimals <= MaxExactDecimals) {
    const double n = std::round(value * ExactPowers[decimals]);
    if (std::fabs(n) < WholeLimit) return PointedDigits(n, std::signbit(n), decimals);
  }
  double scale = std::pow(10.0, decimals);
  double rounded = std::round(value * scale) / scale;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded);
  return buffer;
}

// The longest number text (the capacity of the texts of fields and reports).
constexpr int NumberTextLength = 10;

// What a value that no number text of the width can hold is written as: the
// word ParseNumber leaves for a text it cannot read, cut to the width (so
// that the cut text does not read as a number either).
std::string Unwritable(int width) {
  return std::string("err").substr(0, static_cast<std::size_t>(width));
}

// A value too wide for its field: a whole-number mantissa that fills the
// width, "e" and the power of ten, one digit, as ParseNumber reads it.  power
// is the number of places the magnitude was moved to lie above 1 and at most
// 10.  A mantissa that rounding carries into one digit more is scaled back
// by one place; a value whose power of ten needs two digits has no such text.
std::string MantissaText(double magnitude, bool negative, int power, int width) {
  const int digits = width - 2 - (negative ? 1 : 0);
  if (digits < 1) return Unwritable(width);
  int exponent = power - (digits - 1);
  double mantissa = std::round(magnitude / std::pow(10.0, exponent));
  if (mantissa >= std::pow(10.0, digits)) {
    mantissa = std::round(mantissa / 10);
    ++exponent;
  }
  if (exponent > 9) return Unwritable(width);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%s%.0fe%d", negative ? "-" : "", mantissa, exponent);
  return buffer;
}

// value with the given decimals: a kitchen fraction where three or more
// decimals fit and the fraction is one of the table, else the decimal
// number without trailing zeros and without a leading '0'.  The fraction of
// a negative value ("-0.50") is never one of the table, so a negative value
// is always a decimal (ParseNumber would read "-1 1/2" as -0.5).
std::string DecimalText(double value, int decimals) {
  if (decimals >= 3) {
    double whole = std::trunc(value);
    std::string fraction = FixedText(value - whole, 2);
    if (fraction.size() == 4 && fraction[3] == '0') fraction.pop_back();
    for (const FractionName& f : Fractions) {
      if (fraction == f.Decimals) {
        std::string wholeText = FixedText(whole, 0);
        if (wholeText == "0") wholeText.clear();
        return Trim(wholeText + f.Text);
      }
    }
  }
  std::string t = FixedText(value, decimals);
  if (t.find('.') != std::string::npos) {
    while (!t.empty() && t.back() == '0') t.pop_back();
    if (!t.empty() && t.back() == '.') t.pop_back();
  }
  t = Trim(t);
  if (!t.empty() && t[0] == '0') t.erase(0, 1);
  // A negative value that rounds to nothing is written as 0 is: empty.
  if (t == "-0") t.clear();
  return t;
}

}  // namespace

void ParseNumber(std::string& text, float& value) {
  std::string t = UpperCase(text.substr(0, 10));
  bool percent = false;
  int exponent = 0;
  bool ok = true;

  std::size_t at = t.find('%');
  if (at != std::string::npos) {
    t.erase(at, 1);
    percent = true;
  }
  at = t.find('E');
  if (at != std::string::npos) {
    if (at + 1 < t.size() && t[at + 1] >= '0' && t[at + 1] <= '9') {
      exponent = t[at + 1] - '0';
      t.erase(at, 2);
    } else {
      ok = false;
    }
  }
  t = Trim(t);

  double result = 0;
  std::size_t slash = t.find('/');
  if (ok && slash != std::string::npos) {
    double whole = 0, numerator = 0, denominator = 0;
    std::size_t space = t.find(' ');
    std::size_t numeratorStart = 0;
    if (space != std::string::npos && space < slash) {
      ok = ReadDecimal(std::string_view(t).substr(0, space), whole);
      numeratorStart = space + 1;
    }
    ok = ok && ReadDecimal(std::string_view(t).substr(numeratorStart, slash - numeratorStart), numerator);
    ok = ok && ReadDecimal(std::string_view(t).substr(slash + 1, 5), denominator);
    if (ok) {
      if (denominator <= 0) denominator = 1;
      result = whole + numerator / denominator;
    }
  } else if (ok) {
    if (t.empty()) t.assign(1, '0');
    ok = ReadDecimal(t, result);
  }

  if (!ok) {
    text = "err";
    value = 0;
    return;
  }
  float v = static_cast<float>(result);
  for (int i = 0; i < exponent; ++i) v *= 10.0f;
  if (percent) v /= 100.0f;
  value = v;
}

void FormatNumber(float value, std::string& text, int width) {
  if (width > NumberTextLength) width = NumberTextLength;
  if (width < 0) width = 0;
  text.clear();
  if (!std::isfinite(value)) {
    text = Unwritable(width);
    return;
  }
  if (value == 0) return;

  // The digits are counted on the magnitude; a minus sign takes one place of
  // the width.  The value is finite, so the count ends (at 38 for a single).
  const bool negative = value < 0;
  const double magnitude = std::fabs(static_cast<double>(value));
  int decimals = width - 2 - (negative ? 1 : 0);
  int power = 0;
  for (double v = magnitude; v > 10; v /= 10) {
    --decimals;
    ++power;
  }
  if (decimals < -1) {
    text = MantissaText(magnitude, negative, power, width);
    return;
  }

  if (decimals < 0) decimals = 0;
  if (NutritionOutputActive && decimals > state::Settings.NutritionDecimals) {
    decimals = state::Settings.NutritionDecimals < 0 ? 0 : state::Settings.NutritionDecimals;
  }
  std::string t = DecimalText(value, decimals);
  // Rounding may carry into one more digit than the width holds (9999.6 in
  // width 4, 1e10 in width 10): the mantissa form stands in.
  if (static_cast<int>(t.size()) > width) t = MantissaText(magnitude, negative, power, width);
  text = t;
}

std::string FixedDecimals(float value, int decimals) {
  // A single times a power of ten of up to 10^6 is exact in a double (24
  // and at most 20 bits), so rounding it to a whole number, ties to the
  // even one, is printf's rounding of the single's exact value.
  if (std::isfinite(value) && decimals >= 0 && decimals <= 6) {
    const double n = std::nearbyint(static_cast<double>(value) * ExactPowers[decimals]);
    if (std::fabs(n) < WholeLimit) return PointedDigits(n, std::signbit(value), decimals);
  }
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, static_cast<double>(value));
  return buffer;
}

std::string FormatNumber(float value, int width) {
  std::string text;
  FormatNumber(value, text, width);
  return text;
}

namespace {

// The value of a plain decimal text (blanks, an optional sign, at most ten
// characters of digits with at most one point) without building strings:
// the figures of every ingredient are read this way many times over in a
// roll-up.  The digits make an integer below 10^10 and the point a power of
// ten of at most 10^9, both exact in a double, so the one division is
// rounded as strtod rounds the decimal text, and the value is the one
// ParseNumber gives.  False for any other text (fractions, '%', a power of
// ten, no digits), which ParseNumber reads.  A blank text is 0.
bool PlainDecimalValue(std::string_view text, float& value) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && text[i] == ' ') ++i;
  if (i == n) {
    value = 0;  // a blank text reads as 0
    return true;
  }
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  std::uint64_t mantissa = 0;
  int digits = 0, decimals = 0;
  bool point = false;
  for (; i < n; ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
      ++digits;
      if (point) ++decimals;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  while (i < n && text[i] == ' ') ++i;
  if (i != n || digits == 0) return false;
  const double magnitude = static_cast<double>(mantissa) / ExactPowers[decimals];
  value = static_cast<float>(negative ? -magnitude : magnitude);
  return true;
}

}  // namespace

float NumberValue(std::string_view text) {
  text = text.substr(0, 10);
  float plain = 0;
  if (PlainDecimalValue(text, plain)) return plain;
  std::string work(text);
  float value = 0;
  ParseNumber(work, value);
  return work == "err" ? 0.0f : value;
}

}  // namespace ui
