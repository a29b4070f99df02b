// The script backend, for tests.
//
// A key script is a text of tokens separated by blanks or line ends; '#'
// starts a comment to the end of the line.  Tokens:
//   Enter Esc Tab Shift-Tab Backspace Space Up Down Left Right Home End PgUp
//   PgDn Ctrl-PgUp Ctrl-PgDn Ins Del F1..F10 Shift-F3 Alt-A..Alt-Z
//   Ctrl-A..Ctrl-Z Ctrl-]        one key each
//   "text"                       the characters of text (\" and \\ escaped)
//   click L C / rclick L C       a left / right click at line L, column C
//   dump                         write the screen to the dump file
// A token is given to the program only when it waits for input (a blocking
// read or WaitForInput).  A token written with a leading '!' (as in !Esc or
// !"abc") is typed ahead: it is already pending, so polling sees it.
// When the script is used up and the program waits for a key, the program
// ends as if Ctrl-C (Ctrl-Break) had been pressed: exit code 255.
// With TAV_SCRIPT_STEPS=N (N > 0), a program that polls for a key N times
// without a token being given (no wait in between) is taken to be going
// round for ever: a line on standard error and exit code 3.  This counts
// program steps, not time, so it says the same on a loaded machine.
//
// Dump format, appended to the dump file for every dump token:
//   "=== dump N cursor L,C shown|hidden\n"
//   25 lines of the 80 raw CP437 characters, each followed by '\n'
//   25 lines of 160 hexadecimal digits: the attribute bytes of the line
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// In-process use: switch the layer to the script backend with this script
// (replacing any earlier one), with a fresh blank screen and no mouse events
// pending.  mouse = whether the mouse counts as present.
void UseScriptBackend(std::string_view script, bool mouse = true);
// Appends more tokens to the running script.
void AppendScript(std::string_view script);
// The screen as text: 25 lines of 80 characters, CP437 bytes, '\n' after each.
std::string ScreenText();
// One line of the screen (1-25), 80 characters.
std::string ScreenLine(int line);
std::uint8_t ScreenAttribute(int line, int column);
// Number of script tokens not yet consumed.
int ScriptTokensLeft();

}  // namespace platform
