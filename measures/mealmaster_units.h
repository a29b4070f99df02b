// The unit codes of the MealMaster recipe exchange form and this program's
// measurement names, both ways: the export template writes a line's
// measurement as its MealMaster code, and the import reads a code back into
// a measurement name.
//
// Every measurement of the shipped conversion table has a code (TSP "ts",
// TBS "tb", FOZ "fl", CUP "c", PNT "pt", QRT "qt", GAL "ga", LTR "l",
// ML "ml", GR "g", OZ "oz", LB "lb", KG "kg", EA "ea", SLC "sl"), and a
// sub-recipe line (SER) goes out as "x", per serving; each code reads back
// as that measurement.  The import also takes the other spellings cooks use
// (t, tsp, T, tbs, ...).  A code of the form with no measurement of ours
// (pn, cn, md ...) passes through as it stands, both ways.
#pragma once

#include <string>
#include <string_view>

namespace measures {

// True when the text (blanks around it ignored) is one of the form's unit
// codes: x, sm, md, lg, cn, pk, pn, dr, ds, ct, bn, sl, ea, t, ts, T, tb,
// fl, c, pt, qt, ga, oz, lb, ml, cb, cl, dl, l, mg, cg, dg, g, kg (letter
// case ignored).  A blank is no code.
bool IsMealMasterUnitCode(std::string_view code);

// The MealMaster unit code of a measurement name (letter case ignored): the
// code of one of ours, or the measurement itself when it is a code of the
// form; empty when the measurement has no code (MLS, CMT, BOX ...) or is
// empty.  A code is never more than two characters.
std::string MealMasterUnit(std::string_view measurement);

// The measurement name of a MealMaster unit code ("t" is a teaspoon, "T" a
// tablespoon, "x" a sub-recipe; otherwise letter case is ignored); the code
// itself, trimmed, when no measurement has it.  A blank code (a count:
// "2 Eggs") reads as "EA".
std::string MeasurementOfMealMasterUnit(std::string_view code);

}  // namespace measures
