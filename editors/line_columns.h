// What the line editors of the recipe and meal editor (recipe_lines.cpp)
// and of the plan editor (plan_items.cpp) share: how one column of a line
// hands back its end, the editing of a line's texts, the conversion value
// of a line, the look-up of a line's name, and Alt-A on a line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include "food/file_set.h"
#include "food/file_table.h"
#include "food/picker.h"
#include "measures/conversion.h"
#include "platform/short_string.h"
#include "nutrition/roll_up.h"
#include "state/state.h"
#include "ui/field.h"
#include "ui/keys.h"
#include "ui/screen.h"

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

// The colours of a line's values.
inline void LineValueColours() { ui::SetColours(ui::White, ui::Black, ui::Mono::Normal); }

// Edits one text of a line in its place (column, row), the field ending on
// keys; returns the key it ended with.
template <std::size_t N>
std::uint8_t EditLineText(platform::ShortString<N>& text, int column, int row, const ui::FieldChars& chars,
                          const char* help, const ui::KeySet& keys, std::uint8_t enteredWith, bool& changed) {
  std::string s = text.str();
  LineValueColours();
  const ui::EditEnd end = ui::EditField(s, column, row, static_cast<int>(N), chars, help, keys, enteredWith);
  text.clear();
  text = s;
  if (end.Changed) changed = true;
  return end.Key;
}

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

// What the look-up of a line's name with Enter found: the key that ended
// the conversion question (0 when none was asked), and whether the record
// named is not in its file.
struct LineLookUp {
  std::uint8_t Answer = 0;
  bool Missing = false;
};

// What a line says of a name that is not in its file.
inline std::string NotFoundText(const std::string& name) {
  return name + " not found. Press Alt A to Add, or ^G in field for list";
}

// The name Alt-A adds to its file (ingredients, recipes or meals).
inline void HandOver(const std::string& name, food::FileKind file) {
  food::HandedOverName.clear();
  food::HandedOverName = name;
  food::HandedOverKind = file;
}

// Ctrl-R: the conversion of ingredient line n (1-based) asked again, the
// user being asked even when a value is known.  Returns the key that ended
// the question (0 when none was asked: no such line, no name, or not an
// ingredient).
template <typename Record>
std::uint8_t AskConversionAgain(Record& record, int n, ui::KeySet& keys, bool& changed) {
  constexpr int lines = static_cast<int>(std::extent_v<decltype(Record::ItemNames)>);
  if (n < 1 || n > lines || record.ItemNames[n - 1].empty()) return 0;
  if (measures::KindOfLine(record.Measures[n - 1].view()) != measures::LineKind::Ingredient) return 0;
  measures::AskConversion = true;
  return ConvertLine(record, n, record.Measures[n - 1].str(), keys, changed).Answer;
}

// Enter on the name of line n: the recipe or meal of a sub-recipe or meal
// line looked up, the conversion of an ingredient line found (or asked).
// Says when the record named is not there (Alt-A then adds it, which keys
// then offer).  Answer: the key that ended the conversion question (0 when
// none was asked); Esc there has the name edited again.
template <typename Record>
LineLookUp LookUpLineName(Record& record, int n, ui::KeySet& keys, bool& changed) {
  const std::string name = record.ItemNames[n - 1].str();
  const measures::LineKind kind = measures::KindOfLine(record.Measures[n - 1].view());
  const food::FileKind file = measures::FileOfLine(kind);
  std::uint8_t answer = 0;
  if (kind == measures::LineKind::SubRecipe || kind == measures::LineKind::Meal) {
    if (nutrition::FindFoodRecord(file, name) != 0) {
      ui::ShowMessage(name + " found in " + food::FileKindName(file, food::KindNameForm::Capitalised) +
                          " file and will be posted",
                      "", 0);
      return {answer};
    }
  } else {
    answer = ConvertLine(record, n, record.Measures[n - 1].str(), keys, changed).Answer;
    if (answer == ui::key::Quit || state::Unwinding()) return {answer};
    // The conversion's message stands.
    if (nutrition::FindFoodRecord(food::FileKind::Ingredient, name) != 0) return {answer};
  }
  HandOver(name, file);
  keys.set(ui::key::EditLineRecord);
  ui::ShowMessage(NotFoundText(name), "", 5);
  return {answer, true};
}

// Enter on a name that is not in its file (look.Missing): the names of that
// file containing it are offered.  One chosen replaces the name on line n,
// drawn again by draw(), and is looked up in look's place; Esc there says
// the message again and gives false: the name is edited again.  Without
// such names, or after an unwind, nothing more happens.
template <typename Record, typename Draw>
bool OfferNamesContaining(Record& record, int n, measures::LineKind kind, LineLookUp& look, ui::KeySet& keys,
                          bool& changed, Draw draw) {
  if (!look.Missing || state::Unwinding()) return true;
  auto& name = record.ItemNames[n - 1];
  const std::optional<food::Picked> picked = food::PickNamesContaining(measures::FileOfLine(kind), name.str());
  if (!picked || state::Unwinding()) return true;
  if (!picked->Chosen()) {
    ui::ShowMessage(NotFoundText(name.str()), "", 0);
    return false;
  }
  changed = true;
  name.clear();
  name = picked->Name;
  draw();
  look = LookUpLineName(record, n, keys, changed);
  return true;
}

// Alt-A on a line whose record is not there: the lines end, and the main
// loop opens the add screen of that file with the name handed over.  The
// record of the line (file, name) is figured again once that is added.
inline void OpenLineRecord(food::FileKind file, const std::string& name) {
  food::AskedByName.clear();
  food::AskedByName = name;
  food::AskedByKind = file;
  state::StateLetter = 'a';
  state::LastExitKey = state::UnwindCode;
}

// After a record of kind `added` named `name` was added: when it is the one
// a line asked for with Alt-A, the record of that line is figured again
// (its update step) and the message says so after the add's own.
void RefigureRecordThatAsked(food::FileKind added, const std::string& name);

}  // namespace editors
