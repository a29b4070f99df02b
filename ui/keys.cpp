// The key reader: keys and mouse buttons, the hot keys, help and the menu.
#include <cstdint>
#include <string>

#include "platform/input.h"
#include "platform/screen.h"
#include "state/state.h"
#include "ui/screen.h"

namespace ui {

// While a hook is null, help does nothing and the menu reports MenuNothing, so the key reader
// works without either.
PullDownHook PullDownMenuHook = nullptr;
HelpHook ShowHelpHook = nullptr;
// The full code behind PollKey's letter, for callers that need to know which key came.
std::uint8_t LastPolledKey = 0;

namespace {

void ShowHelp(const std::string& keyword) {
  if (ShowHelpHook != nullptr) ShowHelpHook(keyword);
}

// Shows help; true when a hot key pressed inside it (Alt-X ...) is to be
// carried out at once by the screen that asked for help.
bool HelpUnwound(const std::string& keyword) {
  const bool before = state::Unwinding();
  ShowHelp(keyword);
  return !before && state::Unwinding();
}

int RunPullDownMenu(const std::string& keyword) {
  if (PullDownMenuHook == nullptr) return MenuNothing;
  return PullDownMenuHook(keyword);
}

// Waits until every button is up; returns the buttons seen together at any
// time (3 when both were down at once) and leaves the pointer position of
// the release in MouseColumn and MouseRow.
int WaitForRelease(int buttons) {
  int seen = buttons;
  int column = MouseColumn, line = MouseRow;
  while (buttons != 0) {
    platform::WaitForInput();
    buttons = platform::MouseButtons(column, line);
    // The bits are gathered over the whole press: left (1), then both (3), then right alone (2)
    // gives 3.
    seen |= buttons;
  }
  MouseColumn = column;
  MouseRow = line;
  return seen;
}

// A key or a click read: the message on line 25 has been seen.
int Read(int key) {
  StandingMessage.clear();
  return key;
}

}  // namespace

std::uint8_t GetKey(std::uint8_t mode, const std::string& helpKeyword) {
  for (;;) {
    // A menu or help shown on the way reads keys of its own: LastKeyTyped
    // is set as this call returns.
    bool typed = false;
    int result = mode;
    if (MousePresent) {
      do {
        if (mode < keymode::FirstPollMode) platform::WaitForInput();
        int column = MouseColumn, line = MouseRow;
        int buttons = platform::MouseButtons(column, line);
        if (buttons != 0) {
          MouseColumn = column;
          MouseRow = line;
          int seen = Read(WaitForRelease(buttons));
          if (seen == 3) {
            result = key::BothButtons;
          } else if (seen & 1) {
            result = key::Click;
            if (MouseRow == 1 && !MenuOpen) {
              MenuOpenedByMouse = true;
              int chosen = RunPullDownMenu(helpKeyword);
              MenuOpenedByMouse = false;
              result = chosen == MenuNothing ? mode : chosen;
            }
          } else if (mode == keymode::RightButtonQuits) {
            result = 'Q';
          } else {
            if (HelpUnwound(helpKeyword)) return state::UnwindCode;
          }
        }
        if (result == mode && platform::KeyPressed()) {
          result = Read(platform::ReadKey());
          typed = true;
        }
      } while (result == mode && mode < keymode::FirstPollMode);
    } else if (mode < keymode::FirstPollMode || platform::KeyPressed()) {
      result = Read(platform::ReadKey());
      typed = true;
    }

    LastKeyTyped = typed;
    if (result != 0) return static_cast<std::uint8_t>(result);

    LastScanCode = platform::ReadKey();
    switch (LastScanCode) {
      case platform::scan::AltI: state::StateLetter = 'I'; return state::UnwindCode;
      case platform::scan::AltR: state::StateLetter = 'R'; return state::UnwindCode;
      case platform::scan::AltM: state::StateLetter = 'M'; return state::UnwindCode;
      case platform::scan::AltP: state::StateLetter = 'P'; return state::UnwindCode;
      case platform::scan::AltX: state::StateLetter = 'X'; return state::UnwindCode;
      case platform::scan::F1:
        if (HelpUnwound(helpKeyword)) return state::UnwindCode;
        break;
      case platform::scan::F5: {
        int column = platform::WhereX(), line = platform::WhereY();
        ShowMessage("INTERNAL Help flag=" + helpKeyword, "", 5);
        platform::GotoXY(column, line);
        break;
      }
      case platform::scan::F10: {
        if (MenuOpen) return 0;
        int chosen = RunPullDownMenu(helpKeyword);
        LastKeyTyped = false;
        if (chosen != MenuNothing) return static_cast<std::uint8_t>(chosen);
        break;
      }
      default:
        return 0;
    }
  }
}

bool TypedCharacter(std::uint8_t key) {
  return (key >= 32 && key <= 126) || (key >= 128 && key != 255 && LastKeyTyped);
}

std::uint8_t WaitKey(const std::string& helpKeyword) {
  if (state::Unwinding()) return state::UnwindCode;
  return GetKey(keymode::Wait, helpKeyword);
}

Polled PollKey(const std::string& helpKeyword) {
  LastPolledKey = GetKey(keymode::Poll, helpKeyword);
  switch (LastPolledKey) {
    case key::Escape: return Polled::Stop;
    case state::UnwindCode:
      state::LastExitKey = state::UnwindCode;
      return Polled::Stop;
    case keymode::Poll: return Polled::NoKey;
    default: return Polled::OtherKey;
  }
}

}  // namespace ui
