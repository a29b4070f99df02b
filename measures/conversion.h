// Quantity conversion: the conversion value of a recipe, meal or plan line,
// that is how many line measurements make one measurement of its ingredient
// (so the amount of ingredient is quantity / value).  It comes from the
// conversion table, from the ingredient's volume and other equivalents, or
// from the user, who may have it kept in TAV.TBL or on the ingredient.
//
// Conversion values are texts of up to 4 characters in any form ParseNumber
// reads; "-1" means that no value could be had, "1" the same measurement.
// In TableFactor and EquivalentFactor an empty text means "not known".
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

// True when the measurement is in MeasureList (letter case ignored).
bool IsKnownMeasurement(std::string_view measure);

// How many lineMeasure make one targetMeasure by the table: "1" for the same
// name, the factor of an entry lineMeasure -> targetMeasure as it stands, or
// the reciprocal of an entry targetMeasure -> lineMeasure (written in width
// 5, cut to 4 characters); empty when unknown.
std::string TableFactor(std::string_view lineMeasure, std::string_view targetMeasure);

// How many lineMeasure make one measurement of the ingredient through its
// volume equivalent, else its other equivalent; empty when unknown.
std::string EquivalentFactor(const food::IngredientRecord& ingredient,
                             std::string_view lineMeasure);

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
