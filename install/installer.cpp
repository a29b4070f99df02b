// The installer's start-up and menu loop.
#include "install/installer.h"

#include "install/screen_parts.h"
#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/screen.h"

namespace install {

// Runs the installer as one loop over a menu: a pass brings the measurement text in line with its
// flag, waits for a choice and acts on it. The values edited through the menu live in the shared
// state, and entries 4 to 7 first turn them into the working paths for the job. The loop ends on
// Exit or after a finished installation, whose screen text is kept for printing at program end.
InstallerState State;

namespace {

// Entry column 17 plus the 28 characters of either path label, so the editor opens exactly on the
// value the menu has drawn.
constexpr int ValueColumn = 45;
constexpr int ValueRowOffset = 6;  // the value of entry n is on row n + 6

// The non-blank lines of the screen, without their trailing blanks.
std::string ScreenLines() {
  const std::uint8_t* video = platform::VideoMemory();
  std::string lines;
  std::string pending;  // blank lines are kept only between written ones
  for (int row = 1; row <= platform::ScreenLines; ++row) {
    std::string line;
    for (int column = 1; column <= platform::ScreenColumns; ++column)
      line += static_cast<char>(video[platform::VideoOffset(row, column)]);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    // Held back until a written line follows, which drops blank rows at the top and bottom: rows
    // "", "A", "", "B", "" give "A", one blank line, "B".
    if (line.empty()) {
      pending += '\n';
      continue;
    }
    if (!lines.empty()) lines += pending;
    pending.clear();
    lines += line + '\n';
  }
  return lines;
}

// A menu value: the text padded with blanks to the 20 columns of the field.
std::string Padded(std::string text) {
  text.resize(20, ' ');
  return text;
}

// "/a/install" gives "/a", "/install" gives "/", and a name without a slash gives ".".
std::string DirectoryOf(const std::string& file) {
  std::size_t slash = file.rfind('/');
  return slash == std::string::npos ? std::string(".") : file.substr(0, slash == 0 ? 1 : slash);
}

}  // namespace

void ResetInstaller() {
  State.Destination = platform::MakeShortString<20>(Padded("C:\\TAV4"));
  State.Source = platform::MakeShortString<20>(Padded("A:"));
  State.Measurement = platform::MakeShortString<20>("American");
  State.Metric = false;
  State.SourcePath.clear();
  State.DestinationPath.clear();
  State.LastFile.clear();
  State.StartDirectory = platform::CurrentDir();
  State.ProgramDirectory = DirectoryOf(platform::ProgramFile());
  State.Closing.clear();
}

// Called from an exit handler registered in main, after State was constructed, so State still
// exists when it runs.
std::string ClosingLines() { return State.Closing; }

void RunInstaller() {
  ResetInstaller();
  platform::SetCursorVisible(false);
  DrawMainScreen();
  int current = entry::Destination;
  for (;;) {
    State.Measurement = State.Metric ? "Metric  " : "American";
    current = RunMenu(current);
    if (current >= entry::NewInstallation && current <= entry::TypeReadme) FormWorkingPaths();
    switch (current) {
      case entry::Destination:
        EditValue(State.Destination, ValueColumn, current + ValueRowOffset);
        break;
      case entry::Source:
        EditValue(State.Source, ValueColumn, current + ValueRowOffset);
        break;
      case entry::Measurement:
        State.Metric = !State.Metric;
        break;
      case entry::NewInstallation:
      case entry::Update:
      case entry::DataOnly:
        if (PerformInstallation(current) == Outcome::Installed) {
          // Taken at once, while the screen memory still holds the text of the installation.
          State.Closing = ScreenLines();
          return;
        }
        break;
      case entry::TypeReadme:
        ShowReadme();
        break;
      default:
        platform::SetTextAttr(Attribute(colour::White, colour::Black));
        platform::ClrScr();
        platform::SetCursorVisible(true);
        return;
    }
  }
}

}  // namespace install
