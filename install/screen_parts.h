// Small pieces of the installer's screen shared by its screens and steps.
#pragma once

#include <cstdint>
#include <string_view>

namespace install {

// The PC colours; a foreground with Blink added blinks.
namespace colour {
constexpr int Black = 0, Blue = 1, Green = 2, Cyan = 3, Red = 4, Magenta = 5, Brown = 6,
              LightGray = 7, DarkGray = 8, LightBlue = 9, LightGreen = 10, LightCyan = 11,
              LightRed = 12, LightMagenta = 13, Yellow = 14, White = 15;
constexpr int Blink = 128;
}  // namespace colour

std::uint8_t Attribute(int foreground, int background);
// Writes text straight into the cell array at column, row (cut at column 80);
// the cursor does not move.
void PutText(int column, int row, std::string_view text, std::uint8_t attribute);

}  // namespace install
