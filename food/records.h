// The records of the food files and the reminder file, in their stored form.
//
// Each structure is the exact byte image of one record of its data file (and
// the in-memory buffer the editors, roll-ups and listings work on), so a
// record is read and written as a whole with the store's ReadRecord and
// WriteRecord.  Integers are 16-bit little-endian, reals 4-byte IEEE singles,
// strings ShortStrings at their full capacity.  Every record starts with the
// status word (0 = in use).  New records are made by zero-filling the whole
// buffer before setting fields (ZeroRecord).
//
// Everything the user types into an ingredient is kept as text; everything
// the program figures (the 48 nutrient totals of recipes, meals and plans) is
// kept as singles.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/short_string.h"

namespace food {

using platform::ShortString;

static_assert(sizeof(float) == 4, "the stored figures are 4-byte singles");

// Number of figures in a record's nutrient totals (cost first).
constexpr int TotalsCount = 48;

// INGRED.DAT.  All figures are per one Measurement of the ingredient.
struct [[gnu::packed]] IngredientRecord {
  std::int16_t Status;
  ShortString<15> Supplier;
  ShortString<15> Section;
  ShortString<20> Name;             // key of INGRED.KEY
  ShortString<71> Description;
  float ShoppingQuantity;           // quantity wanted on the shopping list
  ShortString<3> Measurement;       // what every figure is given per
  ShortString<5> VolumeQuantity;    // this many ...
  ShortString<3> VolumeMeasure;     // ... of this make one Measurement
  ShortString<5> OtherQuantity;     // this many ...
  ShortString<3> OtherMeasure;      // ... of this make one Measurement
  ShortString<31> Comment;
  ShortString<6> Cost;              // dollars per Measurement
  ShortString<6> Fat;               // g
  ShortString<6> Protein;           // g
  ShortString<6> Carbohydrate;      // g
  ShortString<6> Sodium;            // mg
  ShortString<6> Cholesterol;       // mg
  ShortString<6> UserValue1;
  ShortString<6> UserValue2;
  // [0] A, B1, B2, B6, B12, C, D, E, folic acid, niacin, pantothenic acid;
  // [11] the stock on hand (InStock).
  ShortString<4> Vitamins[12];
  // [0] calcium, magnesium, zinc, manganese, potassium, phosphorus, iron,
  // copper; [8] mono-unsaturated fat, poly-unsaturated fat, saturated fat,
  // fiber.
  ShortString<4> Minerals[12];
  // [0] milk, bread, vegetable, fruit, fat, low-fat meat, medium-fat meat,
  // high-fat meat; [8..11] unused.
  ShortString<4> Exchanges[12];
};

// Recipe lines and plan lines: "SER" marks a sub-recipe line (in servings),
// "MLS" a meal line, "CMT" a comment line, anything else an ingredient line.
constexpr int RecipeLines = 20;
constexpr int DirectionLines = 16;

// RECIPE.DAT, and meals in recipe form: a meal's stored record is the first
// MealHeadSize bytes of this structure followed by its comment, which sits in
// the place of the first direction line (see MealRecord).  For meals Cuisine
// holds the category.
struct [[gnu::packed]] RecipeRecord {
  std::int16_t Status;
  ShortString<15> Cuisine;
  ShortString<20> Name;             // key of RECIPE.KEY or MEAL.KEY
  ShortString<5> Quantities[RecipeLines];
  ShortString<3> Measures[RecipeLines];
  ShortString<20> ItemNames[RecipeLines];  // the lines in use end at the first empty one
  ShortString<4> ConversionTexts[RecipeLines];  // "-1" when none is known
  ShortString<3> Servings;          // empty counts as 1
  float Totals[TotalsCount];        // per serving; Totals[0] the cost, < 0 on failure
  ShortString<76> Directions[DirectionLines];
};

// MEAL.DAT as stored.
struct [[gnu::packed]] MealRecord {
  std::int16_t Status;
  ShortString<15> Category;
  ShortString<20> Name;
  ShortString<5> Quantities[RecipeLines];
  ShortString<3> Measures[RecipeLines];
  ShortString<20> ItemNames[RecipeLines];
  ShortString<4> ConversionTexts[RecipeLines];
  ShortString<3> Servings;
  float Totals[TotalsCount];
  ShortString<76> Comment;
};

constexpr int PlanLines = 24;     // 21 = 7 days x 3 meals, then 3 extra items
constexpr int PlanDayLines = 21;

// PLAN.DAT.
struct [[gnu::packed]] PlanRecord {
  std::int16_t Status;
  ShortString<20> Name;             // key of PLAN.KEY
  ShortString<5> Quantities[PlanLines];
  ShortString<3> Measures[PlanLines];
  ShortString<20> ItemNames[PlanLines];
  ShortString<4> ConversionTexts[PlanLines];
  float Totals[TotalsCount];        // the whole plan; Totals[0] the cost
  ShortString<30> Comment;
};

// REMINDER.DAT.
struct [[gnu::packed]] ReminderRecord {
  std::int16_t Status;
  ShortString<2> FromMonth;         // two digits each
  ShortString<2> FromDay;
  ShortString<2> UntilMonth;
  ShortString<2> UntilDay;
  ShortString<1> RepeatFlag;        // 'A' annual, 'D' delete after the end, 'P' a played 'D'
  ShortString<76> Message;
};

// Stored sizes.
constexpr std::size_t IngredientRecordSize = 423;
constexpr std::size_t RecipeRecordSize = 2187;
constexpr std::size_t MealHeadSize = 955;    // what a meal shares with a recipe
constexpr std::size_t MealRecordSize = 1032;
constexpr std::size_t PlanRecordSize = 1110;
constexpr std::size_t ReminderRecordSize = 93;

static_assert(sizeof(IngredientRecord) == IngredientRecordSize);
static_assert(offsetof(IngredientRecord, Status) == 0);
static_assert(offsetof(IngredientRecord, Supplier) == 2);
static_assert(offsetof(IngredientRecord, Section) == 18);
static_assert(offsetof(IngredientRecord, Name) == 34);
static_assert(offsetof(IngredientRecord, Description) == 55);
static_assert(offsetof(IngredientRecord, ShoppingQuantity) == 127);
static_assert(offsetof(IngredientRecord, Measurement) == 131);
static_assert(offsetof(IngredientRecord, VolumeQuantity) == 135);
static_assert(offsetof(IngredientRecord, VolumeMeasure) == 141);
static_assert(offsetof(IngredientRecord, OtherQuantity) == 145);
static_assert(offsetof(IngredientRecord, OtherMeasure) == 151);
static_assert(offsetof(IngredientRecord, Comment) == 155);
static_assert(offsetof(IngredientRecord, Cost) == 187);
static_assert(offsetof(IngredientRecord, Fat) == 194);
static_assert(offsetof(IngredientRecord, Protein) == 201);
static_assert(offsetof(IngredientRecord, Carbohydrate) == 208);
static_assert(offsetof(IngredientRecord, Sodium) == 215);
static_assert(offsetof(IngredientRecord, Cholesterol) == 222);
static_assert(offsetof(IngredientRecord, UserValue1) == 229);
static_assert(offsetof(IngredientRecord, UserValue2) == 236);
static_assert(offsetof(IngredientRecord, Vitamins) == 243);
static_assert(sizeof(IngredientRecord::Vitamins) == 12 * 5);
static_assert(offsetof(IngredientRecord, Vitamins[11]) == 243 + 5 * 11);
static_assert(offsetof(IngredientRecord, Minerals) == 303);
static_assert(sizeof(IngredientRecord::Minerals) == 12 * 5);
static_assert(offsetof(IngredientRecord, Minerals[11]) == 303 + 5 * 11);
static_assert(offsetof(IngredientRecord, Exchanges) == 363);
static_assert(sizeof(IngredientRecord::Exchanges) == 12 * 5);
static_assert(offsetof(IngredientRecord, Exchanges[11]) == 363 + 5 * 11);

static_assert(sizeof(RecipeRecord) == RecipeRecordSize);
static_assert(offsetof(RecipeRecord, Status) == 0);
static_assert(offsetof(RecipeRecord, Cuisine) == 2);
static_assert(offsetof(RecipeRecord, Name) == 18);
static_assert(offsetof(RecipeRecord, Quantities) == 39);
static_assert(sizeof(RecipeRecord::Quantities) == RecipeLines * 6);
static_assert(offsetof(RecipeRecord, Quantities[19]) == 39 + 6 * 19);
static_assert(offsetof(RecipeRecord, Measures) == 159);
static_assert(sizeof(RecipeRecord::Measures) == RecipeLines * 4);
static_assert(offsetof(RecipeRecord, Measures[19]) == 159 + 4 * 19);
static_assert(offsetof(RecipeRecord, ItemNames) == 239);
static_assert(sizeof(RecipeRecord::ItemNames) == RecipeLines * 21);
static_assert(offsetof(RecipeRecord, ItemNames[19]) == 239 + 21 * 19);
static_assert(offsetof(RecipeRecord, ConversionTexts) == 659);
static_assert(sizeof(RecipeRecord::ConversionTexts) == RecipeLines * 5);
static_assert(offsetof(RecipeRecord, ConversionTexts[19]) == 659 + 5 * 19);
static_assert(offsetof(RecipeRecord, Servings) == 759);
static_assert(offsetof(RecipeRecord, Totals) == 763);
static_assert(sizeof(RecipeRecord::Totals) == TotalsCount * 4);
static_assert(offsetof(RecipeRecord, Totals[47]) == 763 + 4 * 47);
static_assert(offsetof(RecipeRecord, Directions) == MealHeadSize);
static_assert(sizeof(RecipeRecord::Directions) == DirectionLines * 77);
static_assert(offsetof(RecipeRecord, Directions[15]) == 955 + 77 * 15);

static_assert(sizeof(MealRecord) == MealRecordSize);
static_assert(offsetof(MealRecord, Status) == 0);
static_assert(offsetof(MealRecord, Category) == 2);
static_assert(offsetof(MealRecord, Name) == 18);
static_assert(offsetof(MealRecord, Quantities) == 39);
static_assert(sizeof(MealRecord::Quantities) == RecipeLines * 6);
static_assert(offsetof(MealRecord, Quantities[19]) == 39 + 6 * 19);
static_assert(offsetof(MealRecord, Measures) == 159);
static_assert(sizeof(MealRecord::Measures) == RecipeLines * 4);
static_assert(offsetof(MealRecord, Measures[19]) == 159 + 4 * 19);
static_assert(offsetof(MealRecord, ItemNames) == 239);
static_assert(sizeof(MealRecord::ItemNames) == RecipeLines * 21);
static_assert(offsetof(MealRecord, ItemNames[19]) == 239 + 21 * 19);
static_assert(offsetof(MealRecord, ConversionTexts) == 659);
static_assert(sizeof(MealRecord::ConversionTexts) == RecipeLines * 5);
static_assert(offsetof(MealRecord, ConversionTexts[19]) == 659 + 5 * 19);
static_assert(offsetof(MealRecord, Servings) == 759);
static_assert(offsetof(MealRecord, Totals) == 763);
static_assert(sizeof(MealRecord::Totals) == TotalsCount * 4);
static_assert(offsetof(MealRecord, Totals[47]) == 763 + 4 * 47);
static_assert(offsetof(MealRecord, Comment) == MealHeadSize);
static_assert(MealHeadSize + sizeof(MealRecord::Comment) == MealRecordSize);

static_assert(sizeof(PlanRecord) == PlanRecordSize);
static_assert(offsetof(PlanRecord, Status) == 0);
static_assert(offsetof(PlanRecord, Name) == 2);
static_assert(offsetof(PlanRecord, Quantities) == 23);
static_assert(sizeof(PlanRecord::Quantities) == PlanLines * 6);
static_assert(offsetof(PlanRecord, Quantities[23]) == 23 + 6 * 23);
static_assert(offsetof(PlanRecord, Measures) == 167);
static_assert(sizeof(PlanRecord::Measures) == PlanLines * 4);
static_assert(offsetof(PlanRecord, Measures[23]) == 167 + 4 * 23);
static_assert(offsetof(PlanRecord, ItemNames) == 263);
static_assert(sizeof(PlanRecord::ItemNames) == PlanLines * 21);
static_assert(offsetof(PlanRecord, ItemNames[23]) == 263 + 21 * 23);
static_assert(offsetof(PlanRecord, ConversionTexts) == 767);
static_assert(sizeof(PlanRecord::ConversionTexts) == PlanLines * 5);
static_assert(offsetof(PlanRecord, ConversionTexts[23]) == 767 + 5 * 23);
static_assert(offsetof(PlanRecord, Totals) == 887);
static_assert(sizeof(PlanRecord::Totals) == TotalsCount * 4);
static_assert(offsetof(PlanRecord, Totals[47]) == 887 + 4 * 47);
static_assert(offsetof(PlanRecord, Comment) == 1079);

static_assert(sizeof(ReminderRecord) == ReminderRecordSize);
static_assert(offsetof(ReminderRecord, Status) == 0);
static_assert(offsetof(ReminderRecord, FromMonth) == 2);
static_assert(offsetof(ReminderRecord, FromDay) == 5);
static_assert(offsetof(ReminderRecord, UntilMonth) == 8);
static_assert(offsetof(ReminderRecord, UntilDay) == 11);
static_assert(offsetof(ReminderRecord, RepeatFlag) == 14);
static_assert(offsetof(ReminderRecord, Message) == 16);

// One record of any data file of the table, as read from it: the buffer the
// record loop, the listings and the key rebuilds read a record into.  A
// meal may also be read in recipe form, into Recipe.
union RecordBuffer {
  IngredientRecord Ingredient;
  RecipeRecord Recipe;
  MealRecord Meal;
  PlanRecord Plan;
  ReminderRecord Reminder;
};
// The recipe is the largest record.
static_assert(sizeof(RecordBuffer) == RecipeRecordSize);

// The stock on hand is the last vitamin slot.
inline ShortString<4>& InStock(IngredientRecord& record) { return record.Vitamins[11]; }
inline const ShortString<4>& InStock(const IngredientRecord& record) {
  return record.Vitamins[11];
}

// A meal in recipe form keeps its category in Cuisine and its comment in the
// first direction line.
inline ShortString<15>& Category(RecipeRecord& record) { return record.Cuisine; }
inline ShortString<76>& MealComment(RecipeRecord& record) { return record.Directions[0]; }
inline const ShortString<76>& MealComment(const RecipeRecord& record) {
  return record.Directions[0];
}

// Every byte of the record set to zero (how new records start).
template <typename Record>
void ZeroRecord(Record& record) {
  std::memset(&record, 0, sizeof record);
}

// Key of INGOVER.KEY and SHOPLIST.KEY: upper case of the supplier padded with
// spaces to 15, the section padded to 15, and the name (up to 50 characters).
std::string SupplierSectionKey(const IngredientRecord& record);

// Key of REMINDER.KEY: start month, start day, end month, end day and the
// repeat flag written together (9 characters); empty when a date text has
// fewer than two characters or the flag is empty, and such a record cannot be
// stored.
std::string ReminderKey(const ReminderRecord& record);
// A reminder that playing has marked 'P' keeps the key it was filed under
// as a 'D' reminder: that key, or empty for a reminder not marked so.
std::string PlayedReminderFiledKey(const ReminderRecord& record);

// The plan's lines: 1 to 21 are day (line - 1) div 3 + 1 and meal
// (line - 1) mod 3 + 1; 22 to 24 are the extra items (day and meal 0).
int PlanLineDay(int line);
int PlanLineMeal(int line);
// The weekday (1 Sunday to 7 Saturday) of plan day 1..7 when the plan's first
// day is startDay.
int PlanDayWeekday(int day, int startDay);
// The weekday of a plan line's day (0 for the extra items).
int PlanLineWeekday(int line, int startDay);
// "Sunday   " to "Saturday " (texts of 9, padded) for 1 to 7.
std::string_view WeekdayName(int weekday);
// "Breakfast", "Lunch", "Dinner" for 1 to 3.
std::string_view MealName(int meal);

}  // namespace food
