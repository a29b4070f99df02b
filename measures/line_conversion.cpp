// The conversion value of one line, asked of the user when neither the table
// nor the ingredient knows it, and where the answer is remembered.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <utility>

#include "measures/conversion.h"
#include "measures/conversion_table.h"
#include "food/file_set.h"
#include "platform/screen.h"
#include "state/state.h"
#include "ui/errors.h"
#include "ui/field.h"
#include "ui/screen.h"

namespace measures {

namespace {

// Two conversion texts stand for the same number: "1/4" and ".25" do, and
// so do "1/16" and the ".063" a reversed table entry gives in 4 characters.
bool SameValue(std::string_view a, std::string_view b) {
  // The tolerance is 1% of the larger value, so it grows with the numbers: .0625 and .063 differ
  // by .0005 where about .00063 is allowed. Two zeros also count as equal.
  const float x = ui::NumberValue(a), y = ui::NumberValue(b);
  return std::fabs(x - y) <= 0.01f * std::max(std::fabs(x), std::fabs(y));
}

// The ingredient named on a line, by an exact look-up in INGRED.KEY; false
// when it is not there or the ingredient files are not open.
bool FindIngredient(const std::string& name, food::IngredientRecord& ingredient, int& recordNumber) {
  if (!food::FileOpen[food::IngredientDataFile] || !food::FileOpen[food::IngredientKeyFile]) return false;
  std::string key = name;
  int ref = 0;
  if (!store::LookUpKey(food::IngredientNameKey, ref, key)) return false;
  store::ReadRecord(food::IngredientData, ref, &ingredient);
  recordNumber = ref;
  return true;
}

void WriteIngredient(const food::IngredientRecord& ingredient, int recordNumber) {
  store::WriteRecord(food::IngredientData, recordNumber, &ingredient);
}

// Line 23: "Enter number to multiply A to equal M" and a 4-character number
// field at column 45.  Returns the text typed, empty when it is not above 0,
// and the key that ended the field in `ended`.
std::string AskMultiplier(const std::string& lineMeasure, const std::string& measurement,
                          const ui::KeySet& exitKeys, std::uint8_t& ended) {
  ui::SavedPromptLine saved;
  ui::SavePromptLine(saved);
  int foreground = 0, background = 0;
  ui::GetColours(foreground, background);
  ui::ClearPromptLine();
  ui::SetColours(ui::White, ui::Black, ui::Mono::Normal);
  platform::GotoXY(3, 23);
  platform::WriteText("Enter number to multiply " + lineMeasure + " to equal " + measurement);
  ui::SetColours(ui::White, ui::Brown, ui::Mono::Reverse);
  std::string typed;
  ended = ui::EditField(typed, 45, 23, 4, ui::NumberChars(), "Multiply Field", exitKeys).Key;
  ui::RestorePromptLine(saved);
  ui::SetColours(foreground, background, ui::Mono::Kept);
  if (ui::NumberValue(typed) <= 0.0f) typed.clear();
  return typed;
}

bool WriteEquivalent(food::IngredientRecord& ingredient, int recordNumber,
                     platform::ShortString<5>& quantity, platform::ShortString<3>& measure,
                     const std::string& question, const std::string& value,
                     const std::string& lineMeasure) {
  if (!quantity.empty() && ui::AskChoice(question, ui::Choices::YesNo, "Volume EQUIVALENTS") != 'Y')
    return false;
  quantity.assign(value);
  measure.assign(lineMeasure);
  WriteIngredient(ingredient, recordNumber);
  return true;
}

}  // namespace

void StoreConversion(const std::string& lineMeasure, food::IngredientRecord& ingredient,
                     int recordNumber, std::string& value) {
  if (ui::NumberValue(value) == 0.0f) return;
  const std::string measurement = ingredient.Measurement.str();
  std::string t = TableFactor(lineMeasure, measurement);
  if (!t.empty()) {
    if (!SameValue(t, value)) {
      ui::ShowMessage("Cannot use a value different from TAV.TBL! Change Table", "TAV.TBL", 10);
    }
    value = t;
    return;
  }
  t = EquivalentFactor(ingredient, lineMeasure);
  if (!t.empty() && SameValue(t, value)) return;

  switch (ui::AskChoice("Store conversion as Volume-equiv, Other-equiv, or in Table",
                        ui::Choices::TableVolumeOther, "TAV.TBL")) {
    case 'T':
      if (ConversionTable.ConversionCount >= MaxConversions) {
        ui::ShowMessage("TAV.TBL is full", "", 10);
        return;
      }
      if (ui::AskChoice("Table file TAV.TBL is for standard meas (4 cup=quart), ADD", ui::Choices::YesNo,
                        "") != 'Y') {
        return;
      }
      AppendTableEntry(value, ui::UpperCase(lineMeasure), ui::UpperCase(measurement));
      break;
    case 'V':
      if (!WriteEquivalent(ingredient, recordNumber, ingredient.VolumeQuantity, ingredient.VolumeMeasure,
                           "Overwrite existing Volume-to-Weight value", value, lineMeasure)) {
        return;
      }
      break;
    case 'O':
      if (!WriteEquivalent(ingredient, recordNumber, ingredient.OtherQuantity, ingredient.OtherMeasure,
                           "Overwrite existing Other value", value, lineMeasure)) {
        return;
      }
      break;
    default:
      ui::ShowMessage("Conversion value not remembered", "MULTIPLY FIELD", 10);
      return;
  }
  AddToMeasureList(ui::UpperCase(lineMeasure));
  AddToMeasureList(ui::UpperCase(measurement));
}

LineConversionEnd LineConversion(const std::string& name, const std::string& lineMeasure,
                                 platform::ShortString<4>& value, bool interactive,
                                 const ui::KeySet& questionKeys) {
  LineConversionEnd end;
  const std::string old = value.str();
  value.assign("-1");
  food::IngredientRecord ingredient;
  int recordNumber = 0;
  if (!FindIngredient(name, ingredient, recordNumber)) {
    end.Changed = true;
    return end;
  }
  const std::string measurement = ingredient.Measurement.str();
  std::string f = TableFactor(lineMeasure, measurement);
  if (f.empty()) f = EquivalentFactor(ingredient, lineMeasure);

  if (interactive && (f.empty() || AskConversion)) {
    f = AskMultiplier(lineMeasure, measurement, questionKeys, end.Answer);
    const std::uint8_t key = end.Answer;
    if (key == ui::key::Quit || key == state::UnwindCode) {
      end.Changed = true;
      AskConversion = false;
      return end;
    }
    if (key == ui::key::NextField && f != "-1") StoreConversion(lineMeasure, ingredient, recordNumber, f);
  }
  if (!f.empty()) value.assign(f);
  if (value.str() != old) end.Changed = true;
  if (value == "-1") {
    AskConversion = false;
    return end;
  }

  std::string message;
  if (value == "1") {
    message = "multiplying value for " + name + " is 1";
    if (!lineMeasure.empty()) message += "(" + lineMeasure + "=" + measurement + ")";
  } else {
    // A value the table or the ingredient gives is shown from the factor
    // itself, not from the 4 characters the line keeps of it.
    double v = ui::NumberValue(value.view());
    const double known = KnownFactor(ingredient, lineMeasure);
    if (known > 0 && ui::NumberValue(ConversionText(known)) == static_cast<float>(v)) v = known;
    std::string p = lineMeasure, q = measurement;
    if (v == 0) v = 1;
    if (v < 1) {
      v = 1 / v;
      f = ui::FormatNumber(static_cast<float>(v), 4);
      std::swap(p, q);
    }
    // Ctrl-R rejects the value in the line editors that show this message.
    end.Rejectable = interactive;
    message = "multiplier for " + name + " is " + f + " " + p + " per " + (q.empty() ? "one" : q) +
              ". Press ^R to Reject";
  }
  if (message.size() > 79) message.resize(79);
  AskConversion = false;
  if (interactive) ui::ShowMessage(message, "", 0);
  return end;
}

}  // namespace measures
