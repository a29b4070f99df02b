#include "measures/conversion.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>

#include "measures/conversion_table.h"
#include "platform/files.h"
#include "ui/errors.h"
#include "ui/field.h"
#include "ui/screen.h"

namespace measures {

namespace {

// value with `decimals` decimals, without trailing zeros and without the
// leading 0 of a value below 1 (".063"); empty when it rounds to 0.
std::string PlainDecimal(double value, int decimals) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string t = buffer;
  if (t.find('.') != std::string::npos) {
    while (t.back() == '0') t.pop_back();
    if (t.back() == '.') t.pop_back();
  }
  if (t == "0") return "";
  if (t.size() > 1 && t[0] == '0') t.erase(0, 1);
  return t;
}

// The number of decimal digits of n (1 to 99).
std::size_t Digits(int n) { return n < 10 ? 1 : 2; }

// The candidate texts of a factor, the nearest one kept.
struct Nearest {
  double Target;
  std::string Text;
  double Distance = std::numeric_limits<double>::infinity();
  // value is what ParseNumber reads the text as.
  void Offer(const std::string& text, float value) {
    if (text.empty() || text.size() > 4 || !(value > 0)) return;
    const double d = std::fabs(static_cast<double>(value) - Target);
    if (d < Distance) {
      Distance = d;
      Text = text;
    }
  }
  void Offer(const std::string& text) { Offer(text, ui::NumberValue(text)); }
};

// One equivalent (quantity of measure make one ingredient measurement).
double ThroughEquivalent(const platform::ShortString<5>& quantity, const platform::ShortString<3>& measure,
                         std::string_view lineMeasure) {
  if (quantity.empty()) return 0;
  const double t = TableFactorValue(lineMeasure, measure.view());
  if (!(t > 0)) return 0;
  const double v = t * static_cast<double>(ui::NumberValue(quantity.view()));
  return v > 0 ? v : 0;
}

// Makes sure text appended to the file starts on a line of its own.
bool EndsWithLineBreak(const std::string& path) {
  platform::FileHandle file;
  if (!platform::OpenFile(file, path, platform::OpenMode::Read)) {
    platform::TakeIoResult();
    return true;
  }
  bool ends = true;
  const std::int64_t size = platform::FileSize(file);
  char last = '\n';
  if (size > 0 && platform::SeekFile(file, size - 1) && platform::ReadFile(file, &last, 1)) {
    ends = last == '\n';
  }
  platform::CloseFile(file);
  platform::TakeIoResult();
  return ends;
}

}  // namespace

bool AskConversion = false;

LineKind KindOfLine(std::string_view measure) {
  const std::string m = ui::UpperCase(measure);
  if (m == "SER") return LineKind::SubRecipe;
  if (m == "MLS") return LineKind::Meal;
  if (m == "CMT") return LineKind::Comment;
  return LineKind::Ingredient;
}

food::FileKind FileOfLine(LineKind kind) {
  switch (kind) {
    case LineKind::SubRecipe: return food::FileKind::Recipe;
    case LineKind::Meal: return food::FileKind::Meal;
    default: return food::FileKind::Ingredient;
  }
}

bool IsToTasteLine(std::string_view quantity, std::string_view measure) {
  return KindOfLine(measure) == LineKind::Ingredient && ui::NumberValue(quantity) == 0;
}

bool IsCountedWhole(std::string_view measure) {
  // Pieces, slices and the packages things come in.
  static constexpr std::string_view Whole[] = {
      "EA",  "PC",  "PCE", "SLC", "CAN", "TIN", "PKG", "PK",  "BOX", "BAG", "JAR", "BTL", "CTN",
      "ENV", "BUN", "BCH", "CLV", "HEA", "HD",  "LOF", "STK", "ROL", "DOZ", "DZ",
  };
  const std::string m = ui::UpperCase(ui::Trim(measure));
  for (const std::string_view w : Whole)
    if (m == w) return true;
  return false;
}

bool IsKnownMeasurement(std::string_view measure) {
  std::string marked(1, '*');
  marked += ui::UpperCase(measure);
  marked += '*';
  return ConversionTable.MeasureList.view().find(marked) != std::string_view::npos;
}

std::string TableFactor(std::string_view lineMeasure, std::string_view targetMeasure) {
  const std::string a = ui::UpperCase(lineMeasure);
  const std::string b = ui::UpperCase(targetMeasure);
  if (a == b) return "1";
  const int count = ConversionTable.ConversionCount;
  for (int i = 0; i < count; ++i) {
    const ConversionEntry& e = ConversionTable.ConversionEntries[i];
    if (e.FromMeasure.view() == a && e.ToMeasure.view() == b) return e.Factor.str();
  }
  return ConversionText(TableFactorValue(a, b));
}

std::string EquivalentFactor(const food::IngredientRecord& ingredient, std::string_view lineMeasure) {
  return ConversionText(EquivalentFactorValue(ingredient, lineMeasure));
}

double TableFactorValue(std::string_view lineMeasure, std::string_view targetMeasure) {
  const std::string a = ui::UpperCase(lineMeasure);
  const std::string b = ui::UpperCase(targetMeasure);
  if (a == b) return 1;
  const int count = ConversionTable.ConversionCount;
  for (int i = 0; i < count; ++i) {
    const ConversionEntry& e = ConversionTable.ConversionEntries[i];
    if (e.FromMeasure.view() == a && e.ToMeasure.view() == b) {
      // A factor of 0 counts as 1, as the roll-up has always counted it.
      const double factor = ui::NumberValue(e.Factor.view());
      return factor > 0 ? factor : factor == 0 ? 1 : 0;
    }
  }
  for (int i = 0; i < count; ++i) {
    const ConversionEntry& e = ConversionTable.ConversionEntries[i];
    if (e.FromMeasure.view() == b && e.ToMeasure.view() == a) {
      const double factor = ui::NumberValue(e.Factor.view());
      return factor > 0 ? 1 / factor : 0;
    }
  }
  return 0;
}

double EquivalentFactorValue(const food::IngredientRecord& ingredient, std::string_view lineMeasure) {
  const double v = ThroughEquivalent(ingredient.VolumeQuantity, ingredient.VolumeMeasure, lineMeasure);
  return v > 0 ? v : ThroughEquivalent(ingredient.OtherQuantity, ingredient.OtherMeasure, lineMeasure);
}

double KnownFactor(const food::IngredientRecord& ingredient, std::string_view lineMeasure) {
  const double t = TableFactorValue(lineMeasure, ingredient.Measurement.view());
  return t > 0 ? t : EquivalentFactorValue(ingredient, lineMeasure);
}

std::string ConversionText(double factor) {
  if (!(factor > 0) || !std::isfinite(factor)) return "";
  Nearest nearest{factor, "", std::numeric_limits<double>::infinity()};
  // The number texts of the fields first (kitchen fractions such as "1/8"
  // where they fit), so that of two texts of the same value theirs is kept.
  const std::string wide = ui::FormatNumber(static_cast<float>(factor), 5);
  if (wide.size() <= 4) nearest.Offer(wide);
  nearest.Offer(ui::FormatNumber(static_cast<float>(factor), 4));
  for (int decimals = 0; decimals <= 3; ++decimals) nearest.Offer(PlainDecimal(factor, decimals));
  if (nearest.Distance == 0) return nearest.Text;
  // Fractions n/d of 4 characters at most: for each numerator the two
  // denominators on either side of the factor.
  for (int n = 1; n <= 99; ++n) {
    const double ideal = n / factor;
    if (ideal > 100) continue;
    for (const double d : {std::floor(ideal), std::ceil(ideal)}) {
      if (d < 1 || d > 99) continue;
      const int denominator = static_cast<int>(d);
      if (Digits(n) + 1 + Digits(denominator) > 4) continue;
      const float value = static_cast<float>(static_cast<double>(n) / d);
      if (std::fabs(static_cast<double>(value) - factor) >= nearest.Distance) continue;
      nearest.Offer(std::to_string(n) + "/" + std::to_string(denominator), value);
    }
  }
  // A percentage keeps two more digits of a small factor; a power of ten
  // writes a large one.
  for (int decimals = 0; decimals <= 2; ++decimals) {
    const std::string hundredths = PlainDecimal(factor * 100, decimals);
    if (!hundredths.empty() && hundredths.size() <= 3) nearest.Offer(hundredths + "%");
  }
  for (int exponent = 1; exponent <= 9 && factor >= 5 * std::pow(10.0, exponent - 1); ++exponent) {
    const double mantissa = std::round(factor / std::pow(10.0, exponent));
    if (mantissa >= 1 && mantissa <= 99)
      nearest.Offer(std::to_string(static_cast<int>(mantissa)) + "e" + std::to_string(exponent));
  }
  return nearest.Text;
}

double LineFactor(const food::IngredientRecord& ingredient, std::string_view lineMeasure,
                  platform::ShortString<4>& text, bool& changed) {
  const double known = KnownFactor(ingredient, lineMeasure);
  const float stored = ui::NumberValue(text.view());
  if (known > 0) {
    // A text that reads as the factor's nearest value already stays as it
    // is ("1/4" and ".25" are the same value).
    if (stored != static_cast<float>(known)) {
      const std::string fresh = ConversionText(known);
      if (ui::NumberValue(fresh) != stored) {
        text.clear();
        text.assign(fresh);
        changed = true;
      }
    }
    return known;
  }
  if (stored > 0) return stored;
  if (!(text == "-1")) {
    text.clear();
    text.assign("-1");
    changed = true;
  }
  return 0;
}

bool AppendTableEntry(const std::string& factor, const std::string& from, const std::string& to) {
  if (ConversionTable.ConversionCount >= MaxConversions) return false;
  const std::string path = TablePath();
  // Appending to a missing table would leave a file of one conversion line
  // that no longer loads; it counts as not found.
  platform::TextFile file;
  if (platform::FileExists(path)) {
    const bool needsBreak = !EndsWithLineBreak(path);
    platform::OpenText(file, path, platform::TextMode::Append);
    if (ui::CheckIO(ui::IoReport::NoWait) == 0 && needsBreak) {
      platform::WriteText(file, "\r\n");
      if (ui::CheckIO(ui::IoReport::WaitForKey) != 0) {
        platform::CloseText(file);
        platform::TakeIoResult();
        return false;
      }
    }
  } else {
    platform::SetIoResult(2);
    ui::CheckIO(ui::IoReport::NoWait);
  }
  if (!file.IsOpen()) {
    ui::ShowMessage("Conversion table - TAV.TBL not found", "TAV Path", 10);
    return false;
  }
  platform::WriteLine(file, FormatConversionLine(factor, from, to));
  int result = ui::CheckIO(ui::IoReport::WaitForKey);
  platform::CloseText(file);
  if (result == 0) result = ui::CheckIO(ui::IoReport::WaitForKey);
  if (result != 0) return false;

  ConversionEntry& entry = ConversionTable.ConversionEntries[ConversionTable.ConversionCount];
  entry.Factor.clear();
  entry.FromMeasure.clear();
  entry.ToMeasure.clear();
  entry.Factor.assign(factor);
  entry.FromMeasure.assign(from);
  entry.ToMeasure.assign(to);
  ++ConversionTable.ConversionCount;
  return true;
}

float ScaleStandardMeasure(platform::ShortString<3>& measure, platform::ShortString<5>& quantity, float q) {
  std::string m = ui::UpperCase(measure.view());
  const std::string original = m;
  const float given = q;
  // Every rule moves towards a measurement whose opposite rule cannot fire,
  // so this ends; the bound only guards against odd float values.
  for (int step = 0; step < 16; ++step) {
    if (m == "TSP" && q >= 3) { m = "TBS"; q /= 3; }
    else if (m == "TBS" && q >= 4) { m = "CUP"; q /= 16; }
    else if (m == "TBS" && q < 1) { m = "TSP"; q *= 3; }
    else if (m == "CUP" && q < 0.25f) { m = "TBS"; q *= 16; }
    else if (m == "ML" && q >= 1000) { m = "LTR"; q /= 1000; }
    else if (m == "LTR" && q < 1) { m = "ML"; q *= 1000; }
    else if (m == "GR" && q >= 1000) { m = "KG"; q /= 1000; }
    else if (m == "KG" && q < 1) { m = "GR"; q *= 1000; }
    else break;
  }
  quantity.assign(ui::FormatNumber(q, 5));
  if (m == original) return 1;
  measure.assign(m);
  const float ratio = given / q;
  return std::isfinite(ratio) && ratio > 0 ? ratio : 1;
}

namespace {

// A line whose measurement moved keeps its amount of the ingredient: the
// conversion value (how many of the line's measurement make one of the
// ingredient's) shrinks by the `ratio` old measurements per new one.  A
// value too small to write is found again from the table at the next
// roll-up.
void RescaleConversion(platform::ShortString<4>& conversion, float ratio) {
  if (ratio == 1) return;
  const float value = ui::NumberValue(conversion.view());
  if (!(value > 0)) return;
  std::string text = ConversionText(value / ratio);
  if (!(ui::NumberValue(text) > 0)) text = "-1";
  conversion.assign(text);
}

}  // namespace

void ScaleStandardMeasure(food::RecipeRecord& record, int line, float q) {
  if (line < 1 || line > food::RecipeLines) return;
  const float ratio = ScaleStandardMeasure(record.Measures[line - 1], record.Quantities[line - 1], q);
  RescaleConversion(record.ConversionTexts[line - 1], ratio);
}

void ScaleStandardMeasure(food::MealRecord& record, int line, float q) {
  if (line < 1 || line > food::RecipeLines) return;
  const float ratio = ScaleStandardMeasure(record.Measures[line - 1], record.Quantities[line - 1], q);
  RescaleConversion(record.ConversionTexts[line - 1], ratio);
}

}  // namespace measures
