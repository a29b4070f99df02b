// Turning the bytes a terminal sends into what a DOS program reads: ASCII
// codes, extended keys (0 + PC scan code), mouse reports and Ctrl-C.
//
// Understood: the CSI and SS3 forms of xterm, VTE, tmux, screen, rxvt and the
// Linux console, with their modifier forms (";2" shift, ";3" alt, ";5" ctrl,
// rxvt's '$' and '^' suffixes), Alt-letters as ESC + letter and as the
// modifyOtherKeys ("CSI 27;3;97~") and "CSI 97;3u" forms, SGR (1006) mouse
// reports, and typed text in the terminal's character set (UTF-8 or an 8-bit
// set), turned into CP437 bytes as a DOS keyboard would give them; a
// character CP437 lacks is refused, never taken for a key.  Backspace (127
// or 8) gives 8; Ctrl-] 29; Ctrl-Space 0 + 3.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/charset.h"

namespace platform {

struct InputEvent {
  // Refused: a typed character the PC's page lacks, or bytes that are no
  // character of the set (the error beep, no key).
  enum Kind : std::uint8_t { Key, Extended, Mouse, Interrupt, Refused };
  Kind What = Key;
  std::uint8_t Code = 0;  // Key: the ASCII/CP437 byte; Extended: the scan code
  // Mouse: which button (0 left, 1 middle, 2 right), pressed or released,
  // and the cell (1-based, as the terminal reports it).
  int Button = 0;
  bool Pressed = false;
  int Line = 0, Column = 0;
  bool operator==(const InputEvent&) const = default;
};

// Decodes bytes into events and returns how many bytes were used.  An
// incomplete sequence at the end is left unused unless `final` is set (no
// more bytes came within the Esc timeout): then a lone ESC is the Esc key,
// and ESC + letter an Alt-letter.  Text is read in the terminal's set.
std::size_t DecodeInput(std::string_view bytes, bool final, std::vector<InputEvent>& out,
                        const UserCharset& charset = {});

}  // namespace platform
