// The message line (line 25), the boxed multiple-choice question and the
// error sound.
#include <cstring>
#include <string>
#include <utility>

#include "platform/input.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "ui/screen.h"

namespace ui {

std::string StandingMessage;

namespace {

// The help keyword decides the mode: empty means show and go on, otherwise the call blocks until a
// key is read.
void WriteMessage(std::string text, const std::string& helpKeyword, int beepMs) {
  HideMouse();
  int foreground, background;
  GetColours(foreground, background);
  SetColours(LightCyan, state::Settings.ScreenColour, Mono::Reverse);
  platform::GotoXY(1, 25);
  platform::ClrEol();
  if (text.empty()) return;  // the line stays clear, in the message colours

  text += ".";
  // The two length tests run one after the other, so the key prompt can crowd out the user name:
  // 60 characters become 61 with the point and 72 with the prompt, and the name is left off.
  if (text.size() < 66 && !helpKeyword.empty()) text += " Press Key.";
  if (text.size() < 66) text = state::Settings.UserName.str() + text;
  WriteAt(1, 25, text);

  if (beepMs > 0) {
    platform::Sound(300);
    platform::Delay(beepMs);
    platform::NoSound();
  }

  if (helpKeyword.empty()) {
    // Nothing waits for this message: a long job may go on at once.
    platform::FlushScreenIfDue();
  } else {
    // The old value is put back rather than false, since sub-menus also show messages while they
    // are open.
    bool menuWasOpen = MenuOpen;
    MenuOpen = true;
    std::uint8_t key = WaitKey(helpKeyword);
    MenuOpen = menuWasOpen;
    if (key == state::UnwindCode) state::LastExitKey = state::UnwindCode;
  }

  SetColours(foreground, background, Mono::Kept);
  ShowMouse();
}

}  // namespace

void ShowMessage(std::string text, const std::string& helpKeyword, int beepMs) {
  // A message that waits is read with the key that ends the wait.
  StandingMessage = helpKeyword.empty() ? text : std::string();
  // The text is moved away here, so the copy into StandingMessage has to come first.
  WriteMessage(std::move(text), helpKeyword, beepMs);
}

// Leaves StandingMessage alone, which is what lets EndNote bring it back.
void ShowNote(const std::string& text) { WriteMessage(text, "", 0); }

// With no standing message the empty text simply clears the line.
void EndNote() { WriteMessage(StandingMessage, "", 0); }

// The hint is not recorded, so a later hint can replace it.
void ShowHint(const std::string& text, int beepMs) {
  if (StandingMessage.empty()) WriteMessage(text, "", beepMs);
}

void ErrorBeep() {
  // While more keys are already waiting (a paste, a held key) the refusal is
  // not played: a sweep per key would keep the program busy for as long as
  // the keys last.  The last refused key of such a run still sounds it.
  if (platform::KeyPressed()) return;
  // The sweep down and back up blocks for about 202 ms: 101 steps each way of 1 ms.
  for (int hertz = 200; hertz >= 100; --hertz) {
    platform::Sound(hertz);
    platform::Delay(1);
  }
  for (int hertz = 100; hertz <= 200; ++hertz) {
    platform::Sound(hertz);
    platform::Delay(1);
  }
  platform::NoSound();
}

namespace {

struct ChoiceForm {
  Choices Kind;
  // Left open on purpose: AskChoice closes it with "/Esc) ?".
  const char* Suffix;
  // Enter answers with a button's first character, so that character must be in Keys; 'E' is
  // reserved for Esc. Hence "1-one" for the key '1'.
  const char* Buttons[4];
  int ButtonCount;
  const char* Keys;  // accepted letters besides Esc
};

constexpr ChoiceForm ChoiceForms[] = {
    {Choices::ScreenPrinterDisk, " (S/P/D", {"Screen", "Printer", "Disk", "Esc"}, 4, "SPD"},
    {Choices::TableVolumeOther, " (V/O/T", {"Table", "Volume", "Other", "Esc"}, 4, "TVO"},
    {Choices::YesNo, " (Y/N", {"Yes", "No", "Esc", nullptr}, 3, "YN"},
    {Choices::OverwriteAppend, " (O/A", {"Overwrite", "Append", "Esc", nullptr}, 3, "OA"},
    {Choices::AllOrOne, " (A/1", {"All", "1-one", "Esc", nullptr}, 3, "A1"},
};

const ChoiceForm& FormOf(Choices choices) {
  for (const ChoiceForm& k : ChoiceForms) {
    if (k.Kind == choices) return k;
  }
  // An index into the table: Yes/No must stay third there.
  return ChoiceForms[2];
}

constexpr int BoxTop = 13;
// A screen line takes 160 bytes, a character and an attribute for each of 80 columns. The ninth
// line saved holds the shadow below the box.
constexpr int SavedOffset = (BoxTop - 1) * 160;  // lines 13 to 21
constexpr int SavedBytes = 9 * 160;

void DrawButtons(const ChoiceForm& k, int left, int width, int selected) {
  for (int i = 0; i < k.ButtonCount; ++i) {
    if (i == selected) {
      SetColours(Black, LightGrey, Mono::Reverse);
    } else {
      SetColours(LightCyan, Blue, Mono::Normal);
    }
    // AskChoice repeats this formula to find the clicked button, so change both together. Width 34
    // with three buttons gives steps of 11: left + 7, + 18 and + 29.
    WriteAt(left + 7 + i * (width / k.ButtonCount), 19, k.Buttons[i]);
  }
}

// The shadow: the cell keeps its character; its attribute becomes its own
// foreground on black, darkened when bright.
void Shadow(int column, int line) {
  if (column < 1 || column > platform::ScreenColumns) return;
  std::uint8_t& attribute = platform::VideoMemory()[platform::VideoOffset(line, column) + 1];
  int foreground = attribute & 0x0F;
  // Attribute 0x1F gives 15, then 7. Colour 8 is kept, since 0 would be black on black.
  if (foreground > 8) foreground -= 8;
  attribute = static_cast<std::uint8_t>(foreground);
}

}  // namespace

// Returns an upper-case letter or digit from the form's Keys, or key::Escape. An unwind also comes
// back as Escape, so callers that must tell them apart check state::Unwinding().
char AskChoice(std::string prompt, Choices choices, const std::string& helpKeyword) {
  HideMouse();
  const bool cursorShown = CursorShown;
  int foreground, background;
  GetColours(foreground, background);
  std::uint8_t saved[SavedBytes];
  std::memcpy(saved, platform::VideoMemory() + SavedOffset, SavedBytes);
  HideCursor();

  const ChoiceForm& k = FormOf(choices);
  std::string text = prompt + k.Suffix;
  if (text.size() + state::Settings.UserName.size() < 60) text = state::Settings.UserName.str() + text;
  text += "/Esc) ?";
  int width = static_cast<int>(text.size()) + 4;
  // Each round adds a blank on both sides, so the text stays centred: 21 characters start at width
  // 25 and end at 35.
  while (width < 34) {
    text = " " + text + " ";
    width = static_cast<int>(text.size()) + 4;
  }
  int left = (78 - width) / 2;
  if (left < 1) left = 1;

  SetColours(White, Blue, Mono::Normal);
  std::string inner(static_cast<std::size_t>(width), ' ');
  std::string doubles(static_cast<std::size_t>(width), Box.DoubleHorizontal);
  WriteAt(left, 13, Box.DoubleTopLeft + doubles + Box.DoubleTopRight);
  for (int line : {14, 16, 17, 18, 19}) {
    WriteAt(left, line, Box.DoubleVertical + inner + Box.DoubleVertical);
  }
  WriteAt(left, 15, Box.LeftTee + std::string(static_cast<std::size_t>(width), Box.SingleHorizontal) +
                        Box.RightTee);
  WriteAt(left, 20, Box.DoubleBottomLeft + doubles + Box.DoubleBottomRight);

  SetColours(LightCyan, Blue, Mono::Normal);
  WriteAt(left + width / 2 - 8, 14, "Press F1 for Help");
  SetColours(White, Blue, Mono::Normal);
  if (k.Kind == Choices::TableVolumeOther) {
    std::string hint = "Use V/O for ingredient specific conversions (Volume to weight, 4 cup in lb)";
    if (static_cast<int>(hint.size()) < width) hint.insert(0, static_cast<std::size_t>(width) - hint.size(), ' ');
    WriteAt(left + 1, 16, hint);
  }
  WriteAt(left + 2 + (width - static_cast<int>(text.size())) / 2, 17, text);

  for (int line = 14; line <= 20; ++line) {
    Shadow(left + width + 2, line);
    Shadow(left + width + 3, line);
  }
  for (int column = left + 2; column <= left + width + 3; ++column) Shadow(column, 21);

  int selected = 0;
  DrawButtons(k, left, width, selected);

  int key;
  for (;;) {
    key = GetKey(keymode::Question, helpKeyword);
    // The last button starting at or left of the click wins, so the gap after a button belongs to
    // it. The click then counts as Enter and answers at once.
    if (key == key::Click && MouseRow >= 17 && MouseRow <= 20) {
      for (int i = 0; i < k.ButtonCount; ++i) {
        if (left + 7 + i * (width / k.ButtonCount) <= MouseColumn) selected = i;
      }
      key = key::Enter;
    }
    if (key >= 'a' && key <= 'z') key = key - 'a' + 'A';
    if (key == state::UnwindCode) {
      state::LastExitKey = state::UnwindCode;
      key = key::Escape;
    }
    if (key == key::Enter) {
      key = k.Buttons[selected][0];
      if (key == 'E') key = key::Escape;
    }
    // Key 0 stands for a key known only by its scan code. The selection wraps: Left from the first
    // button goes to the last.
    if (key == 0 && (LastScanCode == platform::scan::Left || LastScanCode == platform::scan::Right)) {
      if (LastScanCode == platform::scan::Left) {
        selected = selected == 0 ? k.ButtonCount - 1 : selected - 1;
      } else {
        selected = selected == k.ButtonCount - 1 ? 0 : selected + 1;
      }
      DrawButtons(k, left, width, selected);
      continue;
    }
    // The test for 0 is needed because strchr also finds the terminating null, which would accept
    // any other scan-code key as an answer.
    if (key == key::Escape || (key != 0 && std::strchr(k.Keys, key) != nullptr)) break;
    ErrorBeep();
  }

  SetColours(foreground, background, Mono::Kept);
  std::memcpy(platform::VideoMemory() + SavedOffset, saved, SavedBytes);
  ShowMouse();
  if (cursorShown) ShowCursor();
  return static_cast<char>(key);
}

}  // namespace ui
