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
};

// Other spellings of the import (upper-cased), and the name each reads as.
constexpr UnitPair OtherSpellings[] = {
    {"TSP", "TSP"}, {"TSP", "TEA"}, {"TBS", "TBS"}, {"TBS", "TBL"}, {"TBS", "TBSP"},
    {"CUP", "CUP"}, {"PNT", "PINT"}, {"QRT", "QUART"}, {"GAL", "GAL"}, {"LB", "LBS"},
    {"GR", "GM"},   {"GR", "GRAM"}, {"LTR", "LTR"}, {"EA", "EACH"}, {"SLC", "SLICE"},
};

}  // namespace

std::string MealMasterUnit(std::string_view measurement) {
  const std::string name = ui::UpperCase(ui::Trim(measurement));
  for (const UnitPair& u : Units)
    if (name == u.Measurement) return u.Code;
  return name.empty() ? std::string() : ui::Trim(measurement);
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
