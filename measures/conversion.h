// Quantity conversion: the conversion value of a recipe, meal or plan line,
// that is how many line measurements make one measurement of its ingredient
// (so the amount of ingredient is quantity / value).  It comes from the
// conversion table, from the ingredient's volume and other equivalents, or
// from the user, who may have it kept in TAV.TBL or on the ingredient.
//
// Conversion values are texts of up to 4 characters in any form ParseNumber
// reads; "-1" means that no value could be had, "1" the same measurement.
// In TableFactor and EquivalentFactor an empty text means "not known".
// Figures are made with the factor at full precision (LineFactor); the text
// a line stores is the factor written as closely as 4 characters allow, and
// it is read only where neither the table nor the ingredient knows one.
#pragma once

#include <string>
#include <string_view>

#include "food/file_table.h"
#include "food/records.h"
#include "platform/short_string.h"
#include "ui/field.h"

namespace measures {

// Set by the line editors when the user rejects a value with Ctrl-R: the next
// interactive LineConversion asks even when a value is known.  Cleared by
// LineConversion.
extern bool AskConversion;

// What a recipe, meal or plan line names, by its measurement: SER a recipe
// (in servings), MLS a meal, CMT a comment, anything else an ingredient;
// letter case is ignored.
enum class LineKind { Ingredient, SubRecipe, Meal, Comment };
LineKind KindOfLine(std::string_view measure);
// The file a line's name is looked up in: the recipes for a sub-recipe line,
// the meals for a meal line, the ingredients for any other (a comment line
// names nothing, and a list asked for on it is of the ingredients).
food::FileKind FileOfLine(LineKind kind);

// A "to taste" line: an ingredient line (not SER, MLS or CMT) whose quantity
// is empty or reads as 0 ("salt to taste").  It adds nothing to any figure
// and needs no conversion; its ingredient is not even looked up.
bool IsToTasteLine(std::string_view quantity, std::string_view measure);

// True for a measurement of things bought whole: EA, SLC, CAN, PKG, BOX,
// BAG, JAR, BTL, BUN, CLV, DOZ, LOF, HEA and the like (letter case
// ignored).
bool IsCountedWhole(std::string_view measure);

// True when the measurement is in MeasureList (letter case ignored).
bool IsKnownMeasurement(std::string_view measure);

// How many lineMeasure make one targetMeasure by the table: "1" for the same
// name, the factor of an entry lineMeasure -> targetMeasure as it stands, or
// the reciprocal of an entry targetMeasure -> lineMeasure (its
// ConversionText); empty when unknown.
std::string TableFactor(std::string_view lineMeasure, std::string_view targetMeasure);

// How many lineMeasure make one measurement of the ingredient through its
// volume equivalent, else its other equivalent (the ConversionText of the
// product); empty when unknown.
std::string EquivalentFactor(const food::IngredientRecord& ingredient,
                             std::string_view lineMeasure);

// The same factors at full precision, 0 when unknown: the reciprocal of a
// reversed table entry and the product of an equivalent are worked out from
// the texts of the table and the ingredient, never from a 4-character text.
// A table entry whose factor reads as 0 counts as 1 (its reverse gives
// nothing).
double TableFactorValue(std::string_view lineMeasure, std::string_view targetMeasure);
double EquivalentFactorValue(const food::IngredientRecord& ingredient, std::string_view lineMeasure);
// The table's factor, else the equivalents'; 0 when neither knows one.
double KnownFactor(const food::IngredientRecord& ingredient, std::string_view lineMeasure);

// The text of at most 4 characters that ParseNumber reads back closest to a
// factor above 0: a decimal number, a fraction ("1/16"), a percentage
// (".42%" for 0.0042) or a power of ten ("28e3"), whichever comes nearest;
// empty for 0 or less.
std::string ConversionText(double factor);

// The conversion value a line naming `ingredient` in lineMeasure counts
// with, the one every figure of a line is made with: the known factor
// (KnownFactor) whenever the table or the equivalents give one, and the
// line's stored text then rewritten to its ConversionText; otherwise the
// value the stored text holds when it is above 0 (a value the user typed and
// chose not to keep); otherwise 0, and the text becomes "-1".  changed is
// set when the text changed.
double LineFactor(const food::IngredientRecord& ingredient, std::string_view lineMeasure,
                  platform::ShortString<4>& text, bool& changed);

// What LineConversion did.
struct LineConversionEnd {
  // The value changed, the ingredient is not there, or the question was
  // left: the record that holds the line counts as changed.
  bool Changed = false;
  // The key that ended the question on line 23; 0 when none was asked.
  std::uint8_t Answer = 0;
  // The message on line 25 offers Ctrl-R to reject the multiplier shown.
  bool Rejectable = false;
};

// Sets value for a line naming the ingredient `name` in lineMeasure; "-1"
// when none can be had.  Interactive calls ask the user on line 23 when
// nothing is known (or AskConversion is set), in a field that ends on
// questionKeys, offer to remember the answer and show the multiplier on line
// 25.  Needs the ingredient files open.
LineConversionEnd LineConversion(const std::string& name, const std::string& lineMeasure,
                                 platform::ShortString<4>& value, bool interactive,
                                 const ui::KeySet& questionKeys = ui::KeySet{});

// Keeps a value the user typed for lineMeasure -> the ingredient's
// measurement: in TAV.TBL or as the ingredient's volume or other equivalent
// (written back at recordNumber).  A value the table contradicts is replaced
// by the table's.
void StoreConversion(const std::string& lineMeasure, food::IngredientRecord& ingredient,
                     int recordNumber, std::string& value);

// Appends an entry to TAV.TBL and to the table in memory; false (with a
// message) when the file cannot be opened or written.
bool AppendTableEntry(const std::string& factor, const std::string& from, const std::string& to);

// Re-expresses quantity q of the measurement in the next larger or smaller
// standard measurement (TSP TBS CUP, ML LTR, GR KG) until it fits, and writes
// the measurement and the quantity text (width 5).  Other measurements keep
// their name and only get the new quantity text.  Returns how many of the
// old measurement make one of the new one (1 when it stayed).
float ScaleStandardMeasure(platform::ShortString<3>& measure, platform::ShortString<5>& quantity,
                           float q);
// The same for line i (1 to 20) of the record being edited, whose
// conversion value moves with the measurement, so that the line still
// stands for the same amount of its ingredient.
void ScaleStandardMeasure(food::RecipeRecord& record, int line, float q);
void ScaleStandardMeasure(food::MealRecord& record, int line, float q);

}  // namespace measures
