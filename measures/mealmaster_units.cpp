#include "measures/mealmaster_units.h"

#include <string>
#include <string_view>

#include "ui/screen.h"

namespace measures {

namespace {

struct UnitPair {
  const char* Measurement;  // this program's name
  const char* Code;         // the MealMaster code written for it
};

// One entry per measurement; the code is what the export writes and the
// first spelling the import accepts.
constexpr UnitPair Units[] = {
    {"TSP", "ts"}, {"TBS", "tb"}, {"FOZ", "fl"}, {"CUP", "c"},  {"PNT", "pt"},
    {"QRT", "qt"}, {"GAL", "ga"}, {"LTR", "l"},  {"ML", "ml"},  {"GR", "g"},
    {"OZ", "oz"},  {"LB", "lb"},  {"KG", "kg"},  {"EA", "ea"},  {"SLC", "sl"},
    {"SER", "x"},
};

// Other spellings of the import (upper-cased), and the name each reads as.
constexpr UnitPair OtherSpellings[] = {
    {"TSP", "TSP"}, {"TSP", "TEA"}, {"TBS", "TBS"}, {"TBS", "TBL"}, {"TBS", "TBSP"},
    {"CUP", "CUP"}, {"PNT", "PINT"}, {"QRT", "QUART"}, {"GAL", "GAL"}, {"LB", "LBS"},
    {"GR", "GM"},   {"GR", "GRAM"}, {"LTR", "LTR"}, {"EA", "EACH"}, {"SLC", "SLICE"},
};

// The unit codes of the form.
constexpr const char* Codes[] = {"x",  "sm", "md", "lg", "cn", "pk", "pn", "dr", "ds", "ct", "bn", "sl",
                                 "ea", "t",  "ts", "T",  "tb", "fl", "c",  "pt", "qt", "ga", "oz", "lb",
                                 "ml", "cb", "cl", "dl", "l",  "mg", "cg", "dg", "g",  "kg"};

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

bool IsMealMasterUnitCode(std::string_view code) {
  const std::string upper = ui::UpperCase(ui::Trim(code));
  if (upper.empty()) return false;
  for (const char* c : Codes)
    if (upper == ui::UpperCase(c)) return true;
  return false;
}

std::string MealMasterUnit(std::string_view measurement) {
  const std::string trimmed = ui::Trim(measurement);
  const std::string name = ui::UpperCase(trimmed);
  for (const UnitPair& u : Units)
    if (name == u.Measurement) return u.Code;
  if (trimmed == "t" || trimmed == "T") return trimmed;
  return IsMealMasterUnitCode(trimmed) ? Lower(trimmed) : std::string();
}

std::string MeasurementOfMealMasterUnit(std::string_view code) {
  const std::string trimmed = ui::Trim(code);
  if (trimmed.empty()) return "EA";
  if (trimmed == "t") return "TSP";
  if (trimmed == "T") return "TBS";
  const std::string upper = ui::UpperCase(trimmed);
  for (const UnitPair& u : Units)
    if (upper == ui::UpperCase(u.Code)) return u.Measurement;
  for (const UnitPair& u : OtherSpellings)
    if (upper == u.Code) return u.Measurement;
  return trimmed;
}

}  // namespace measures
