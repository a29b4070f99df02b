// Field entry: the one field editor, the prompt line, and the number formats.
#pragma once

#include <bitset>
#include <initializer_list>
#include <cstdint>
#include <string>
#include <string_view>

#include "ui/keys.h"

namespace ui {

// A set of byte values 0 to 143 (stored as an 18-byte bit set).
using KeySet = std::bitset<144>;
KeySet MakeKeySet(std::initializer_list<int> codes);

extern bool NutritionOutputActive;
// No nutrition output: the state at the program's start.
void ResetFieldState();

// How an edit ended: the key or command code that ended it, and whether it
// changed anything (for a field: its text).
struct EditEnd {
  std::uint8_t Key = 0;
  bool Changed = false;
};

// Allowed characters of a field.
using CharSet = std::bitset<256>;

// How a field is edited: a text field inserts what is typed; a number field
// overwrites and is checked as a number when it is left; a code field (any
// other character set) overwrites.
enum class FieldKind { Text, Number, Code };
struct FieldChars {
  CharSet Allowed;
  FieldKind Kind;
  // A plain character set makes a code field.
  FieldChars(const CharSet& allowed, FieldKind kind = FieldKind::Code) : Allowed(allowed), Kind(kind) {}
};
// A text field: printable ASCII and the letters and signs of the PC's page
// (32-126, 128-254).
const FieldChars& PrintableChars();
// A file name or a path, which goes to the system as typed: 32-126 only.
const FieldChars& NameChars();
const FieldChars& NumberChars();     // ' ', '%', '.', '/', '0'..'9', a number field

// Edits text in place at (column, line) until a key or command of exitKeys
// ends the edit; the unwind code always does, and is then also left in
// state::LastExitKey.  enteredWith is the key that led to the field: after a
// click (key::Click) the cursor starts under the mouse.  While the field is
// edited the Records and Fields menus offer the commands of exitKeys.
EditEnd EditField(std::string& text, int column, int line, int maxLength, const FieldChars& allowed,
                  const std::string& helpKeyword, const KeySet& exitKeys,
                  std::uint8_t enteredWith = 0);
// A question on line 23 with the answer field after it, filled with
// defaultText.  Returns key::NextField when it was answered (Enter, Tab, Up,
// Shift-Tab), key::Quit when it was left with Esc, or the unwind code; in
// both of these the answer is defaultText.
std::uint8_t PromptLine(std::string& answer, const std::string& prompt, int maxLength,
                        const FieldChars& allowed, const std::string& defaultText,
                        const std::string& helpKeyword);

// The value as a number text of at most width characters (and never more
// than 10): a kitchen fraction or a decimal number where it fits, else the
// mantissa form ("12345679e3").  Every text reads back through ParseNumber
// as the value to within its digits; a value that no text of the width can
// hold (infinite, not a number, or beyond the one-digit power of ten) is
// written "err", cut to the width.  0 gives an empty text.
void FormatNumber(float value, std::string& text, int width);
std::string FormatNumber(float value, int width);
// text becomes "err" when it does not convert.
void ParseNumber(std::string& text, float& value);
// The value of a number text as ParseNumber reads it; a text that does not
// convert counts as 0.
float NumberValue(std::string_view text);

}  // namespace ui
