#include "ui/frame.h"

#include <string>

#include "platform/files.h"
#include "platform/screen.h"
#include "platform/version.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace ui {

namespace {

void DrawMenuBar(FrameMode mode) {
  const int bar = state::Settings.ScreenColour;
  ui::SetColours(ui::White, bar, Mono::Reverse);
  ui::WriteAt(1, 1, std::string(80, ' '));
  // The record picker's bar has only the first two titles.
  for (int n = 1; n <= 5; ++n)
    if (n <= 2 || (mode != FrameMode::Picker && ui::TitleExists(n)))
      ui::WriteAt(3 + 9 * (n - 1), 1, ui::TitleText(n));
  ui::SetColours(ui::LightCyan, bar, Mono::Reverse);
  ui::WriteAt(48, 1, "Menu-F10 Larderon V" + std::string(platform::ProgramVersion));
}

void DrawOpeningBox() {
  for (int line : {2, 3, 23, 24}) ui::WriteAt(1, line, std::string(80, ' '));

  ui::SetColours(ui::Yellow, ui::Blue, Mono::Normal);
  const std::string inner(38, ' ');
  ui::WriteAt(20, 9, ui::Box.DoubleTopLeft + std::string(38, ui::Box.DoubleHorizontal) + ui::Box.DoubleTopRight);
  for (int line = 10; line <= 17; ++line) {
    ui::WriteAt(20, line, ui::Box.DoubleVertical + inner + ui::Box.DoubleVertical);
  }
  ui::WriteAt(20, 18,
              ui::Box.DoubleBottomLeft + std::string(38, ui::Box.DoubleHorizontal) + ui::Box.DoubleBottomRight);

  // The shadow: two columns to the right and one line below, in black.
  ui::SetColours(ui::Black, ui::Black, Mono::Kept);
  for (int line = 10; line <= 18; ++line) ui::WriteAt(60, line, "  ");
  ui::WriteAt(22, 19, std::string(40, ' '));

  ui::SetColours(ui::LightMagenta, ui::Blue, Mono::Normal);
  ui::WriteAt(24, 10, "Larderon - Version " + std::string(platform::ProgramVersion));
  ui::WriteAt(24, 17, "Press F10 for Menu - F1 for Help");
  ui::SetColours(ui::Black, ui::LightGrey, Mono::Reverse);
}

}  // namespace

void DrawStatusLine(FrameMode mode) {
  if (!state::PendingMessage.empty()) {
    ui::ShowMessage(state::PendingMessage.str(), "", 0);
  } else if (!ui::StandingMessage.empty()) {
    // Said since the last key: it stays until the user has had a key's time
    // to read it.
    ui::ShowMessage(ui::StandingMessage, "", 0);
  } else if (mode == FrameMode::Picker) {
    ui::ShowMessage("Use Arrows-PgUp-PgDn-^PgUp-^PgDn-Home-End;  <Ret>(Left But)=select; <Esc>=Quit", "", 0);
  } else {
    ui::ShowMessage("", "", 0);  // clears line 25 in the message colours
    std::string directory = platform::CurrentDir();
    // A long host path shows its last part, the part that tells directories apart.
    if (directory.size() > state::DirectoryDisplay.Capacity) {
      directory = directory.substr(directory.size() - state::DirectoryDisplay.Capacity);
    }
    state::DirectoryDisplay = directory;
    std::string status = "Dr/Dir> " + directory;
    if (status.size() < 38) status.insert(0, 38 - status.size(), ' ');
    ui::WriteAt(41, 25, status);
  }
}

void DrawScreenFrame(FrameMode mode) {
  ui::HideMouse();
  ui::SetColours(ui::Yellow, mode == FrameMode::Opening ? ui::LightGrey : ui::Black, Mono::Dim);
  if (mode != FrameMode::Help) platform::ClrScr();
  if (mode == FrameMode::WithCursor) ui::ShowCursor();

  DrawMenuBar(mode);

  if (mode == FrameMode::Help) {
    ui::SetColours(ui::White, state::Settings.ScreenColour, Mono::Reverse);
    ui::WriteAt(1, 1, "     HELP SCREEN - press <Esc> to return." + std::string(14, ' '));
    ui::SetColours(ui::Yellow, ui::Black, Mono::Dim);
  } else if (mode == FrameMode::Opening) {
    DrawOpeningBox();
  } else if (mode == FrameMode::Processing || mode == FrameMode::ProcessingNoAbort) {
    ui::WriteAt(15, 12, std::string("Processing. ") +
                            (mode == FrameMode::Processing ? "Press <Esc> to abort. F1 for Help." : "No interuption please."));
    ui::HideCursor();
  }

  DrawStatusLine(mode);

  state::PendingMessage.clear();
  if (mode == FrameMode::Picker || mode == FrameMode::RecordEditor) {
    ui::HideMouse();
  } else {
    ui::ShowMouse();
  }
  if (mode == FrameMode::Processing || mode == FrameMode::ProcessingNoAbort) {
    ui::SetColours(ui::Yellow, ui::Black, Mono::Dim);
    // A job starts now and may not wait for a key until it ends: the frame
    // is sent at once.
    platform::FlushScreen();
  }
}

}  // namespace ui
