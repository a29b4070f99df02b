// The plan dispatcher: everything under the plan file, step by step as the
// state letter says.  The Planner menu of the plan editor sets the letters
// of the printouts and of the last shopping list.
#pragma once

#include <optional>

namespace plans {

// The dispatcher's steps; the values are their state letters.
enum class PlanStep : char {
  EditPlans = 'P',            // the plan editor
  PrintPlan = '6',            // print the current plan
  PrintRecipes = '7',         // print every recipe of the current plan
  ShoppingList = '8',         // post the current plan to the shopping list and print it
  Everything = '9',           // all three
  EditShoppingList = '@',     // delete from (and change quantities on) the last shopping list
  ReprintShoppingList = '$',  // print the last shopping list again
};
// The step of a state letter; none for a letter the dispatcher does not run.
std::optional<PlanStep> PlanStepOf(char stateLetter);
constexpr char StateLetterOf(PlanStep step) { return static_cast<char>(step); }

// Runs while the state letter is one of a step; the current plan is emptied
// when it starts.
void PlanDispatcher();

// The printouts (every step but the plan editor and the editing of the
// list): the questions, the report output, the printout or posting, the
// destination choice.
void PlanOutput(PlanStep step);

}  // namespace plans
