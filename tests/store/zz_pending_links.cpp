// Minimal stand-ins for the platform, toolkit and settings functions the store
// calls, until their real implementations are on main.  Removed as soon as
// they are.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "shell/settings.h"
#include "ui/screen.h"

namespace shell {
SettingsBlock Settings = [] {
  SettingsBlock s;
  std::memset(&s, 0, sizeof s);
  s.CommentChar.assign(" ");
  return s;
}();
}  // namespace shell

namespace ui {
void ShowMessage(std::string, const std::string&, int) {}
}  // namespace ui

namespace platform {
namespace {
int Result = 0;
std::uint8_t Cells[VideoBytes];
int Column = 1, Line = 1;
std::uint8_t Attr = 7;
std::vector<ExitStep> Steps;
bool Fail(int e) {
  Result = DosErrorFromErrno(e);
  return false;
}
void LineFeed() {
  if (Line < ScreenLines) {
    ++Line;
    return;
  }
  std::memmove(Cells, Cells + 160, VideoBytes - 160);
  for (int i = VideoBytes - 160; i < VideoBytes; i += 2) Cells[i] = ' ';
}
}  // namespace

int TakeIoResult() {
  int r = Result;
  Result = 0;
  return r;
}
int PeekIoResult() { return Result; }
void SetIoResult(int code) { Result = code; }
int DosErrorFromErrno(int e) {
  switch (e) {
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EMFILE: return 4;
    case EACCES: case EROFS: case EPERM: case EISDIR: return 5;
    case EBADF: return 6;
    case ENOSPC: return 101;
    default: return 5;
  }
}
bool OpenFile(FileHandle& f, std::string_view name, OpenMode mode) {
  std::string p(name);
  int flags = mode == OpenMode::Read ? O_RDONLY : mode == OpenMode::ReadWrite ? O_RDWR : (O_RDWR | O_CREAT | O_TRUNC);
  int fd = ::open(p.c_str(), flags, 0644);
  if (fd < 0) return Fail(errno);
  f.Descriptor = fd;
  f.Path = p;
  return true;
}
bool CloseFile(FileHandle& f) {
  if (f.Descriptor < 0) {
    Result = 103;
    return false;
  }
  ::close(f.Descriptor);
  f.Descriptor = -1;
  return true;
}
bool SeekFile(FileHandle& f, std::int64_t off) {
  if (f.Descriptor < 0) { Result = 103; return false; }
  if (::lseek(f.Descriptor, off, SEEK_SET) < 0) return Fail(errno);
  return true;
}
bool ReadFile(FileHandle& f, void* buf, std::size_t n) {
  if (f.Descriptor < 0) { Result = 103; return false; }
  ssize_t r = ::read(f.Descriptor, buf, n);
  if (r < 0) return Fail(errno);
  if (static_cast<std::size_t>(r) != n) { Result = 100; return false; }
  return true;
}
std::size_t ReadSome(FileHandle& f, void* buf, std::size_t n) {
  ssize_t r = ::read(f.Descriptor, buf, n);
  return r < 0 ? 0 : static_cast<std::size_t>(r);
}
bool WriteFile(FileHandle& f, const void* buf, std::size_t n) {
  if (f.Descriptor < 0) { Result = 103; return false; }
  ssize_t r = ::write(f.Descriptor, buf, n);
  if (r < 0) return Fail(errno);
  if (static_cast<std::size_t>(r) != n) { Result = 101; return false; }
  return true;
}
std::int64_t FileSize(FileHandle& f) {
  struct stat st;
  if (::fstat(f.Descriptor, &st) != 0) { Fail(errno); return -1; }
  return st.st_size;
}
bool EraseFile(std::string_view name) {
  if (::unlink(std::string(name).c_str()) != 0) return Fail(errno);
  return true;
}

std::uint8_t* VideoMemory() { return Cells; }
void GotoXY(int c, int l) { Column = c; Line = l; }
void SetTextAttr(std::uint8_t a) { Attr = a; }
void WriteText(std::string_view text) {
  for (char ch : text) {
    if (ch == '\n') { LineFeed(); continue; }
    if (ch == '\r') { Column = 1; continue; }
    std::uint8_t* cell = Cells + VideoOffset(Line, Column);
    cell[0] = static_cast<std::uint8_t>(ch);
    cell[1] = Attr;
    if (++Column > ScreenColumns) { Column = 1; LineFeed(); }
  }
}

void ChainExitStep(ExitStep step) { Steps.push_back(step); }
void Halt(int code) {
  while (!Steps.empty()) {
    ExitStep s = Steps.back();
    Steps.pop_back();
    s();
  }
  std::fflush(nullptr);
  std::_Exit(code);
}
}  // namespace platform
