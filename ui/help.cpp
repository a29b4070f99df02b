#include "ui/help.h"

#include <cstdint>
#include <cstring>

#include "platform/exec.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "state/settings_block.h"
#include "ui/errors.h"
#include "ui/frame.h"
#include "ui/output.h"
#include "ui/screen.h"
#include "ui/viewer.h"

namespace ui {

void ShowHelp(const std::string& keyword) {
  if (keyword.empty() || keyword == "Z") return;
  const bool menuWasOpen = MenuOpen;
  MenuOpen = true;
  const bool cursorShown = CursorShown;
  SavedScreen saved;  // help can nest: at the Forward Find prompt inside help
  SaveScreen(saved);
  // The saved screen stops at line 24.  The viewer clears the message line
  // below it when it closes; what was there (a menu's hint, the directory)
  // is put back then.  A message the viewer left there (no manual) stays.
  std::uint8_t messageLine[2 * platform::ScreenColumns];
  std::memcpy(messageLine, platform::VideoMemory() + platform::VideoOffset(25, 1), sizeof messageLine);
  ShowText(keyword);
  if (cursorShown) {
    ShowCursor();
  } else {
    HideCursor();
  }
  RestoreScreen(saved);
  std::uint8_t* line25 = platform::VideoMemory() + platform::VideoOffset(25, 1);
  bool cleared = true;
  for (int c = 0; c < platform::ScreenColumns; ++c) cleared = cleared && line25[2 * c] == ' ';
  if (cleared) std::memcpy(line25, messageLine, sizeof messageLine);
  MenuOpen = menuWasOpen;
}

void PrintManual() {
  const std::string manual = state::ProgramDirectoryFile("TAV.DOC");
  platform::TextFile doc;
  if (!platform::OpenText(doc, manual, platform::TextMode::Read, platform::TextFor::People)) {
    platform::TakeIoResult();
    ShowMessage("Error - " + manual + " not found", "ZEV-TAV", 10);
    return;
  }
  platform::TextFile printer;
  if (!OpenPrinterPort(printer, std::string("LPT") + state::Settings.PrinterPort)) {
    platform::CloseText(doc);
    platform::TakeIoResult();
    return;
  }
  // The progress runs against the manual's real length, so that it ends at
  // 100 % whatever the manual's size.
  int total = 0;
  std::string line;
  while (platform::ReadLine(doc, line)) ++total;
  platform::CloseText(doc);
  if (!platform::OpenText(doc, manual, platform::TextMode::Read, platform::TextFor::People)) {
    platform::CloseText(printer);
    CheckIO(IoReport::WaitForKey);
    return;
  }
  if (total == 0) total = ManualLines;
  ui::DrawScreenFrame(ui::FrameMode::Processing);
  int count = 0;
  int failure = 0;  // the first printer write that failed
  while (!platform::AtEnd(doc)) {
    ++count;
    ShowProgress("Printing Documentation", count, total);
    if (PollKey("ZEV-TAV") == Polled::Stop) break;
    if (!platform::ReadLine(doc, line)) break;
    if (line.size() > 80) line.resize(80);
    if (!platform::WriteLine(printer, line)) {
      failure = platform::TakeIoResult();
      break;
    }
  }
  platform::TakeIoResult();
  platform::CloseText(doc);
  CheckIO(IoReport::NoWait);
  // A printer that failed says so and waits, also when the failure shows
  // only at the close (a printer command's exit status).
  platform::CloseText(printer);
  if (failure != 0) {
    platform::TakeIoResult();
    platform::SetIoResult(failure);
  }
  CheckIO(IoReport::WaitForKey);
}

bool RunUserEditor(const std::string& fileName) {
  int status = 0;
  int result = platform::ExecProgram(state::Settings.UserEditor.str(), {fileName}, status);
  if (result == 0) {
    platform::MouseReset();
    SetupMouse();
    return true;
  }
  const char* text = result == 2 || result == 3 ? "Editor not found. Specify full path and extension"
                     : result == 8              ? "Not enough memory to run editor"
                                                : "Unspecified editor error. Press Help";
  ShowMessage(text, "User Editor", 10);
  return false;
}

}  // namespace ui
