// What the line editors of the recipe and meal editor (recipe_lines.cpp)
// and of the plan editor (plan_items.cpp) share: how one column of a line
// hands back its end, the conversion value of a line, and Alt-A on a line.
#pragma once

#include <cstdint>
#include <string>

#include "measures/conversion.h"
#include "state/state.h"
#include "ui/field.h"
#include "ui/keys.h"

namespace editors {

// What a column hands back: the command it ended with, and whether the
// lines move on by it, go on at the column that stands now (the same one,
// unless the column moved on itself), or end with it.
enum class Then { Move, Stay, Leave };
struct ColumnEnd {
  std::uint8_t Command;
  Then Next = Then::Move;
};
inline ColumnEnd Unwound() { return {state::UnwindCode, Then::Leave}; }

// The conversion value of line n (1-based) of a recipe or plan found, or
// asked in a field ending on keys: the record changes with it, and a
// multiplier shown can be rejected with Ctrl-R from then on.
template <typename Record>
measures::LineConversionEnd ConvertLine(Record& record, int n, const std::string& measure, ui::KeySet& keys,
                                        bool& changed) {
  const measures::LineConversionEnd end = measures::LineConversion(
      record.ItemNames[n - 1].str(), measure, record.ConversionTexts[n - 1], true, keys);
  if (end.Changed) changed = true;
  if (end.Rejectable) keys.set(ui::key::RejectConversion);
  return end;
}

// Alt-A on a line whose record is not there: the lines end, and the main
// loop opens the add screen of that file with the name handed over.
inline void OpenLineRecord() {
  state::StateLetter = 'a';
  state::LastExitKey = state::UnwindCode;
}

}  // namespace editors
