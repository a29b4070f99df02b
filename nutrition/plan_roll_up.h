// The plan roll-up: a week's plan of 24 items (seven days of breakfast,
// lunch and dinner, then three extra items) figured into the plan's total
// nutrition and cost, and optionally written as the plan list, with the
// nutrition of each day and of the whole plan, or with the full printout of
// every recipe and meal it names.  The plan editor, the plan printouts, the
// listings and the bulk update all figure plans through it.
#pragma once

#include "food/records.h"
#include "nutrition/nutrient_block.h"

namespace nutrition {

// What PlanRollUp writes besides figuring the totals.
enum class PlanPrintout {
  None,     // nothing: the totals only
  List,     // the plan list (and, with the display-nutrition flag, the
            // nutrition of every day and of the plan)
  Recipes,  // the plan list with the printout of every recipe and meal item
            // after its line; recipes and meals are not added to the totals
};

// The plan the shopping list works on: copied in by the plan editor when it
// is left with anything but Esc; an empty name means no plan is active.
extern food::PlanRecord CurrentPlan;

// Figures the plan's totals (Totals[0] the cost of the whole plan) and, for
// a printout, writes to the report output the caller has opened, the
// days named from startDay (1 Sunday).  An item that cannot be figured puts
// the error marker -10 - item / 100 into the cost (the first such item);
// a recipe, meal or ingredient that is not there is listed as "information
// only" and not counted.  Esc while writing stops at once and leaves the
// record's figures as they were; with the recipes they are never changed
// (that printout leaves recipes and meals out of the sums).  True when the plan
// changed: its cost, or the conversion value of an item.
bool PlanRollUp(food::PlanRecord& plan, int startDay, PlanPrintout printout);

// The figures stored in a plan, copied out of (and into) its packed block.
NutrientTotals PlanTotals(const food::PlanRecord& plan);
void StorePlanTotals(food::PlanRecord& plan, const NutrientTotals& totals);

}  // namespace nutrition
