// Keyboard and mouse as a DOS program sees them.
//
// Keys: ReadKey returns an ASCII code, or 0 followed (on the next call) by a
// PC scan code for an extended key: F1-F10 59-68, Shift-F3 86, Up 72, Down 80,
// Left 75, Right 77, Home 71, End 79, PgUp 73, PgDn 81, Ctrl-PgUp 132,
// Ctrl-PgDn 118, Insert 82, Delete 83, Shift-Tab 15, Alt-letters 16-50.
// Backspace reads as 8, Enter as 13, Ctrl-] as 29.  Ctrl-C ends the program
// with run-time error 255 (Ctrl-Break) and is never returned.
//
// Mouse: the driver calls of a text-mode mouse: buttons and position in text
// cells.  Events are applied one at a time, in the order they happened, so a
// press and its release are both seen even when they arrive together.
#pragma once

#include <cstdint>

namespace platform {

// Blocks until a key or a mouse event is pending (flushing the screen first).
void WaitForInput();
// True when a key can be read without waiting.
bool KeyPressed();
// Reads one key byte, waiting for it when none is pending.
std::uint8_t ReadKey();

// Mouse driver.
bool MousePresent();
// Reset (function 0): true when a mouse is present.
bool MouseReset();
void MouseShowPointer();  // function 1
void MouseHidePointer();  // function 2
// Function 3: applies at most one pending mouse event, then returns the
// buttons held down (bit 0 left, bit 1 right) and the pointer position as a
// text column (1-80) and line (1-25).
int MouseButtons(int& column, int& line);
void MouseMoveTo(int column, int line);  // function 4, in text cells

// Scan codes of the keys the program uses.
namespace scan {
constexpr std::uint8_t ShiftTab = 15;
constexpr std::uint8_t AltQ = 16, AltW = 17, AltE = 18, AltR = 19, AltT = 20,
                       AltY = 21, AltU = 22, AltI = 23, AltO = 24, AltP = 25;
constexpr std::uint8_t AltA = 30, AltS = 31, AltD = 32, AltF = 33, AltG = 34,
                       AltH = 35, AltJ = 36, AltK = 37, AltL = 38;
constexpr std::uint8_t AltZ = 44, AltX = 45, AltC = 46, AltV = 47, AltB = 48,
                       AltN = 49, AltM = 50;
constexpr std::uint8_t F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64,
                       F7 = 65, F8 = 66, F9 = 67, F10 = 68;
constexpr std::uint8_t Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77,
                       End = 79, Down = 80, PgDn = 81, Insert = 82, Delete = 83;
constexpr std::uint8_t ShiftF3 = 86;
constexpr std::uint8_t CtrlPgDn = 118, CtrlPgUp = 132;
// The Alt scan codes of the letters A to Z, in the order of the alphabet.
inline constexpr std::uint8_t AltLetters[26] = {
    AltA, AltB, AltC, AltD, AltE, AltF, AltG, AltH, AltI, AltJ, AltK, AltL, AltM,
    AltN, AltO, AltP, AltQ, AltR, AltS, AltT, AltU, AltV, AltW, AltX, AltY, AltZ};
}  // namespace scan

}  // namespace platform
