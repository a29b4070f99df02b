#include "measures/conversion.h"

#include <cctype>
#include <cmath>

#include "measures/conversion_table.h"
#include "platform/files.h"
#include "ui/errors.h"
#include "ui/field.h"
#include "ui/screen.h"

namespace measures {

namespace {

// A number written in at most 4 characters: width 5 where that fits (it
// keeps one more digit and shows kitchen fractions), else width 4, so that a
// fraction such as "2 1/2" is never cut into something else.
std::string FourCharacterNumber(float v) {
  std::string text = ui::FormatNumber(v, 5);
  if (text.size() > 4) text = ui::FormatNumber(v, 4);
  return text;
}

// One equivalent (quantity of measure make one ingredient measurement).
std::string ThroughEquivalent(const platform::ShortString<5>& quantity,
                              const platform::ShortString<3>& measure, std::string_view lineMeasure) {
  if (quantity.empty()) return "";
  const std::string t = TableFactor(lineMeasure, measure.view());
  if (t.empty()) return "";
  const float v = ui::NumberValue(t) * ui::NumberValue(quantity.view());
  if (v == 0.0f) return "";
  return ui::FormatNumber(v, 4);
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
  for (int i = 0; i < count; ++i) {
    const ConversionEntry& e = ConversionTable.ConversionEntries[i];
    if (e.FromMeasure.view() == b && e.ToMeasure.view() == a) {
      const float factor = ui::NumberValue(e.Factor.view());
      if (factor == 0.0f) return "";
      return FourCharacterNumber(1.0f / factor);
    }
  }
  return "";
}

std::string EquivalentFactor(const food::IngredientRecord& ingredient, std::string_view lineMeasure) {
  std::string result = ThroughEquivalent(ingredient.VolumeQuantity, ingredient.VolumeMeasure, lineMeasure);
  if (result.empty()) {
    result = ThroughEquivalent(ingredient.OtherQuantity, ingredient.OtherMeasure, lineMeasure);
  }
  return result;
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
  std::string text = FourCharacterNumber(value / ratio);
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
