// The key reader and the mouse driver calls, over whichever backend runs.
#include "platform/input.h"

#include "platform/backend.h"
#include "platform/runtime.h"
#include "platform/screen.h"

namespace platform {

namespace detail {

std::deque<std::uint8_t> PendingKeys;
std::deque<MouseEvent> PendingMouse;
bool MouseAvailable = false;
volatile int InterruptRequested = 0;

void QueueKey(std::uint8_t ascii) { PendingKeys.push_back(ascii); }

void QueueExtended(std::uint8_t scanCode) {
  PendingKeys.push_back(0);
  PendingKeys.push_back(scanCode);
}

void CheckInterrupt() {
  if (InterruptRequested) {
    InterruptRequested = 0;
    Halt(255);
  }
}

namespace {

// Looks for input without waiting (the script backend: only typed-ahead
// tokens count).
void Poll() {
  CheckInterrupt();
  if (ActiveBackend == Backend::Script) {
    ScriptFeed(false);
  } else if (ActiveBackend == Backend::Terminal) {
    TerminalPoll(false);
  }
}

// Waits until something is pending.
void Wait() {
  CheckInterrupt();
  if (ActiveBackend == Backend::Script) {
    ScriptFeed(true);
  } else if (ActiveBackend == Backend::Terminal) {
    FlushScreen();
    TerminalPoll(true);
  } else {
    // No backend: nothing can ever arrive.
    Halt(255);
  }
}

// The driver's idea of the pointer and the buttons held down.
int CursorMouseColumn = 40;
int CursorMouseLine = 24;
int HeldButtons = 0;

}  // namespace

void ResetInput() {
  PendingKeys.clear();
  PendingMouse.clear();
  HeldButtons = 0;
  CursorMouseColumn = 40;
  CursorMouseLine = 24;
}

}  // namespace detail

using namespace detail;

void WaitForInput() {
  Poll();
  while (PendingKeys.empty() && (PendingMouse.empty() || !MouseAvailable)) Wait();
}

bool KeyPressed() {
  if (PendingKeys.empty()) Poll();
  return !PendingKeys.empty();
}

std::uint8_t ReadKey() {
  if (PendingKeys.empty()) Poll();
  while (PendingKeys.empty()) Wait();
  std::uint8_t k = PendingKeys.front();
  PendingKeys.pop_front();
  return k;
}

bool MousePresent() { return MouseAvailable; }

bool MouseReset() {
  if (!MouseAvailable) return false;
  HeldButtons = 0;
  return true;
}

void MouseShowPointer() {}
void MouseHidePointer() {}

int MouseButtons(int& column, int& line) {
  if (MouseAvailable) {
    if (PendingMouse.empty()) Poll();
    if (!PendingMouse.empty()) {
      MouseEvent e = PendingMouse.front();
      PendingMouse.pop_front();
      HeldButtons = e.Buttons;
      CursorMouseColumn = e.Column;
      CursorMouseLine = e.Line;
    }
  }
  column = CursorMouseColumn;
  line = CursorMouseLine;
  return MouseAvailable ? HeldButtons : 0;
}

void MouseMoveTo(int column, int line) {
  if (column < 1) column = 1;
  if (column > ScreenColumns) column = ScreenColumns;
  if (line < 1) line = 1;
  if (line > ScreenLines) line = ScreenLines;
  CursorMouseColumn = column;
  CursorMouseLine = line;
}

}  // namespace platform
