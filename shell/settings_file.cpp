// Loading the settings block from the program file and writing it back.
#include "shell/settings_file.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/runtime.h"
#include "ui/errors.h"
#include "ui/field.h"
#include "ui/screen.h"

namespace shell {

namespace {

// The block lies 73 bytes after this distance from the end of the shipped
// program; the search for the marker starts there.
constexpr std::int64_t SearchDistance = 1326;

// Reads byte by byte from the current position, counting consecutive 'Q's;
// true when five in a row were read (the file is then just after them).
// False at the end of the file, or on a read error (its result is left).
bool FindMarker(platform::FileHandle& file) {
  int run = 0;
  char buffer[512];
  for (;;) {
    std::size_t n = platform::ReadSome(file, buffer, sizeof buffer);
    if (n == 0 || platform::PeekIoResult() != 0) return false;
    for (std::size_t i = 0; i < n; ++i) {
      run = buffer[i] == 'Q' ? run + 1 : 0;
      if (run == 5) {
        // Step back to the byte after the marker.
        std::int64_t after = platform::FilePosition(file) - static_cast<std::int64_t>(n - i - 1);
        return platform::SeekFile(file, after);
      }
    }
  }
}

// Writes a copy of the program file with `block` at `position` beside
// `target` and puts the copy in its place (ReplaceFile keeps the target's
// mode).  Returns the DOS result (0 = done); the target is untouched on any
// failure.
int WriteProgramCopy(platform::FileHandle& original, std::int64_t position, const state::SettingsBlock& block,
                     const std::string& target) {
  std::int64_t size = platform::FileSize(original);
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (!platform::SeekFile(original, 0) || !platform::ReadFile(original, bytes.data(), bytes.size())) {
    return platform::TakeIoResult();
  }
  // A marker close to the end makes the file longer, as writing there would.
  if (bytes.size() < static_cast<std::size_t>(position) + sizeof block) {
    bytes.resize(static_cast<std::size_t>(position) + sizeof block, 0);
  }
  std::memcpy(bytes.data() + position, &block, sizeof block);

  const std::string copy = target + ".$$$";
  platform::FileHandle out;
  if (!platform::OpenFile(out, copy, platform::OpenMode::Create)) return platform::TakeIoResult();
  bool written = platform::WriteFile(out, bytes.data(), bytes.size());
  int code = platform::TakeIoResult();
  bool closed = platform::CloseFile(out);
  if (code == 0) code = platform::TakeIoResult();
  // ReplaceFile gives the copy the target's mode.
  if (written && closed && code == 0 && !platform::ReplaceFile(copy, target)) code = platform::TakeIoResult();
  if (code != 0 || !written || !closed) {
    platform::EraseFile(copy);
    platform::TakeIoResult();
    return code != 0 ? code : 101;
  }
  return 0;
}

// Opens a program file and finds the block in it: 0 with the file just
// after the marker; otherwise the file is closed and the DOS result returned
// (100, read past the end, when it holds no marker).
int OpenAtBlock(platform::FileHandle& file, const std::string& programFile) {
  if (!platform::OpenFile(file, programFile, platform::OpenMode::Read)) return platform::TakeIoResult();
  std::int64_t size = platform::FileSize(file);
  if (size >= SearchDistance && platform::SeekFile(file, size - SearchDistance) && FindMarker(file)) return 0;
  int code = platform::TakeIoResult();
  platform::CloseFile(file);
  platform::TakeIoResult();
  return code != 0 ? code : 100;
}

}  // namespace

bool LoadSettings() { return LoadSettingsFrom(platform::ProgramFile()); }

bool LoadSettingsFrom(const std::string& programFile) {
  state::SettingsBlock block;
  if (!ReadSettingsBlock(programFile, block)) return false;
  state::Settings = block;
  return true;
}

bool ReadSettingsBlock(const std::string& programFile, state::SettingsBlock& block) {
  platform::FileHandle file;
  if (OpenAtBlock(file, programFile) != 0) return false;
  bool read = platform::ReadFile(file, &block, sizeof block);
  platform::CloseFile(file);
  platform::TakeIoResult();
  return read;
}

int WriteProgramWithSettings(const std::string& program, const state::SettingsBlock& block,
                             const std::string& target) {
  platform::FileHandle file;
  if (int code = OpenAtBlock(file, program)) return code;
  std::int64_t position = platform::FilePosition(file);
  int code = position < 0 ? platform::TakeIoResult() : WriteProgramCopy(file, position, block, target);
  platform::CloseFile(file);
  platform::TakeIoResult();
  return code;
}

void SaveSettings() {
  ui::ShowMessage("saving settings before exiting", "", 0);

  platform::FileHandle file;
  std::string name;
  for (;;) {
    name = state::ProgramDirectoryFile("TAV.EXE");
    // Read only: the running program cannot be opened for writing; the new
    // block goes into a copy that replaces it.
    if (platform::OpenFile(file, name, platform::OpenMode::Read)) break;
    platform::TakeIoResult();
    ui::ShowMessage("Cannot locate " + name, "", 100);
    std::string path;
    ui::PromptLine(path, "Enter Path (<Esc> to exit)", 29, ui::NameChars(), "", "TAV Path");
    path = ui::Trim(path);
    if (path.empty()) return;
    state::Settings.ProgramPath = platform::WithSeparator(path);
  }

  std::int64_t size = platform::FileSize(file);
  if (size < SearchDistance || !platform::SeekFile(file, size - SearchDistance)) {
    platform::TakeIoResult();
    platform::CloseFile(file);
    ui::ShowMessage("ERROR writing TAV.EXE - make a new copy", "ZEKO", 10);
    return;
  }
  if (!FindMarker(file)) {
    if (int code = platform::TakeIoResult()) {
      // A read error is no missing marker: nothing is written, and the user
      // is told why.
      platform::CloseFile(file);
      platform::TakeIoResult();
      ui::ShowMessage("Settings not saved, " + ui::ErrorText(code), "ZEKO", 10);
      return;
    }
    platform::CloseFile(file);
    ui::ShowMessage("eof! of .EXE need new SEEK, zeko!", "Z", 10);
    platform::Halt(0);
  }
  std::int64_t position = platform::FilePosition(file);
  int code = position < 0 ? platform::TakeIoResult() : WriteProgramCopy(file, position, state::Settings, file.Path);
  platform::CloseFile(file);
  platform::TakeIoResult();
  if (code != 0) {
    // Not silently: the user would lose every change made in this run.
    ui::ShowMessage("Settings not saved, " + ui::ErrorText(code), "ZEKO", 10);
  }
  ui::ShowCursor();
}

}  // namespace shell
