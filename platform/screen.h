// The 80 x 25 text screen: a cell array laid out like text-mode video memory
// (character byte, attribute byte; line L, column C at ((L-1)*80 + (C-1))*2),
// and a CRT-style console on top of it.  Characters are CP437 bytes.
// Attributes: low nibble foreground 0-15, bits 4-6 background 0-7, bit 7 blink.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

constexpr int ScreenColumns = 80;
constexpr int ScreenLines = 25;
constexpr int VideoBytes = ScreenColumns * ScreenLines * 2;  // 4000

// The cell array itself; reading and writing it directly is allowed (screen
// save and restore, shadows, the viewer).  Backends pick up changes at the
// next flush.
std::uint8_t* VideoMemory();
constexpr int VideoOffset(int line, int column) {
  return ((line - 1) * ScreenColumns + (column - 1)) * 2;
}

// Console: cursor position (1-based), current attribute, writing.
void GotoXY(int column, int line);
int WhereX();
int WhereY();
std::uint8_t TextAttr();
void SetTextAttr(std::uint8_t attribute);
void TextColor(int foreground);      // 0-15; above 15 sets the blink bit too
void TextBackground(int background); // 0-7
// Writes CP437 bytes at the cursor in the current attribute and moves the
// cursor; text past column 80 wraps to the next line, past line 25 scrolls
// (writing the bottom right cell scrolls too).  As on the DOS console, four
// control bytes act instead of showing: 7 rings the bell, 8 moves one column
// back, 10 goes down a line (scrolling at the bottom), 13 goes to column 1.
void WriteText(std::string_view text);
void WriteChar(char c);
void ClrScr();  // whole screen in the current attribute, cursor to 1,1
void ClrEol();  // from the cursor to the end of its line

// Cursor shape: visible (normal underline cursor) or hidden.
void SetCursorVisible(bool visible);
bool CursorVisible();

// Sends what changed to the terminal now (the backends do this by themselves
// before every wait for input and every delay).
void FlushScreen();

// Sends what changed when the last send is ProgressFlushMs or more ago: for
// what a long job shows while it never waits (its progress, its messages).
// Costs a clock reading when nothing is due.
inline constexpr int ProgressFlushMs = 50;
void FlushScreenIfDue();

// Marks the whole screen as changed so that the next flush redraws it all.
void InvalidateScreen();

}  // namespace platform
