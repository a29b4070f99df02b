// Internal to the platform layer: what the backends share with the console,
// the key reader and the run time.  Nothing outside platform/ includes this.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace platform::detail {

enum class Backend { None, Script, Terminal };
extern Backend ActiveBackend;

// Keys waiting to be read (ASCII codes, or 0 followed by a scan code).
extern std::deque<std::uint8_t> PendingKeys;

// Mouse events waiting to be applied, one per MouseButtons call.
struct MouseEvent {
  int Buttons;  // bit 0 left, bit 1 right, after the event
  int Column;   // 1-80
  int Line;     // 1-25
};
extern std::deque<MouseEvent> PendingMouse;
extern bool MouseAvailable;

// Drops pending keys and mouse events, releases the buttons.
void ResetInput();

// Queues one key as the program reads it: extended keys as 0 + scan code.
void QueueKey(std::uint8_t ascii);
void QueueExtended(std::uint8_t scanCode);

// Screen state the backends draw from.
extern bool CursorShown;
void ResetScreen();  // blank screen, light grey on black, cursor 1,1 shown

// Script backend.
void ScriptReset();
void StartScriptFromFile(const std::string& path);
// Feeds tokens until input is pending (blocking = the program waits) or,
// polling, only the typed-ahead ones.  Ends the program when a wait finds
// the script used up.
void ScriptFeed(bool blocking);

// Terminal backend.
bool TerminalStart();        // false when no terminal
void TerminalStop();         // restores the terminal; safe to call twice
void TerminalFlush();        // sends the changed cells
void TerminalFlushIfDue();   // the same when the last send is old enough
void TerminalInvalidate();   // next flush redraws everything
void TerminalPoll(bool wait);  // reads and decodes what the terminal sent
void TerminalBell();
void TerminalSuspend();      // hands the terminal to a child program
void TerminalResume();       // takes it back and redraws
// Writes lines (separated by '\n', CP437) on the normal screen after exit.
void TerminalPrintAfterExit(const std::string& lines);

// The working directory at start: relative paths in the environment settings
// (TAV_DUMP, printer files) are taken from there, whatever directory the
// program changes to later.
extern std::string StartDirectory;
std::string FromStartDirectory(const std::string& path);

// Set by the SIGINT handler; the key reader turns it into Halt(255).
extern volatile int InterruptRequested;
void CheckInterrupt();

}  // namespace platform::detail
