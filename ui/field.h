// Field entry: the one field editor, the prompt line, and the number formats.
#pragma once

#include <bitset>
#include <initializer_list>
#include <cstdint>
#include <string>
#include <string_view>

namespace ui {

// Internal key codes shared by field entry, the editors and the menus.
namespace key {
constexpr std::uint8_t AddRecord = 1, BeginOfFile = 2, DeleteRecord = 4,
                       EndOfFile = 5, Find = 6, GetList = 7, PreviousField = 9,
                       Locate = 12, NextField = 13, Nutrition = 14, Print = 16,
                       RejectConversion = 18, ClearRight = 21, Quit = 27,
                       Unwind = 30, Click = 31, FieldNutrition = 130,
                       NextRecord = 131, PreviousRecord = 132,
                       OutputWithConversion = 133, Multiply = 135,
                       CopyRecord = 136, EditLineRecord = 137, ExportRecord = 138;
}

// A set of byte values 0 to 143 (stored as an 18-byte bit set).
using KeySet = std::bitset<144>;
KeySet MakeKeySet(std::initializer_list<int> codes);

extern KeySet ExitKeys;
extern bool RecordChanged;
extern bool NutritionOutputActive;

// Allowed characters of a field.
using CharSet = std::bitset<256>;
const CharSet& PrintableChars();  // 32..126
const CharSet& NumberChars();     // ' ', '%', '.', '/', '0'..'9'

void EditField(std::string& text, int column, int line, int maxLength,
               const CharSet& allowed, const std::string& helpKeyword);
void PromptLine(std::string& answer, const std::string& prompt, int maxLength,
                const CharSet& allowed, const std::string& defaultText,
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
