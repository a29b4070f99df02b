// The codes the key reader hands to the screens: the typed key bytes a
// screen tests, the internal command codes (what the menus and the hot keys
// return as if typed), and the modes of GetKey.  The byte values are the
// ones stored and compared everywhere; each is defined here once.  The unwind
// code is state::UnwindCode (state/state.h).
#pragma once

#include <cstdint>

namespace ui {

namespace key {
// Typed keys.
constexpr std::uint8_t Backspace = 8, Tab = 9, Enter = 13, Escape = 27, Rubout = 127;

// Internal command codes shared by field entry, the editors and the menus.
constexpr std::uint8_t AddRecord = 1, BeginOfFile = 2, DeleteRecord = 4,
                       EndOfFile = 5, Find = 6, GetList = 7, PreviousField = 9,
                       Locate = 12, NextField = 13, Nutrition = 14, Print = 16,
                       RejectConversion = 18, ClearRight = 21, Quit = 27,
                       Click = 31, FieldNutrition = 130,
                       NextRecord = 131, PreviousRecord = 132,
                       OutputWithConversion = 133, Multiply = 135,
                       CopyRecord = 136, EditLineRecord = 137, ExportRecord = 138,
                       ExportMealMaster = 139;

// Both mouse buttons pressed together read as Esc.
constexpr std::uint8_t BothButtons = Escape;

// No key: the command of a record editor that stays where it is, on its
// record and field (the user left its leave question, or a list, with Esc).
// Outside the range of the key codes.
constexpr std::uint8_t StayInRecord = 150;

// The commands after which a record editor stays on its record and carries
// on (the others go back to the record loop).
constexpr bool StaysInRecord(std::uint8_t command) {
  switch (command) {
    case PreviousField: case NextField: case Nutrition: case Print:
    case Click: case FieldNutrition: case OutputWithConversion:
    case Multiply: case CopyRecord: case ExportMealMaster: case StayInRecord:
      return true;
    default:
      return false;
  }
}
}  // namespace key

// What the pull-down menu returns when nothing was chosen.
constexpr std::uint8_t MenuNothing = 140;

// The modes of GetKey.  Below FirstPollMode GetKey waits for a key or a
// click; from FirstPollMode on it returns the mode itself when nothing is
// waiting.  A right click shows help, except in RightButtonQuits, where it
// reads as 'Q'.
namespace keymode {
constexpr std::uint8_t Field = 220;             // field entry (EditField)
constexpr std::uint8_t RightButtonQuits = 228;  // a right click reads as 'Q'
constexpr std::uint8_t Question = 235;          // boxed questions (AskChoice)
constexpr std::uint8_t Wait = 246;              // WaitKey
constexpr std::uint8_t FirstPollMode = 250;
constexpr std::uint8_t Poll = 252;              // PollKey
}  // namespace keymode

}  // namespace ui
