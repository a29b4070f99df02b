// The field loop of the ingredient editor.
#include "editors/ingredient_editor.h"

#include <algorithm>
#include <string>

#include "editors/ingredient_fields.h"
#include "editors/record_loop.h"
#include "food/file_set.h"
#include "food/picker.h"
#include "food/records.h"
#include "measures/conversion.h"
#include "measures/conversion_table.h"
#include "nutrition/nutrient_block.h"
#include "nutrition/nutrition_display.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "ui/field.h"
#include "ui/screen.h"

namespace editors {

namespace {

namespace key = ui::key;

// Runs the editing of one ingredient record, either as a loop over its fields or, for the shopping
// list, as a single quantity field. Each pass of the loop corrects the saved positions, steps over
// closed fields, edits the current field and turns the key it ended with into the next field or a
// record command. The current field and the places along the vitamin, mineral and exchange lines
// live in the settings block, so they carry over from one record to the next. A Session collects
// whether anything changed.
state::SettingsBlock& S() { return state::Settings; }
// The editor's places in the settings block, by value: the block is a
// packed record, so no reference to its members is handed out.
int CurrentField() { return S().IngredientEditorField; }
void SetCurrentField(int f) { S().IngredientEditorField = static_cast<std::int16_t>(f); }
// Vitamins count from 1 to 11, minerals and exchanges from 1 to 8. After a line is left, the
// stored number can be one past either end until CorrectPositions clamps it.
int VitaminPosition() { return S().IngredientEditorPositions[0]; }
int MineralPosition() { return S().IngredientEditorPositions[1]; }
int ExchangePosition() { return S().IngredientEditorPositions[2]; }
void SetVitaminPosition(int k) { S().IngredientEditorPositions[0] = static_cast<std::int16_t>(k); }
void SetMineralPosition(int k) { S().IngredientEditorPositions[1] = static_cast<std::int16_t>(k); }
void SetExchangePosition(int k) { S().IngredientEditorPositions[2] = static_cast<std::int16_t>(k); }

bool AutoFill() { return S().AutoFillExchanges != 0; }
bool HasUser1() { return !S().UserNutrientName1.empty(); }
bool HasUser2() { return !S().UserNutrientName2.empty(); }

const char* const AutoFillMessage = "Set Auto Fill of Exchanges OFF to enter Exchanges";

using state::Unwinding;

// What the field steps share while the editor is on one record: the exit
// keys of its fields and whether the record changed.
struct Session {
  // Refers to the caller's key set, which must outlive the session.
  const ui::KeySet& Keys;
  bool Changed = false;
};

// Edits one text of the record in its place on the screen, the field ending
// on keys; returns the key it ended with.
std::uint8_t EditText(food::IngredientRecord& record, int f, int k, Session& s, std::uint8_t enteredWith,
                      const ui::KeySet& keys) {
  const FieldPlace p = PlaceOf(f, k);
  const TextRef ref = FieldText(record, f, k);
  // The field works on a copy that is written back whatever key ended it, so callers can read the
  // new value from the record at once. Changed is set here but never cleared, so one edit marks
  // the record for the rest of the session.
  std::string text = ref.Get();
  ui::SetColours(ui::White, ui::Black, ui::Mono::Normal);
  const ui::EditEnd end = ui::EditField(text, p.Column, p.Line, p.Width,
                                        p.Number ? ui::NumberChars() : ui::PrintableChars(), p.Help, keys,
                                        enteredWith);
  ref.Set(text);
  if (end.Changed) s.Changed = true;
  return end.Key;
}

std::uint8_t EditText(food::IngredientRecord& record, int f, int k, Session& s, std::uint8_t enteredWith) {
  return EditText(record, f, k, s, enteredWith, s.Keys);
}

std::uint8_t EditName(food::IngredientRecord& record, const std::string& oldName, Session& s,
                      std::uint8_t enteredWith) {
  std::uint8_t key = enteredWith;
  do {
    key = EditText(record, field::Name, 0, s, key);
    // When everything is being left and there is no name, the check is skipped; otherwise the
    // field is edited again for as long as CheckRecordName asks for it.
    if (key == state::UnwindCode && record.Name.empty()) break;
  } while (CheckRecordName(food::IngredientNameKey, oldName, record.Name.str(), key, s.Changed));
  // Going back from the name wraps round to the last exchanges line, which should then open on its
  // last item.
  SetExchangePosition(8);
  return key;
}

// Section or supplier, with Ctrl-G for the list of those already in the
// file.
std::uint8_t EditWithList(food::IngredientRecord& record, int f, food::PickerList list, Session& s,
                          std::uint8_t enteredWith) {
  // A copy of the session's keys, so that Ctrl-G ends this field without ending the others.
  ui::KeySet withList = s.Keys;
  withList.set(key::GetList);
  ui::ShowHint("press ^G to Get a list", 5);
  const std::uint8_t ended = EditText(record, f, 0, s, enteredWith, withList);
  ui::ShowMessage("", "", 0);
  if (ended != key::GetList) return ended;
  const TextRef ref = FieldText(record, f, 0);
  const food::Picked picked = food::PickRecord(list, ref.Get());
  if (picked.Chosen()) s.Changed = true;
  // The picked name goes into the record and onto the screen, and the key from the list is
  // returned as if the field itself had ended with it, so the main loop acts on it.
  if (!picked.Name.empty()) {
    ref.Set(picked.Name);
    DrawField(record, f, 0);
    return picked.Key;
  }
  return Unwinding() ? state::UnwindCode : key::StayInRecord;  // and on this field
}

// One line of vitamins, minerals or exchanges: Enter and Up/Shift-Tab move
// along it; a vitamin or mineral typed with '%' is that share of its
// allowance.  It starts on item `position` and leaves there the item it was
// left on.
std::uint8_t EditLine(food::IngredientRecord& record, int f, int& position, Session& s,
                      std::uint8_t enteredWith) {
  const bool vitamins = f == field::VitaminsLine1 || f == field::VitaminsLine2;
  const bool minerals = f == field::Minerals;
  // The saved position may belong to the other line of the same group, so it is brought into this
  // one: a saved 6 opens the first vitamins line at 5.
  int k = std::clamp<int>(position, FirstItem(f), LastItem(f));
  std::uint8_t command = enteredWith;
  for (;;) {
    command = EditText(record, f, k, s, command);
    const TextRef ref = FieldText(record, f, k);
    const std::string typed = ref.Get();
    // The percentage is not worked out when the user is quitting or everything is being left.
    if ((vitamins || minerals) && typed.find('%') != std::string::npos && command != key::Quit &&
        command != state::UnwindCode) {
      const float allowance =
          vitamins ? measures::VitaminAllowance(k) : measures::MineralAllowance(k);
      // Without an allowance there is nothing to take a share of; the text stays as typed and a
      // message says why.
      if (allowance <= 0) {
        ui::ShowMessage(minerals ? "No RDA for this mineral" : "No RDA for this vitamin", "", 5);
      } else {
        // ParseNumber may write to its text (it can turn it into "err"), so it gets a copy.
        std::string text = typed;
        float share = 0;
        ui::ParseNumber(text, share);
        // The amount replaces the percentage in the record: a share of 0.5 of an allowance of 60
        // is stored as 30.
        ref.Set(ui::FormatNumber(share * allowance, 4));
        s.Changed = true;
        DrawField(record, f, k);
      }
    }
    if (command == key::NextField) ++k;
    else if (command == key::PreviousField) --k;
    // Going past either end leaves the line, as does a key other than the two moves. Enter on item
    // 5 of the first vitamins line makes k 6 and ends the loop; the main loop then moves to the
    // second line, which opens on item 6.
    if ((command != key::NextField && command != key::PreviousField) || k < FirstItem(f) ||
        k > LastItem(f))
      break;
  }
  position = k;
  ui::ShowMessage("", "", 0);
  return command;
}

void ShowPercentHint(int beepMs) {
  ui::ShowHint("Follow number by \"%\" to enter by percent RDA for " + state::AllowanceSetName.str(),
               beepMs);
}

// Edits the current field; returns the key or command it ended with.
std::uint8_t EditCurrentField(food::IngredientRecord& record, const std::string& oldName, IngredientMode mode,
                              Session& s, std::uint8_t enteredWith) {
  const int f = CurrentField();
  std::uint8_t ended = 0;
  switch (f) {
    case field::Name:
      return EditName(record, oldName, s, enteredWith);
    case field::Section:
      return EditWithList(record, f, food::PickerList::Sections, s, enteredWith);
    case field::Supplier:
      return EditWithList(record, f, food::PickerList::Suppliers, s, enteredWith);
    case field::Measurement:
      ended = EditText(record, f, 0, s, enteredWith);
      // An unknown measurement is reported but kept; the check does not hold the user in the
      // field.
      if (!measures::IsKnownMeasurement(ui::Trim(record.Measurement.view())))
        ui::ShowMessage("Not a standard measurement", "", 10);
      DrawIngredientValues(record, mode);
      return ended;
    case field::Carbohydrate:
      ended = EditText(record, f, 0, s, enteredWith);
      // With automatic filling on, the exchanges are worked out again from the record here, and a
      // refill counts as a change.
      if (nutrition::FillExchangesWhenOn(record)) s.Changed = true;
      DrawIngredientValues(record, mode);
      // The steps below also set the position in neighbouring lines, so that a line entered from
      // before opens on its first item and one entered from behind on its last.
      SetVitaminPosition(1);
      return ended;
    case field::VitaminsLine1:
    case field::VitaminsLine2: {
      ShowPercentHint(f == field::VitaminsLine1 ? 5 : 0);
      // EditLine needs a reference to an int, which the packed settings block cannot give, so the
      // position goes through a local variable and back.
      int item = VitaminPosition();
      ended = EditLine(record, f, item, s, enteredWith);
      SetVitaminPosition(item);
      if (f == field::VitaminsLine2) SetMineralPosition(1);
      return ended;
    }
    case field::Minerals: {
      ShowPercentHint(5);
      int item = MineralPosition();
      ended = EditLine(record, f, item, s, enteredWith);
      SetMineralPosition(item);
      // From the minerals, Shift-Tab should reach the last vitamin, 11, and Enter the first
      // exchange, 1.
      SetVitaminPosition(11);
      SetExchangePosition(1);
      return ended;
    }
    case field::Exchanges1:
    case field::Exchanges2: {
      int item = ExchangePosition();
      ended = EditLine(record, f, item, s, enteredWith);
      SetExchangePosition(item);
      if (f == field::Exchanges1) SetMineralPosition(8);
      return ended;
    }
    default:
      ended = EditText(record, f, 0, s, enteredWith);
      // Cost and nutrients change the calories and the shares shown.
      if (f >= field::Sodium) DrawIngredientValues(record, mode);
      return ended;
  }
}

// Moves past the fields that are closed: the user nutrients without a
// caption, the exchanges while they are filled in automatically.
void SkipClosedFields(bool forward) {
  // Each round moves one closed field further in the direction of travel, so neighbouring closed
  // fields are passed in turn: without captions, User1 leads forward to User2 and then to MonoFat.
  // The limit on rounds guarantees an end.
  for (int guard = 0; guard < IngredientFields; ++guard) {
    int f = CurrentField();
    if (f == field::User1 && !HasUser1()) f = forward ? field::User2 : field::Sodium;
    else if (f == field::User2 && !HasUser2()) f = forward ? field::MonoFat : field::User1;
    else if (f == field::Exchanges2 && AutoFill()) f = forward ? field::Name : field::Exchanges1;
    else if (f == field::Exchanges1 && AutoFill()) {
      // The message is tied to the first exchanges line alone, so crossing both closed lines shows
      // it once in either direction.
      ui::ShowMessage(AutoFillMessage, "", 5);
      f = forward ? field::Exchanges2 : field::Minerals;
    } else {
      return;
    }
    SetCurrentField(f);
  }
}

void CorrectPositions() {
  // The values come from the settings and from lines just left, so they are checked on each pass
  // before being used. Leaving the minerals by Enter on item 8 stores 9, for example, which
  // becomes 8 again here.
  if (CurrentField() < 0 || CurrentField() > IngredientFields - 1) SetCurrentField(1);
  SetVitaminPosition(std::clamp(VitaminPosition(), 1, 11));
  SetMineralPosition(std::clamp(MineralPosition(), 1, 8));
  SetExchangePosition(std::clamp(ExchangePosition(), 1, 8));
}

// The field a click at (line, column) selects; false when it selects none.
bool ClickedField(int line, int column, int& f) {
  auto item = [](int value, int low, int high) {
    return static_cast<std::int16_t>(std::clamp(value, low, high));
  };
  // The limits follow the layout of the screen, so moving a field there means changing them here.
  // On each path that returns false, f keeps its old value.
  if (line >= 2 && line <= 5) f = column < 30 ? 0 : column <= 54 ? 1 : 2;
  else if (line == 6) f = 3;
  else if (line == 7) f = column < 14 ? 4 : column <= 22 ? 5 : column <= 39 ? 6 : 7;
  else if (line == 8) f = column < 37 ? 8 : column <= 40 ? 9 : column <= 53 ? 10 : 11;
  else if (line == 9) {
    if (column <= 50) return false;
    f = 19;
  } else if (line == 10) f = column > 50 ? 20 : 15;
  else if (line == 11) f = column > 50 ? 21 : column >= 25 ? 16 : 12;
  else if (line == 12) {
    if (column > 50) f = 22;
    else if (column >= 24) f = 17;
    else if (HasUser1()) f = 13;
    else return false;
  } else if (line == 13 || line == 14) {
    if (column > 24) f = 18;
    else if (HasUser2()) f = 14;
    else return false;
  } else if (line == 15) {
    f = 23;
    // Items are 11 columns wide: columns 26 to 36 give 1, 37 gives 2, and 70 gives 5. Clicks on
    // the caption to the left would give 0 and are clamped to 1.
    SetVitaminPosition(item((column - 15) / 11, 1, 5));
  } else if (line == 16 || line == 17) {
    f = 24;
    // The second line goes on counting from 6: column 14 gives 66 / 11 = 6, column 25 gives 7 and
    // column 69 gives 11.
    SetVitaminPosition(item((column + 52) / 11, 6, 11));
  } else if (line >= 18 && line <= 20) {
    f = 25;
    // Columns 5 to 13 give mineral 1, column 14 gives 2 and column 68 gives 8, whichever of the
    // three rows was clicked.
    SetMineralPosition(item((column + 4) / 9, 1, 8));
  } else if (line == 21) {
    if (AutoFill()) {
      ui::ShowMessage(AutoFillMessage, "", 5);
      return false;
    }
    f = 26;
    // Columns 33 to 44 give 36 / 12 - 2 = 1 up to 47 / 12 - 2 = 1, and column 45 gives 2.
    SetExchangePosition(item((column + 3) / 12 - 2, 1, 4));
  } else if (line == 22 || line == 23) {
    if (AutoFill()) {
      ui::ShowMessage(AutoFillMessage, "", 5);
      // Unlike a click on the line above, this one moves to the name instead of staying on the
      // current field.
      f = 0;
      return true;
    }
    f = 27;
    // Columns 1 to 17 give exchange 5, 18 to 38 give 6, 39 to 59 give 7 and the rest 8.
    SetExchangePosition(item((column + 150) / 21 - 2, 5, 8));
  } else {
    return false;
  }
  return true;
}

std::uint8_t EditShoppingQuantity(food::IngredientRecord& record, Session& s, std::uint8_t enteredWith) {
  std::uint8_t command = enteredWith;
  do {
    // The field opens empty on each round, so leaving it blank keeps the quantity the record
    // already has.
    std::string text;
    ui::SetColours(ui::White, ui::Black, ui::Mono::Normal);
    const ui::EditEnd end = ui::EditField(text, 22, 21, 5, ui::NumberChars(), "Shopping list", s.Keys, command);
    command = end.Key;
    if (end.Changed) s.Changed = true;
    if (!ui::Trim(text).empty()) {
      std::string checked = text;
      float value = 0;
      ui::ParseNumber(checked, value);
      // ParseNumber marks text it cannot read with "err"; the old quantity then stays.
      if (checked != "err") record.ShoppingQuantity = value;
      DrawIngredientValues(record, IngredientMode::ShoppingList);
    }
    if (command == key::Quit) {
      // Quitting here ends the whole shopping list, not just this record: the flag and the unwind
      // code tell the callers to leave as well.
      food::ShoppingListDone = true;
      state::LastExitKey = state::UnwindCode;
      command = state::UnwindCode;
    }
  } while (command == key::NextField || command == key::PreviousField || command == key::Click);
  return command;
}

}  // namespace

ui::EditEnd EditIngredient(food::IngredientRecord& record, IngredientMode mode, std::string& oldName,
                           const ui::KeySet& exitKeys, std::uint8_t enteredWith) {
  Session s{exitKeys};
  // An empty old name means a new record. It starts from zero and at the name field, while an
  // existing record opens on the field last used.
  if (oldName.empty()) {
    food::ZeroRecord(record);
    // Another part of the program has handed over a name for the new record. The letter is reset
    // once used, so the next new record does not get the same name.
    if (state::StateLetter == 'a') {
      record.Name = food::HandedOverName.str();
      s.Changed = true;
      state::StateLetter = ' ';
    }
    SetCurrentField(field::Name);
  }
  DrawIngredientValues(record, mode);
  // Shopping list mode edits the quantity alone and never enters the field loop.
  if (mode == IngredientMode::ShoppingList) {
    const std::uint8_t command = EditShoppingQuantity(record, s, enteredWith);
    return {command, s.Changed};
  }

  bool forward = true;
  std::uint8_t command = enteredWith;
  do {
    CorrectPositions();
    SkipClosedFields(forward);
    command = EditCurrentField(record, oldName, mode, s, command);
    // Remembered for SkipClosedFields on the next pass; anything but a step back counts as moving
    // forward.
    forward = command != key::PreviousField;
    // Read after the edit rather than before the pass, because SkipClosedFields may have changed
    // the field.
    int f = CurrentField();
    switch (command) {
      case key::Quit:
        // The answer replaces the key, and the loop condition decides from it whether to stay; the
        // record commands below work in the same way.
        command = ConfirmLeaveRecord(s.Changed);
        break;
      case key::NextField:
        f = f == IngredientFields - 1 ? 0 : f + 1;
        break;
      case key::PreviousField:
        f = f == 0 ? IngredientFields - 1 : f - 1;
        break;
      case key::Print:
        command = PrintIngredientCommand(record, mode);
        break;
      case key::Multiply:
        command = MultiplyIngredient(record, s.Changed);
        break;
      case key::CopyRecord:
        command = CopyOtherIngredient(record, oldName, s.Changed);
        break;
      case key::Click:
        // The result can be ignored: a click that selects nothing leaves f on the current field.
        ClickedField(ui::MouseRow, ui::MouseColumn, f);
        break;
      default:
        break;
    }
    SetCurrentField(f);
  } while (key::StaysInRecord(command) && !Unwinding());
  // Unwinding takes precedence over the last command, so the caller sees it whatever key ended the
  // field.
  return {Unwinding() ? state::UnwindCode : command, s.Changed};
}

}  // namespace editors
