// Number texts of fields and reports: reading kitchen fractions, percentages
// and a power-of-ten suffix, and writing values as short texts with
// fractions where they fit.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "state/settings.h"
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

// value with a fixed number of decimals, rounded half away from zero.
std::string FixedText(double value, int decimals) {
  double scale = std::pow(10.0, decimals);
  double rounded = std::round(value * scale) / scale;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, rounded);
  return buffer;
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
  text.clear();
  if (value == 0) return;

  int decimals = width - 2;
  int power = 0;
  double v = value;
  while (v > 10) {
    v /= 10;
    --decimals;
    ++power;
  }

  if (decimals < -1) {
    // Too wide for the field: a whole-number mantissa, "e" and the power of
    // ten.  A mantissa that rounding carries into one digit more is scaled
    // back by one place.
    int steps = width - 3;
    if (steps > 15) steps = 15;
    if (steps < 0) steps = 0;
    double scaled = v;
    for (int i = 0; i < steps; ++i) {
      scaled *= 10;
      --power;
    }
    double mantissa = std::round(scaled);
    double limit = std::pow(10.0, steps + 1);
    if (mantissa >= limit) {
      mantissa = std::round(mantissa / 10);
      ++power;
    }
    text = std::to_string(static_cast<std::int64_t>(mantissa)) + "e" + std::to_string(power);
    return;
  }

  if (decimals < 0) decimals = 0;
  if (NutritionOutputActive && decimals > shell::Settings.NutritionDecimals) {
    decimals = shell::Settings.NutritionDecimals < 0 ? 0 : shell::Settings.NutritionDecimals;
  }

  double number = value;
  if (decimals >= 3) {
    double whole = std::trunc(number);
    std::string fraction = FixedText(number - whole, 2);
    if (fraction.size() == 4 && fraction[3] == '0') fraction.pop_back();
    for (const FractionName& f : Fractions) {
      if (fraction == f.Decimals) {
        std::string wholeText = FixedText(whole, 0);
        if (wholeText == "0") wholeText.clear();
        text = Trim(wholeText + f.Text);
        return;
      }
    }
  }

  std::string t = FixedText(number, decimals);
  if (static_cast<int>(t.size()) < width) t.insert(0, static_cast<std::size_t>(width) - t.size(), ' ');
  if (t.find('.') != std::string::npos) {
    while (!t.empty() && t.back() == '0') t.pop_back();
    if (!t.empty() && t.back() == '.') t.pop_back();
  }
  t = Trim(t);
  if (!t.empty() && t[0] == '0') t.erase(0, 1);
  text = t;
}

std::string FormatNumber(float value, int width) {
  std::string text;
  FormatNumber(value, text, width);
  return text;
}

float NumberValue(std::string_view text) {
  std::string work(text.substr(0, 10));
  float value = 0;
  ParseNumber(work, value);
  return work == "err" ? 0.0f : value;
}

}  // namespace ui
