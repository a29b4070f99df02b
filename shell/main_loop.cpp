#include "shell/main_loop.h"

#include <cstring>

#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "shell/file_watch.h"
#include "shell/modules.h"
#include "shell/settings_file.h"
#include "state/state.h"
#include "ui/errors.h"
#include "ui/frame.h"
#include "ui/screen.h"

namespace shell {

namespace {

// Moves lines 2 to 25 up by one and blanks line 25 (a line end written on
// the last line).
void ScrollUp() {
  std::uint8_t* cells = platform::VideoMemory();
  // A row takes 160 bytes, 80 cells of character and attribute; source and target overlap, so
  // memmove is needed.
  std::memmove(cells, cells + 160, platform::VideoBytes - 160);
  std::uint8_t attribute = platform::TextAttr();
  for (int c = 1; c <= platform::ScreenColumns; ++c) {
    cells[platform::VideoOffset(25, c)] = ' ';
    cells[platform::VideoOffset(25, c) + 1] = attribute;
  }
  platform::GotoXY(1, 25);
}

}  // namespace

std::string ChooseCommandText(const std::vector<std::string>& parameters) {
  std::string text;
  if (parameters.size() >= 2) {
    text = parameters[1];
  } else if (!parameters.empty()) {
    text = parameters[0];
  }
  if (text.size() > state::CommandText.Capacity) text.resize(state::CommandText.Capacity);
  if (text.empty()) text.assign(1, ' ');
  return text;
}

void RunProgram(const std::vector<std::string>& parameters) {
  // The block in the program file is the program's initial data.
  LoadSettings();

  // The run markers go after the files are closed, and only when the end
  // found no file in the middle of a change.
  platform::ChainExitStep(EndWatch);
  InitModules();
  bool blackAndWhite =
      !parameters.empty() && !parameters[0].empty() && ui::UpperCase(parameters[0][0]) == 'B';
  ui::InitScreenToolkit(blackAndWhite);
  InitInterface();

  platform::ChainExitStep(NoteHowTheRunEnds);
  platform::ChainExitStep(ExitHandler);

  state::CommandText = ChooseCommandText(parameters);
  char commandLetter = ui::UpperCase(state::CommandText.Text[0]);
  switch (commandLetter) {
    case 'I':
    case 'R':
    case 'M':
    case 'P':
      state::StateLetter = commandLetter;
      break;
    case 'Y': {
      // Play the reminders due and end; nothing else runs and the settings
      // are not saved.
      state::StateLetter = 'P';
      if (WatchForReminders()) {
        if (DispatchStep reminders = FindDispatcher('Y')) reminders();
      }
      platform::Halt(0);
    }
    default:
      state::StateLetter = ' ';
      break;
  }
  WatchAtStart();

  state::PendingMessage.clear();
  LoadConversionTable();

  MainLoop();
  SaveSettings();
}

void MainLoop() {
  do {
    state::LastExitKey = ' ';
    // Between two jobs no food file is open: the markers follow the
    // directories in use, and the check after an unclean end runs (a hot
    // key at its questions has set the letter to run next).
    KeepWatch();
    state::LastExitKey = ' ';
    DispatchStep run = FindDispatcher(ui::UpperCase(state::StateLetter));
    if (run != nullptr) {
      run();
    } else if (state::StateLetter != 'X') {
      // A letter no module handles goes back to the opening screen.
      state::StateLetter = ' ';
    }
  } while (state::StateLetter != 'X');
}

void MainScreenLoop() {
  ui::HideCursor();
  do {
    ui::DrawScreenFrame(ui::FrameMode::Opening);
    std::uint8_t key = ui::WaitKey("HELP");
    if (key == ui::key::Escape) {
      if (ui::AskChoice("Exit to DOS", ui::Choices::YesNo, "ZEV-TAV") == 'Y') state::StateLetter = 'X';
    } else if (key == state::UnwindCode && state::StateLetter == ' ') {
      state::LastExitKey = ' ';  // nothing to unwind to: stay on this screen
    }
  } while (state::StateLetter == ' ');
  ui::ShowCursor();
}

void ApplyDirectoryChange() {
  state::StateLetter = ' ';
  const std::string typed = state::DirectoryDisplay.str();
  const std::string before = platform::CurrentDir();
  if (!platform::ChangeDir(typed)) {
    ui::CheckIO(ui::IoReport::NoWait);
    return;
  }
  platform::TakeIoResult();
  if (!WatchCurrentDirectory(typed)) {
    // Another copy works there: the old directory stays.
    platform::ChangeDir(before);
    platform::TakeIoResult();
    return;
  }
  state::PendingMessage = "Drive/Dir changed to " + typed;
  ui::ShowMessage(state::PendingMessage.str(), "", 0);
  if (state::Settings.IngredientPath.empty() && state::MarkCachedListsStale != nullptr) state::MarkCachedListsStale();
}

void ExitHandler() {
  ui::HideMouse();
  platform::SetTextAttr(ui::StartAttribute);
  int code = platform::ExitCode();
  std::string text = ui::ErrorText(code);
  ui::ShowCursor();
  if (code == 0) {
    platform::ClrScr();
  } else {
    platform::GotoXY(1, 25);
    platform::Bell();
    ScrollUp();
    ui::WriteAt(1, 25, "Error: " + text);
  }
}

}  // namespace shell
