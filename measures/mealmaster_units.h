// The unit codes of the MealMaster recipe exchange form and this program's
// measurement names, both ways: the export template writes a line's
// measurement as its MealMaster code, and the import reads a code back into
// a measurement name.
//
// Every measurement of the shipped conversion table has a code (TSP "ts",
// TBS "tb", FOZ "fl", CUP "c", PNT "pt", QRT "qt", GAL "ga", LTR "l",
// ML "ml", GR "g", OZ "oz", LB "lb", KG "kg", EA "ea", SLC "sl"), and each
// code reads back as that measurement.  The import also takes the other
// spellings cooks use (t, tsp, T, tbs, ...).  A name with no counterpart on
// the other side passes through as it stands.
#pragma once

#include <string>
#include <string_view>

namespace measures {

// The MealMaster unit code of a measurement name (letter case ignored); the
// name itself, trimmed, when it has none (SER, MLS, CMT, BOX ...).
std::string MealMasterUnit(std::string_view measurement);

// The measurement name of a MealMaster unit code ("t" is a teaspoon, "T" a
// tablespoon; otherwise letter case is ignored); the code itself, trimmed,
// when no measurement has it.  A blank code (a count: "2 Eggs") reads as
// "EA".
std::string MeasurementOfMealMasterUnit(std::string_view code);

}  // namespace measures
