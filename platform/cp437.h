// The PC character set (code page 437) for the terminal and the printers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The UTF-8 form of a byte as the PC screen shows it (control bytes as
// their glyphs: 24 the up arrow, 25 the down arrow, ...).
const char* Cp437Glyph(std::uint8_t c);
// A text in UTF-8; keepControls leaves bytes 0-31 and 127 as they are (for
// printers, where line ends and form feeds must stay).
std::string Cp437ToUtf8(std::string_view text, bool keepControls);
// The CP437 byte showing a Unicode character (128-255 and the printable
// ASCII range), or -1 when the page has none.
int Cp437FromUnicode(char32_t c);

}  // namespace platform
