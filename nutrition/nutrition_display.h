// The nutrition display: one nutrient block written as a framed text of
// basic nutrition, vitamins and minerals against the daily allowances,
// exchanges and cost, to the screen or into a report, and the nutrition
// window of a recipe, meal, plan or single line, which also explains a
// figure that could not be worked out.
#pragma once

#include <string>

#include "food/file_table.h"
#include "food/records.h"
#include "nutrition/nutrient_block.h"

namespace nutrition {

// How ShowNutrition writes the block.
enum class Display {
  Screen,       // on the screen, per serving: the heading and the cost
  ScreenPlain,  // on the screen, one empty line first, no heading and no cost
  Report,       // into a report, per serving: the heading after 20 spaces, and the cost
  PlanReport,   // into a plan report: the allowance percentages averaged over 7 days
  BlockOnly,    // the block with neither heading nor cost
  PlanScreen,   // on the screen, a plan's week as the average day: the heading
                // "Average per day of the plan", and the cost of the week
};

// Width of the text between the two frame characters of a block line.
constexpr int BlockWidth = 77;

// Writes the block to the current output (for the two screen displays the
// output is first pointed at the screen, at column 23 of line 5).  Nothing
// when the display-nutrition flag is off; the error banner alone when the
// cost carries the error marker.
void ShowNutrition(const NutrientTotals& totals, Display mode);

// The percentage of the allowance, its sign and ")": "50%)", "na%)" when
// there is no allowance, "2000x)" (hundreds of percent) from 100000 %.  In
// a plan report the percentage is that of one day of seven.
std::string PercentText(float value, float allowance, Display mode);

// The nutrition window over the screen for a recipe or meal, a plan (a work
// record carrying the plan's totals, shown as the average day) or a single
// line of one of their editors (the line is the record's first), until a
// key is pressed.  A figure that could not be worked out is explained
// instead, and so is a display of nutrition that is switched off.  A key
// that unwinds is left in LastExitKey.
enum class NutritionOf { Record, OneLine };
void NutritionScreen(food::RecipeRecord& record, food::FileKind file, NutritionOf what = NutritionOf::Record);

// The one or two lines that explain the error marker of a record's cost (the
// name on the offending line filled in); empty when the cost is not negative.
struct ErrorLines {
  std::string First;
  std::string Second;  // empty when the message has one line
};
ErrorLines ExplainError(const food::RecipeRecord& record);

// The code and the line number an error marker stands for (cost e - n / 100).
int ErrorCode(float cost);
int ErrorLine(float cost);

// The exchanges of the ingredient worked out again when AutoFillExchanges is
// on; true when they were (the record then counts as changed).
bool FillExchangesWhenOn(food::IngredientRecord& ingredient);

}  // namespace nutrition
