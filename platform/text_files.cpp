// Text files, line by line; a Replace file goes into place at its close.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/charset.h"
#include "platform/cp437.h"
#include "platform/faults.h"
#include "platform/files.h"
#include "platform/host_files.h"
#include "platform/printer.h"

namespace platform {

using namespace host;

namespace {

// A file written goes to the system in blocks of 64 KiB (a listing of a
// whole file is written to TAV.TMP a line at a time); the buffer is the
// file's until it is closed.
void WriteInLargeBlocks(TextFile& file, std::FILE* f) {
  constexpr std::size_t Bytes = std::size_t{64} << 10;
  file.Buffer = std::malloc(Bytes);
  if (file.Buffer != nullptr) std::setvbuf(f, static_cast<char*>(file.Buffer), _IOFBF, Bytes);
}

void FreeBuffer(TextFile& file) {
  std::free(file.Buffer);
  file.Buffer = nullptr;
}

// Opens a new file beside `target` (a host path) for a Replace text file.
bool OpenReplacement(TextFile& file, const std::string& path) {
  std::string target = FollowLinks(path);
  if (target.empty()) return false;
  struct stat st;
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return Fail(5);
    if (!S_ISREG(st.st_mode)) return OpenText(file, path, TextMode::Rewrite);
    // The swap needs only the directory: a read-only file stays refused.
    if (::access(target.c_str(), W_OK) != 0) {
      SetOpenError(target);
      return false;
    }
  } else if (errno != ENOENT) {
    SetOpenError(target);
    return false;
  }
  // A hidden name of our own, so that a copy a crash left behind is never
  // taken for the file, and never one that is there already.
  static unsigned serial = 0;
  const std::string stem = DirectoryPart(target) + "." + NamePart(target) + "." + std::to_string(::getpid());
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string copy = stem + "-" + std::to_string(++serial) + ".$$$";
    int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      SetOpenError(copy);
      return false;
    }
    std::FILE* f = ::fdopen(fd, "wb");
    if (!f) {
      int e = errno;
      ::close(fd);
      ::unlink(copy.c_str());
      return Fail(DosErrorFromErrno(e));
    }
    WriteInLargeBlocks(file, f);
    file.Stream = f;
    file.Path = copy;
    file.Device = 0;
    file.Target = target;
    SetIoResult(0);
    return true;
  }
  return Fail(5);
}

// Opens the file or the printer device the name stands for.
bool OpenHostText(TextFile& file, std::string_view dosName, TextMode mode) {
  int device = PrinterDevice(dosName);
  if (device != 0) {
    if (mode == TextMode::Read) return Fail(5);
    return OpenPrinter(file, device);
  }
  std::string path = HostPath(dosName);
  if (path.empty()) return Fail(2);
  if (mode == TextMode::Replace) return OpenReplacement(file, path);
  const char* how = mode == TextMode::Read ? "rb" : mode == TextMode::Rewrite ? "wb" : "ab";
  if (mode == TextMode::Append && !Exists(path)) {
    errno = ENOENT;
    SetOpenError(path);
    return false;
  }
  int flags = O_CLOEXEC;
  switch (mode) {
    case TextMode::Read: flags |= O_RDONLY; break;
    case TextMode::Rewrite: flags |= O_WRONLY | O_CREAT | O_TRUNC; break;
    case TextMode::Append: flags |= O_WRONLY | O_CREAT | O_APPEND; break;
    case TextMode::Replace: break;  // opened above
  }
  int fd = OpenRegular(path, flags, true);
  if (fd < 0) return false;
  std::FILE* f = ::fdopen(fd, how);
  if (!f) {
    SetIoResultFromErrno();
    ::close(fd);
    return false;
  }
  if (mode != TextMode::Read) WriteInLargeBlocks(file, f);
  file.Stream = f;
  file.Path = path;
  file.Device = 0;
  SetIoResult(0);
  return true;
}

}  // namespace

bool OpenText(TextFile& file, std::string_view dosName, TextMode mode, TextFor use) {
  if (file.IsOpen()) CloseText(file);
  file.For = TextFor::Program;
  file.Utf8 = false;
  if (!OpenHostText(file, dosName, mode)) return false;
  if (file.Device != 0) use = TextFor::People;
  file.For = use;
  file.Utf8 = use == TextFor::People && mode != TextMode::Read && PeopleTextIsUtf8();
  return true;
}

bool ReadLine(TextFile& file, std::string& line) {
  line.clear();
  if (!file.IsOpen()) return Fail(103);
  auto* f = static_cast<std::FILE*>(file.Stream);
  int c = std::getc(f);
  if (c == EOF || c == 26) {
    if (c == 26) std::ungetc(c, f);
    if (std::ferror(f)) {
      SetIoResultFromErrno();
      return false;
    }
    SetIoResult(0);
    return false;
  }
  while (c != EOF && c != '\n') {
    if (c == 26) {
      std::ungetc(c, f);
      break;
    }
    // A line past the longest kept is read to its end, but not kept: a file
    // of one endless line must not take all the memory there is.
    if (line.size() < MaxTextLine) line += static_cast<char>(c);
    c = std::getc(f);
  }
  if (std::ferror(f)) {
    SetIoResultFromErrno();
    return false;
  }
  int injected = 0;
  std::size_t allowed = detail::ReadAllowance(file.Path, line.size() + 1, &injected);
  if (injected != 0) {
    line.resize(std::min(line.size(), allowed));
    return Fail(injected);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (file.For == TextFor::People) line = Cp437FromEitherForm(line);
  SetIoResult(0);
  return true;
}

bool AtEnd(TextFile& file) {
  if (!file.IsOpen()) {
    Fail(103);
    return true;
  }
  auto* f = static_cast<std::FILE*>(file.Stream);
  int c = std::getc(f);
  if (c == EOF) return true;
  std::ungetc(c, f);
  return c == 26;
}

bool WriteText(TextFile& file, std::string_view cp437) {
  if (!file.IsOpen()) return Fail(103);
  // Line ends, form feeds and the other control bytes stay as they are.
  const std::string utf8 = file.Utf8 ? Cp437ToUtf8(cp437, true) : std::string();
  const std::string_view text = file.Utf8 ? std::string_view(utf8) : cp437;
  if (file.Device != 0) return WritePrinter(file, text);
  auto* f = static_cast<std::FILE*>(file.Stream);
  int injected = 0;
  std::size_t allowed = detail::WriteAllowance(file.Path, text.size(), &injected);
  if (std::fwrite(text.data(), 1, allowed, f) != allowed) {
    SetIoResultFromErrno();
    if (PeekIoResult() == 0) SetIoResult(101);
    return false;
  }
  if (injected != 0) return Fail(injected);
  SetIoResult(0);
  return true;
}

bool WriteLine(TextFile& file, std::string_view text) {
  std::string s(text);
  s += file.Utf8 ? "\n" : "\r\n";
  return WriteText(file, s);
}

bool CloseText(TextFile& file) {
  if (!file.IsOpen()) return Fail(103);
  if (file.Device != 0) return ClosePrinter(file);
  auto* f = static_cast<std::FILE*>(file.Stream);
  file.Stream = nullptr;
  const std::string target = std::move(file.Target);
  file.Target.clear();
  bool bad = std::ferror(f) != 0;
  int saved = errno;
  const int closed = std::fclose(f);
  FreeBuffer(file);
  if (closed != 0 || bad) {
    errno = bad ? saved : errno;
    SetIoResultFromErrno();
    if (PeekIoResult() == 0) SetIoResult(101);
    if (!target.empty()) ::unlink(file.Path.c_str());
    return false;
  }
  if (int code = detail::CloseFault(file.Path)) {
    if (!target.empty()) ::unlink(file.Path.c_str());
    return Fail(code);
  }
  if (!target.empty()) {
    bool swapped = false;
    if (!SwapIn(file.Path, target, swapped)) {
      if (!swapped) ::unlink(file.Path.c_str());
      return false;
    }
  }
  SetIoResult(0);
  return true;
}

void AbandonText(TextFile& file) {
  if (!file.IsOpen()) return;
  int code = PeekIoResult();
  if (file.Device != 0) {
    ClosePrinter(file);
  } else {
    std::fclose(static_cast<std::FILE*>(file.Stream));
    FreeBuffer(file);
    file.Stream = nullptr;
    if (!file.Target.empty()) ::unlink(file.Path.c_str());
    file.Target.clear();
  }
  SetIoResult(code);
}

}  // namespace platform
