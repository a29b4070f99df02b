#include "ui/output.h"

#include <string>
#include <vector>

#include "platform/charset.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "ui/errors.h"
#include "ui/field.h"
#include "ui/frame.h"
#include "ui/help.h"
#include "ui/menu.h"
#include "ui/screen.h"
#include "ui/viewer.h"

namespace ui {

bool NoPageBreaks = false;
bool OutputForPrograms = false;

namespace {

// The one output file producers write to, and the name it was opened under.
platform::TextFile OutputFile;
std::string OutputName = TempOutputName;
bool OutputOnScreen = false;

enum class Destination { Printer, Disk };

// How a copy to the printer or a disk file ended.
enum class CopyEnd { Complete, Aborted, Failed };

// Copies the output file to an open printer or disk file.  Says how the copy
// ended and how many lines it copied; writeError is the result of the first
// write that failed (0 when none did; a read error is reported here).
CopyEnd CopyOutput(platform::TextFile& target, Destination kind, int linesPerPage,
                   long& copied, int& writeError) {
  copied = 0;
  writeError = 0;
  platform::TextFile source;
  platform::OpenText(source, OutputName, platform::TextMode::Read, platform::TextFor::People);
  if (CheckIO(IoReport::WaitForKey) != 0) return CopyEnd::Failed;
  ui::DrawScreenFrame(ui::FrameMode::Processing);
  long count = 0;  // lines on the current page
  bool aborted = false;
  std::string line;
  while (!aborted && !platform::AtEnd(source)) {
    if (PollKey("Disk Output") == Polled::Stop) aborted = true;
    if (!platform::ReadLine(source, line)) break;
    ++count;
    if (line.size() > 255) line.resize(255);
    if (!platform::WriteLine(target, line)) {
      writeError = platform::TakeIoResult();
      break;
    }
    ++copied;
    if (kind == Destination::Printer) {
      if (line == "\f") {
        count = 0;
      } else if (linesPerPage > 0 && count > linesPerPage && line.empty()) {
        if (!platform::WriteText(target, "\f")) {
          writeError = platform::TakeIoResult();
          break;
        }
        count = 0;
      }
    }
  }
  platform::CloseText(source);
  if (writeError != 0) {
    platform::TakeIoResult();
    return CopyEnd::Failed;
  }
  if (CheckIO(IoReport::WaitForKey) != 0) return CopyEnd::Failed;
  return aborted ? CopyEnd::Aborted : CopyEnd::Complete;
}

// The source can still be read (it may have been removed or damaged since
// it was written); false after reporting why not.
bool SourceReadable() {
  platform::TextFile source;
  if (platform::OpenText(source, OutputName, platform::TextMode::Read)) {
    platform::CloseText(source);
    platform::TakeIoResult();
    return true;
  }
  CheckIO(IoReport::WaitForKey);
  return false;
}

}  // namespace

bool OpenDiskFile(platform::TextFile& target, std::string& name, const std::string& prompt,
                  const std::string& helpKeyword) {
  PromptLine(name, prompt, 20, NameChars(), "", helpKeyword);
  name = Trim(name);
  if (name.empty() || state::Unwinding()) return false;
  platform::TextFile probe;
  platform::OpenText(probe, name, platform::TextMode::Read);
  int result = platform::TakeIoResult();
  if (probe.IsOpen()) platform::CloseText(probe);
  platform::TakeIoResult();
  if (result == 0 && platform::DirectoryExists(name)) result = 5;
  // Overwrite writes a new file that takes the old one's place when the copy
  // is complete: a disk that fills up part way leaves the old file whole.
  // Append adds to the file itself (there is nothing to swap).
  platform::TextMode mode = platform::TextMode::Replace;
  if (result == 0) {
    char answer =
        AskChoice("File already exists. Overwrite or Append.", Choices::OverwriteAppend, "Disk OUTPUT");
    if (answer == key::Escape) return false;
    if (answer == 'A') mode = platform::TextMode::Append;
  } else if (result != 2) {
    state::PendingMessage = "Cannot write to " + name +
                            (result == 5 ? ", file is Directory or Readonly"
                                         : ", file open or disk error");
    return false;
  }
  platform::OpenText(target, name, mode,
                     OutputForPrograms ? platform::TextFor::Program : platform::TextFor::People);
  if (CheckIO(IoReport::WaitForKey) != 0) return false;
  return true;
}

bool OpenPrinterPort(platform::TextFile& target, const std::string& port) {
  platform::OpenText(target, port, platform::TextMode::Rewrite);
  if (CheckIO(IoReport::WaitForKey) != 0) {
    if (target.IsOpen()) platform::CloseText(target);
    platform::TakeIoResult();
    return false;
  }
  return true;
}

bool OpenTempOutput() {
  state::LastExitKey = ' ';
  OutputOnScreen = false;
  OutputName = TempOutputName;
  platform::OpenText(OutputFile, OutputName, platform::TextMode::Rewrite);
  if (CheckIO(IoReport::WaitForKey) != 0) return false;
  if (!Menu.PendingImport) ui::DrawScreenFrame(ui::FrameMode::Processing);
  SelectBoxCharacters(false);
  return true;
}

bool CloseTempOutput() {
  if (OutputFile.IsOpen()) platform::CloseText(OutputFile);
  SelectBoxCharacters(true);
  return CheckIO(IoReport::WaitForKey) == 0;
}

bool OpenTextForOutput(const std::string& name) {
  OutputOnScreen = false;
  if (OutputFile.IsOpen()) platform::CloseText(OutputFile);
  platform::TakeIoResult();
  OutputName = name;
  if (!platform::OpenText(OutputFile, name, platform::TextMode::Read)) {
    platform::TakeIoResult();
    return false;
  }
  return true;
}

void PrepareOutputForEditor(const std::string& fileName) {
  if (!platform::PeopleTextIsUtf8() || UpperCase(fileName) != UpperCase(OutputName)) return;
  platform::TextFile source;
  if (!platform::OpenText(source, OutputName, platform::TextMode::Read)) {
    platform::TakeIoResult();
    return;
  }
  std::vector<std::string> lines;
  std::string line;
  while (platform::ReadLine(source, line)) lines.push_back(line);
  platform::CloseText(source);
  platform::TextFile target;
  if (platform::TakeIoResult() != 0 ||
      !platform::OpenText(target, OutputName, platform::TextMode::Replace, platform::TextFor::People)) {
    platform::TakeIoResult();
    return;
  }
  for (const std::string& l : lines) platform::WriteLine(target, l);
  platform::CloseText(target);  // a failed write leaves the old file in place
  platform::TakeIoResult();
}

void OutputToScreen() {
  if (OutputFile.IsOpen()) platform::CloseText(OutputFile);
  platform::TakeIoResult();
  OutputOnScreen = true;
}

void WriteToOutput(std::string_view text) {
  if (OutputOnScreen) {
    platform::WriteText(text);
    return;
  }
  if (OutputFile.IsOpen()) platform::WriteText(OutputFile, text);
}

void WriteLineToOutput(std::string_view text) {
  if (OutputOnScreen) {
    platform::WriteText(text);
    platform::WriteText("\r\n");
    return;
  }
  if (OutputFile.IsOpen()) platform::WriteLine(OutputFile, text);
}

int WriteRepeatedToOutput(int count, char c) {
  if (count <= 0) return 1;
  WriteToOutput(std::string(static_cast<std::size_t>(count), c));
  return count;
}

void OutputTextFile(const std::string& fileName) {
  if (!OpenTextForOutput(fileName)) {
    ShowMessage(fileName + " not found", "", 10);
    return;
  }
  OutputDestination("TF-" + fileName);
}

void OutputDestination(const std::string& sourceName) {
  if (OutputFile.IsOpen()) platform::CloseText(OutputFile);
  if (CheckIO(IoReport::WaitForKey) != 0 || state::Unwinding()) return;
  SelectBoxCharacters(true);
  const std::string source = sourceName.rfind("TF-", 0) == 0 ? sourceName : "TF-" + std::string(TempOutputName);
  if (sourceName.rfind("TF-", 0) != 0) OutputName = TempOutputName;

  for (;;) {
    ui::DrawScreenFrame(ui::FrameMode::WithCursor);
    char answer = state::Unwinding() ? static_cast<char>(key::Escape)
                                     : AskChoice("Output this to the Screen, Printer, or Disk",
                                                 Choices::ScreenPrinterDisk, "Output");
    if (answer == key::Escape) return;
    if (!SourceReadable()) return;
    if (answer == 'S') {
      // A document can be shown from the Editor menu while the viewer is
      // up: the flag stays set for the outer viewer.
      const bool wasInViewer = state::InViewer;
      state::InViewer = true;
      ShowText(source);
      state::InViewer = wasInViewer;
      continue;
    }
    platform::TextFile target;
    std::string diskName;
    Destination kind = answer == 'P' ? Destination::Printer : Destination::Disk;
    int linesPerPage = 0;
    if (kind == Destination::Printer) {
      if (!OpenPrinterPort(target, "PRN")) continue;
      linesPerPage = NoPageBreaks ? 0 : state::Settings.PrinterLinesPerPage;
    } else if (!OpenDiskFile(target, diskName, "File name", "DISK OUTPUT")) {
      continue;
    }
    long copied = 0;
    int failure = 0;
    CopyEnd end = CopyOutput(target, kind, linesPerPage, copied, failure);
    if (end == CopyEnd::Complete && copied > 0 && kind == Destination::Printer &&
        !platform::WriteText(target, "\f")) {
      failure = platform::TakeIoResult();
      end = CopyEnd::Failed;
    }
    const bool complete = end == CopyEnd::Complete;
    // A printer command or a full disk may fail only now, when the last of
    // the output is handed over: success is claimed after the close.  A
    // copy that failed is dropped (an overwritten file keeps its old text);
    // one stopped with Esc is kept as far as it went.
    if (end == CopyEnd::Failed) {
      platform::SetIoResult(failure);
      platform::AbandonText(target);
    } else {
      platform::CloseText(target);
    }
    if (CheckIO(IoReport::WaitForKey) == 0 && complete && copied > 0 && kind == Destination::Disk) {
      state::PendingMessage = "Output is in file " + diskName;
    }
  }
}

}  // namespace ui
