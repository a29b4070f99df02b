// The cell array and the CRT-style console that writes into it.
#include "platform/screen.h"

#include <cstring>

#include "platform/backend.h"
#include "platform/sound.h"

namespace platform {

namespace {

// Keeps the text screen as an array of character and attribute bytes and writes to it like a CRT
// console. WriteText passes bytes to WriteChar, which stores them at the cursor and calls LineFeed
// at a line's end; LineFeed scrolls when the cursor is on the last line. Nothing here draws: the
// flush functions hand over to the terminal backend and do nothing under another one. The cursor
// stays within 1-80 and 1-25, which the unchecked cell offsets rely on.
std::uint8_t Cells[VideoBytes] = {};
int CursorColumn = 1;
int CursorLine = 1;
std::uint8_t Attribute = 0x07;

void ScrollUp() {
  // Source and target overlap by 24 lines, hence memmove.
  std::memmove(Cells, Cells + ScreenColumns * 2, VideoBytes - ScreenColumns * 2);
  std::uint8_t* last = Cells + VideoOffset(ScreenLines, 1);
  for (int c = 0; c < ScreenColumns; ++c) {
    last[c * 2] = ' ';
    last[c * 2 + 1] = Attribute;
  }
}

// The column is kept, so a new line at the left edge takes both 13 and 10.
void LineFeed() {
  if (CursorLine < ScreenLines) {
    ++CursorLine;
  } else {
    ScrollUp();
  }
}

}  // namespace

namespace detail {
bool CursorShown = true;

// A fresh blank screen in light grey on black, cursor at the top left.
void ResetScreen() {
  for (int i = 0; i < VideoBytes; i += 2) {
    Cells[i] = ' ';
    Cells[i + 1] = 0x07;
  }
  CursorColumn = 1;
  CursorLine = 1;
  Attribute = 0x07;
  CursorShown = true;
}
}  // namespace detail

std::uint8_t* VideoMemory() { return Cells; }

void GotoXY(int column, int line) {
  // As the CRT unit: a position off the screen is ignored.
  if (column < 1 || column > ScreenColumns || line < 1 || line > ScreenLines) return;
  CursorColumn = column;
  CursorLine = line;
}

int WhereX() { return CursorColumn; }
int WhereY() { return CursorLine; }
std::uint8_t TextAttr() { return Attribute; }
void SetTextAttr(std::uint8_t attribute) { Attribute = attribute; }

void TextColor(int foreground) {
  // The mask keeps the background and drops the old blink bit. With attribute 0x17, TextColor(20)
  // gives 0x10 + 4, then blink: 0x94.
  Attribute = static_cast<std::uint8_t>((Attribute & 0x70) | (foreground & 0x0F));
  if (foreground > 15) Attribute |= 0x80;
}

void TextBackground(int background) {
  // Blink and foreground stay: 0x94 with background 3 becomes 0xB4.
  Attribute = static_cast<std::uint8_t>((Attribute & 0x8F) | ((background & 0x07) << 4));
}

void WriteChar(char ch) {
  auto c = static_cast<std::uint8_t>(ch);
  switch (c) {
    case 7:
      Bell();
      return;
    case 8:
      if (CursorColumn > 1) --CursorColumn;
      return;
    case 10:
      LineFeed();
      return;
    case 13:
      CursorColumn = 1;
      return;
    default:
      break;
  }
  std::uint8_t* cell = Cells + VideoOffset(CursorLine, CursorColumn);
  cell[0] = c;
  cell[1] = Attribute;
  if (++CursorColumn > ScreenColumns) {
    CursorColumn = 1;
    LineFeed();
  }
}

void WriteText(std::string_view text) {
  for (char c : text) WriteChar(c);
}

void ClrScr() {
  for (int i = 0; i < VideoBytes; i += 2) {
    Cells[i] = ' ';
    Cells[i + 1] = Attribute;
  }
  CursorColumn = 1;
  CursorLine = 1;
}

// The cursor does not move.
void ClrEol() {
  std::uint8_t* cell = Cells + VideoOffset(CursorLine, CursorColumn);
  for (int c = CursorColumn; c <= ScreenColumns; ++c, cell += 2) {
    cell[0] = ' ';
    cell[1] = Attribute;
  }
}

void SetCursorVisible(bool visible) { detail::CursorShown = visible; }
bool CursorVisible() { return detail::CursorShown; }

void FlushScreen() {
  if (detail::ActiveBackend == detail::Backend::Terminal) detail::TerminalFlush();
}

void FlushScreenIfDue() {
  if (detail::ActiveBackend == detail::Backend::Terminal) detail::TerminalFlushIfDue();
}

void InvalidateScreen() {
  if (detail::ActiveBackend == detail::Backend::Terminal) detail::TerminalInvalidate();
}

}  // namespace platform
