// Turning the cell array into terminal output: only the cells that changed
// since the last render, with the cursor moves and colour changes kept short.
// A pure function over a state, so it can be measured and tested without a
// terminal.
#pragma once

#include <cstdint>
#include <string>

#include "platform/charset.h"
#include "platform/screen.h"

namespace platform {

// What each CP437 byte is written as in the terminal's character set
// (TerminalForm), looked up once per set.
struct CellGlyphs {
  char Text[256][4] = {};  // NUL-terminated: at most 3 bytes of UTF-8
  const char* Of(std::uint8_t c) const { return Text[c]; }
};
void SetCellGlyphs(CellGlyphs& glyphs, const UserCharset& charset);

struct RenderState {
  std::uint8_t Shadow[VideoBytes] = {};  // what the terminal shows
  bool Valid = false;       // false: the next render redraws everything
  int Line = 0, Column = 0;  // where the terminal's cursor is (0: not known)
  int Attribute = -1;        // the terminal's current colours (-1: not known)
  int CursorShown = -1;      // 1 shown, 0 hidden, -1 not known
  int Rows = 25, Columns = 80;  // the terminal's size
  const CellGlyphs* Glyphs = nullptr;  // the terminal's set; none: UTF-8
};

// Appends to `out` what brings the terminal from `state` to `cells` with the
// cursor at (line, column), and updates `state`.  A terminal smaller than
// 80 x 25 gets a one-line notice instead.
void RenderScreen(const std::uint8_t* cells, int line, int column, bool cursorShown,
                  RenderState& state, std::string& out);

// The SGR sequence for a PC attribute, given the one in force (-1: none
// known): only the parts that differ.
void AppendAttribute(int attribute, int current, std::string& out);

}  // namespace platform
