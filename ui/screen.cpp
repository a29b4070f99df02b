// Colours, box characters, cursor, mouse pointer, screen save and restore
// and the small writers of the toolkit.
#include "ui/screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/input.h"
#include "platform/screen.h"
#include "state/settings_block.h"
#include "ui/frame.h"

namespace ui {

// Paints a text screen as pairs of character and attribute bytes in the platform's video memory,
// and tracks cursor, mouse pointer and colour state beside it. SetColours folds a colour pair into
// the platform's current attribute; the positioned writers and frame drawers read it back, so
// colours are set before text is placed. Box supplies the frame characters and starts zeroed, so
// SelectBoxCharacters has to run before a frame is drawn with it; report output switches it for
// printing and back again. Saves and restores of screen or prompt line hide the pointer while they
// copy.
bool ColourDisplay = true;
bool MonochromeAdapter = false;
bool CursorShown = true;
bool MousePresent = false;
bool PointerHidden = true;
int MouseColumn = 1, MouseRow = 1;
std::uint8_t LastScanCode = 0;
bool LastKeyTyped = false;
bool MenuOpen = false;
bool MenuOpenedByMouse = false;
std::uint8_t StartAttribute = 0x07;
BoxCharacters Box{};

void InitScreenToolkit(bool blackAndWhiteParameter) {
  CursorShown = true;
  MouseColumn = MouseRow = 1;
  LastScanCode = 0;
  LastKeyTyped = false;
  LastPolledKey = 0;
  MenuOpen = MenuOpenedByMouse = false;
  StandingMessage.clear();
  StartAttribute = platform::TextAttr();
  MonochromeAdapter = false;  // a terminal always takes colours
  ColourDisplay = !(MonochromeAdapter || blackAndWhiteParameter);
  // PointerHidden and MousePresent must both be set before SetupMouse: it returns at once without
  // a mouse, and ShowMouse reaches the platform only when the pointer counts as hidden.
  PointerHidden = true;
  MousePresent = platform::MouseReset();
  if (MousePresent) SetupMouse();
}

// Colours ---------------------------------------------------------------

void SetColours(int foreground, int background, Mono mono) {
  if (background == Brown && foreground == White) foreground = Black;
  if (!ColourDisplay) {
    switch (mono) {
      case Mono::Blinking: foreground = 31; background = Black; break;
      case Mono::BlinkingReverse: foreground = 16; background = LightGrey; break;
      case Mono::Reverse: foreground = Black; background = LightGrey; break;
      case Mono::Dim: foreground = LightGrey; background = Black; break;
      case Mono::Normal: foreground = White; background = Black; break;
      // Leaves the caller's pair alone even without a colour display; RestoreScreen relies on this
      // to put back an attribute that was already mapped.
      case Mono::Kept: break;
    }
  }
  // A foreground above 15 blinks (16 + colour, or the blink bit 128 as
  // GetColours returns it).
  int attribute = (foreground & 0x0F) | ((background & 0x07) << 4);
  // Tested on the unmasked foreground, since the mask above has already dropped the blink.
  // Foreground 31 on background 0 gives 0x0F, then 0x8F.
  if (foreground > 15) attribute |= 0x80;
  platform::SetTextAttr(static_cast<std::uint8_t>(attribute));
}

// The blink bit comes back in both results, and SetColours masks it out of the background again.
// Attribute 0x9E yields foreground 142 and background 9; passed back, these give 14 and 1, and 142
// > 15 restores the blink: 0x9E.
void GetColours(int& foreground, int& background) {
  std::uint8_t attribute = platform::TextAttr();
  foreground = attribute & 0x8F;
  background = attribute >> 4;
}

// The values are positional, so both lists must keep the same order. With IbmPrinter at 1 the
// line-drawing set serves reports too; otherwise they get plain ASCII.
void SelectBoxCharacters(bool forScreen) {
  if (forScreen || state::Settings.IbmPrinter == 1) {
    Box = BoxCharacters{char(201), char(187), char(200), char(188), char(186), char(205),
                        char(197), char(179), char(196), char(199), char(182), char(209),
                        char(207), char(218), char(191), char(192), char(217), char(178)};
  } else {
    Box = BoxCharacters{'*', '*', '*', '*', '|', '-', '+', '|', '-',
                        '|', '|', '-', '-', '*', '*', '*', '*', '#'};
  }
}

// Cursor and mouse --------------------------------------------------------

void ShowCursor() {
  platform::SetCursorVisible(true);
  CursorShown = true;
}

void HideCursor() {
  platform::SetCursorVisible(false);
  CursorShown = false;
}

// The platform is called only when the state changes, so repeated calls do not stack up. The flag
// is kept even without a mouse.
void ShowMouse() {
  if (MousePresent && PointerHidden) platform::MouseShowPointer();
  PointerHidden = false;
}

void HideMouse() {
  if (MousePresent && !PointerHidden) platform::MouseHidePointer();
  PointerHidden = true;
}

void SetupMouse() {
  if (!MousePresent) return;
  MouseMoveTo(40, 24);
  ShowMouse();
}

void MouseMoveTo(int column, int row) {
  if (MousePresent) platform::MouseMoveTo(column, row);
}

void ReadMousePosition() {
  if (!MousePresent) return;
  // Seeded with the last known position, so a coordinate the platform call leaves untouched keeps
  // its old value.
  int column = MouseColumn, line = MouseRow;
  platform::MouseButtons(column, line);
  MouseColumn = column;
  MouseRow = line;
}

// Screen save and restore ---------------------------------------------------

namespace {

// Hides the pointer for a copy and puts it back as it was.
bool HidePointerForCopy() {
  bool wasHidden = PointerHidden;
  HideMouse();
  return wasHidden;
}
// Shows the pointer only if it was visible before the copy, so a caller that had hidden it still
// finds it hidden.
void ShowPointerAfterCopy(bool wasHidden) {
  if (!wasHidden) ShowMouse();
}

}  // namespace

void SaveScreen(SavedScreen& saved) {
  bool wasHidden = HidePointerForCopy();
  std::memcpy(saved.Cells, platform::VideoMemory(), sizeof saved.Cells);
  saved.CursorColumn = platform::WhereX();
  saved.CursorRow = platform::WhereY();
  saved.Attribute = platform::TextAttr();
  ShowPointerAfterCopy(wasHidden);
}

void RestoreScreen(const SavedScreen& saved) {
  bool wasHidden = HidePointerForCopy();
  std::memcpy(platform::VideoMemory(), saved.Cells, sizeof saved.Cells);
  platform::GotoXY(saved.CursorColumn, saved.CursorRow);
  SetColours(saved.Attribute & 0x8F, saved.Attribute >> 4, Mono::Kept);
  ShowPointerAfterCopy(wasHidden);
}

void SavePromptLine(SavedPromptLine& saved) {
  bool wasHidden = HidePointerForCopy();
  std::memcpy(saved.Cells, platform::VideoMemory() + platform::VideoOffset(23, 1), sizeof saved.Cells);
  ShowPointerAfterCopy(wasHidden);
}

// Puts back the cells alone; cursor and current colours stay as they are, unlike in RestoreScreen.
void RestorePromptLine(const SavedPromptLine& saved) {
  bool wasHidden = HidePointerForCopy();
  std::memcpy(platform::VideoMemory() + platform::VideoOffset(23, 1), saved.Cells, sizeof saved.Cells);
  ShowPointerAfterCopy(wasHidden);
}

void ClearPromptLine() {
  std::uint8_t attribute = platform::TextAttr() & 0x0F;  // on black
  std::uint8_t* cells = platform::VideoMemory() + platform::VideoOffset(23, 3);
  // 77 cells from column 3 end at column 79, so columns 1, 2 and 80 keep their frame.
  for (int i = 0; i < 77; ++i) {
    cells[2 * i] = ' ';
    cells[2 * i + 1] = attribute;
  }
  platform::GotoXY(3, 23);
}

// Writers -------------------------------------------------------------------

void WriteAt(int column, int line, std::string_view text) {
  if (line < 1 || line > platform::ScreenLines) return;
  if (column < 1) {
    // Drops the part left of the screen: "abcd" at column -1 skips two characters and puts "cd" at
    // column 1.
    std::size_t skip = static_cast<std::size_t>(1 - column);
    text = skip < text.size() ? text.substr(skip) : std::string_view();
    column = 1;
  }
  std::uint8_t attribute = platform::TextAttr();
  std::uint8_t* cells = platform::VideoMemory();
  int c = column;
  for (char ch : text) {
    if (c > platform::ScreenColumns) break;
    int offset = platform::VideoOffset(line, c);
    cells[offset] = static_cast<std::uint8_t>(ch);
    cells[offset + 1] = attribute;
    ++c;
  }
  // Text that fills the last column leaves c one past it, so the cursor is held at the edge.
  platform::GotoXY(std::min(c, platform::ScreenColumns), line);
}

void WriteRepeatedAt(int column, int line, int count, char c) {
  if (count > 0) WriteAt(column, line, std::string(static_cast<std::size_t>(count), c));
}

void WriteSpaces(int count) { WriteRepeated(count, ' '); }

void WriteRepeated(int count, char c) {
  if (count > 0) platform::WriteText(std::string(static_cast<std::size_t>(count), c));
}

void ShowProgress(const std::string& label, long done, long total) {
  // Avoids a division by zero; 0 of 0 shows as 0%.
  if (total == 0) total = 1;
  double percent = 100.0 * static_cast<double>(done) / static_cast<double>(total);
  char number[32];
  std::snprintf(number, sizeof number, "%3.0f", std::round(percent));
  // The trailing blanks wipe what a longer label left behind.
  WriteAt(27, 14, label + ":" + number + "%" + std::string(10, ' '));
  platform::FlushScreenIfDue();
}

void DrawSeparator(int line) {
  SetColours(Yellow, Black, Mono::Dim);
  std::string rule;
  rule += Box.LeftTee;
  rule.append(78, char(196));
  rule += Box.RightTee;
  WriteAt(1, line, rule);
}

void DrawRecordFrame(const std::string& title, int colour) {
  ui::DrawScreenFrame(ui::FrameMode::RecordEditor);
  SetColours(Black, colour, Mono::Reverse);
  if (!title.empty()) {
    // Right-aligns the title in 32 columns, so the text after it starts at a fixed place. A longer
    // title pushes it right, and WriteAt cuts the excess at the screen edge.
    std::string t = title.size() < 32 ? std::string(32 - title.size(), ' ') + title : title;
    WriteAt(3, 3, t + std::string(11, ' ') + "records in file" + std::string(18, ' '));
  }
  SetColours(Yellow, Black, Mono::Dim);
  auto rule = [](char left, char right) {
    std::string r;
    r += left;
    r.append(78, Box.DoubleHorizontal);
    r += right;
    return r;
  };
  WriteAt(1, 2, rule(Box.DoubleTopLeft, Box.DoubleTopRight));
  WriteAt(1, 4, rule(char(204), char(185)));
  WriteAt(1, 24, rule(Box.DoubleBottomLeft, Box.DoubleBottomRight));
  for (int line = 3; line <= 23; ++line) {
    if (line == 4) continue;
    WriteAt(1, line, std::string(1, Box.DoubleVertical));
    WriteAt(80, line, std::string(1, Box.DoubleVertical));
  }
  // Left set for the caller's next writes. A colour of 0 to 7 becomes its bright form; from 8 up
  // the sum passes 15 and SetColours makes it blink.
  SetColours(colour + 8, Black, Mono::Dim);
}

// Offsets and counts are in bytes, two per cell. A block running past the end is cut: 160 bytes
// placed 10 before the end copy only 10. The cursor does not move.
void CopyToVideo(const std::uint8_t* source, int destinationOffset, int byteCount) {
  if (destinationOffset < 0 || byteCount <= 0 || destinationOffset >= platform::VideoBytes) return;
  int n = std::min(byteCount, platform::VideoBytes - destinationOffset);
  std::memcpy(platform::VideoMemory() + destinationOffset, source, static_cast<std::size_t>(n));
}

}  // namespace ui
