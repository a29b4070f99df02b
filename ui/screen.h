// The screen toolkit: colours with the monochrome mapping, box characters,
// cursor and mouse, the key reader with its hot keys, messages on line 25,
// boxed questions, screen save and restore and a few small writers.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/keys.h"

namespace ui {

// Colour numbers 0-15.
enum Colour : int {
  Black = 0, Blue = 1, Green = 2, Cyan = 3, Red = 4, Magenta = 5, Brown = 6,
  LightGrey = 7, DarkGrey = 8, LightBlue = 9, LightGreen = 10, LightCyan = 11,
  LightRed = 12, LightMagenta = 13, Yellow = 14, White = 15
};

extern bool ColourDisplay;      // 0 = map colours to monochrome
extern bool MonochromeAdapter;
extern bool CursorShown;        // as ShowCursor and HideCursor left it
extern bool MousePresent;
extern bool PointerHidden;
extern int MouseColumn, MouseRow;  // pointer position at the last click
extern std::uint8_t LastScanCode;
// The key GetKey returned last came from the keyboard: the bytes 128-255
// are then typed letters and signs of the PC's page (é is 130), not the
// menu's command codes of the same value.
extern bool LastKeyTyped;
extern bool MenuOpen;              // a pull-down menu or waiting message is up
extern bool MenuOpenedByMouse;

// Box characters (graphic or ASCII set).
struct BoxCharacters {
  char DoubleTopLeft, DoubleTopRight, DoubleBottomLeft, DoubleBottomRight;
  char DoubleVertical, DoubleHorizontal;
  char SingleCross, SingleVertical, SingleHorizontal;
  char LeftTee, RightTee, TopTee, BottomTee;
  char SingleTopLeft, SingleTopRight, SingleBottomLeft, SingleBottomRight;
  char Shade;
};
extern BoxCharacters Box;

// The text attribute in force when the program started (restored at exit).
extern std::uint8_t StartAttribute;

// The toolkit's start: every value above as at the program's start, the
// colours for the display, the mouse.
void InitScreenToolkit(bool blackAndWhiteParameter);

// How SetColours shows a pair on a monochrome display (the colour display
// flag off); in colour the pair is used as given.
enum class Mono {
  Normal,           // white on black
  Dim,              // light grey on black
  Reverse,          // black on light grey
  Blinking,         // white blinking on black
  BlinkingReverse,  // black blinking on light grey
  Kept,             // the pair as given (colours saved and put back)
};
void SetColours(int foreground, int background, Mono mono);
void GetColours(int& foreground, int& background);
void SelectBoxCharacters(bool forScreen);
void ShowCursor();
void HideCursor();

void ShowMouse();
void HideMouse();
void SetupMouse();
void MouseMoveTo(int column, int row);
void ReadMousePosition();

// The pull-down menu that F10 and a click on line 1 open, ui::PullDownMenu
// as the shell wires it (returns MenuNothing when nothing was chosen).
using PullDownHook = std::uint8_t (*)(const std::string& fieldKeyword);
extern PullDownHook PullDownMenuHook;
// Help for a keyword (F1, right button), ui::ShowHelp as the shell wires it.
using HelpHook = void (*)(const std::string& keyword);
extern HelpHook ShowHelpHook;

std::uint8_t GetKey(std::uint8_t mode, const std::string& helpKeyword);
// A key GetKey just returned is a character typed into a text: printable
// ASCII, or a letter or sign of the upper half (128-254) from the keyboard.
bool TypedCharacter(std::uint8_t key);
std::uint8_t WaitKey(const std::string& helpKeyword);
// Looks for a key without waiting (a job that goes on until stopped): none
// waiting, Esc or a hot key (the unwind code is then left in LastExitKey),
// or any other key; the key itself is left in LastPolledKey.
enum class Polled { NoKey, Stop, OtherKey };
Polled PollKey(const std::string& helpKeyword);
extern std::uint8_t LastPolledKey;

// A message on line 25 ("." appended; a help keyword makes it wait for a
// key).  One that does not wait stands until the next key is read: a redraw
// of the screen frame before then shows it again, so that a step that ends
// by redrawing its screen does not wipe what the step before it said.  An
// empty text clears the line and ends the standing message.
void ShowMessage(std::string text, const std::string& helpKeyword, int beepMs);
// The message that stands (as given, without the "." or the user's name),
// or "" when none does: none was shown since the last key, or it was cleared.
extern std::string StandingMessage;
// A note of work under way ("Loading choices") on line 25, shown as a message
// without a wait; it does not stand itself and leaves the message standing
// before it standing, which the next redraw of the frame shows again.
void ShowNote(const std::string& text);
// The work a note announced ended without drawing a screen: line 25 shows
// the message that stands again, or is cleared.
void EndNote();
// A hint for the field about to be edited ("press ^G to Get a list"), with
// its beep; it gives way to a message that stands (the field is entered
// again after a command that said something), and does not stand itself.
void ShowHint(const std::string& text, int beepMs);
// A question in a box with the answers it offers as buttons; returns the
// letter of the answer (upper case) or key::Escape.
enum class Choices {
  YesNo,              // Yes, No
  ScreenPrinterDisk,  // Screen, Printer, Disk
  TableVolumeOther,   // Table, Volume, Other (where a conversion is kept)
  OverwriteAppend,    // Overwrite, Append
  AllOrOne,           // All, 1-one
};
char AskChoice(std::string prompt, Choices choices, const std::string& helpKeyword);
void ErrorBeep();

struct SavedScreen {
  std::uint8_t Cells[3840];
  int CursorColumn, CursorRow;
  std::uint8_t Attribute;
};
void SaveScreen(SavedScreen& saved);
void RestoreScreen(const SavedScreen& saved);

struct SavedPromptLine {
  std::uint8_t Cells[160];
};
void SavePromptLine(SavedPromptLine& saved);
void RestorePromptLine(const SavedPromptLine& saved);
void ClearPromptLine();

void ShowProgress(const std::string& label, long done, long total);
void WriteSpaces(int count);
void WriteRepeated(int count, char c);
void DrawSeparator(int line);
void DrawRecordFrame(const std::string& title, int colour);
std::string Trim(std::string_view text);
// Letters a to z only; every other byte stays as it is.
std::string UpperCase(std::string_view text);
char UpperCase(char c);
void CopyToVideo(const std::uint8_t* source, int destinationOffset, int byteCount);

// Writes text straight into the cells from (column, line) in the current
// attribute, cut at column 80 (never wraps or scrolls), and leaves the cursor
// after it (at most on column 80).
void WriteAt(int column, int line, std::string_view text);
// The same with n copies of one character.
void WriteRepeatedAt(int column, int line, int count, char c);

}  // namespace ui
