// The plan dispatcher: everything under the plan file.  The state letters it
// runs: 'P' the plan editor, '6' print the current plan, '7' print every
// recipe of the current plan, '8' the shopping list of the current plan,
// '9' all three, '@' delete from (and change quantities on) the last
// shopping list, '$' print the last shopping list again.  The Planner menu
// of the plan editor sets '6' to '$'.
#pragma once

namespace plans {

// True for the letters the dispatcher runs.
bool IsPlanLetter(char letter);

// Runs while the state letter is one of the plan letters; the current plan
// is emptied when it starts.
void PlanDispatcher();

// The printouts '6' to '9' and '$': the questions, the report output, the
// printout or posting, the destination choice.
void PlanOutput();

}  // namespace plans
