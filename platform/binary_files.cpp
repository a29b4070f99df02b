// Binary files: FileHandle, and erasing, renaming and replacing files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/faults.h"
#include "platform/files.h"
#include "platform/host_files.h"

namespace platform {

using namespace host;

// A handle already open is closed first, and the result of that close is not reported. When
// opening fails, the handle stays closed.
bool OpenFile(FileHandle& file, std::string_view dosName, OpenMode mode) {
  if (file.IsOpen()) CloseFile(file);
  std::string path = HostPath(dosName);
  if (path.empty()) return Fail(2);
  // Keeps the descriptor from being inherited by programs started with exec.
  int flags = O_CLOEXEC;
  switch (mode) {
    case OpenMode::Read: flags |= O_RDONLY; break;
    case OpenMode::ReadWrite: flags |= O_RDWR; break;
    // Create empties an existing file, and the handle can read back what it writes.
    case OpenMode::Create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
  }
  int fd = OpenRegular(path, flags);
  if (fd < 0) return false;
  file.Descriptor = fd;
  file.Path = path;
  SetIoResult(0);
  return true;
}

bool CloseFile(FileHandle& file) {
  if (!file.IsOpen()) return Fail(103);
  int r = ::close(file.Descriptor);
  // Cleared before the result is looked at, so a failed close is not tried again on a number the
  // system may already have given to another file.
  file.Descriptor = -1;
  if (r != 0) {
    SetIoResultFromErrno();
    return false;
  }
  // The fault check comes after the real close, so a simulated failure does not leak the
  // descriptor.
  if (int code = detail::CloseFault(file.Path)) return Fail(code);
  SetIoResult(0);
  return true;
}

bool SyncFile(FileHandle& file) {
  if (!file.IsOpen()) return Fail(103);
  // fdatasync waits for the contents and what is needed to read them back, such as a new size, but
  // not for the timestamps.
  if (::fdatasync(file.Descriptor) != 0) {
    SetIoResultFromErrno();
    return false;
  }
  if (int code = detail::SyncFault(file.Path)) return Fail(code);
  SetIoResult(0);
  return true;
}

// Syncing a file does not secure its name; after a create or rename the directory entry needs a
// sync of its own.
bool SyncDirectoryOf(std::string_view dosName) {
  const std::string dir = DirectoryPart(HostPath(dosName));
  if (!SyncDirectory(dir)) return false;
  if (int code = detail::SyncFault(dir.empty() ? "." : dir)) return Fail(code);
  SetIoResult(0);
  return true;
}

// A position past the end is accepted; a later write there leaves a gap that reads as zeros.
bool SeekFile(FileHandle& file, std::int64_t offset) {
  if (!file.IsOpen()) return Fail(103);
  if (offset < 0) return Fail(12);
  if (::lseek(file.Descriptor, static_cast<off_t>(offset), SEEK_SET) < 0) {
    SetIoResultFromErrno();
    return false;
  }
  SetIoResult(0);
  return true;
}

// Returns -1 on failure, since 0 is a valid position. Seeking by 0 from the current place moves
// nothing.
std::int64_t FilePosition(FileHandle& file) {
  if (!file.IsOpen()) {
    Fail(103);
    return -1;
  }
  off_t p = ::lseek(file.Descriptor, 0, SEEK_CUR);
  if (p < 0) {
    SetIoResultFromErrno();
    return -1;
  }
  SetIoResult(0);
  return p;
}

namespace {

// Stands in the offset argument for "use the file's own position". The functions that take an
// offset must therefore refuse negative ones, or -1 would be read as this mark.
constexpr std::int64_t AtPosition = -1;

// read or pread until count bytes or the end; the result as ReadSome's.
std::size_t ReadFrom(FileHandle& file, std::int64_t offset, void* buffer, std::size_t count) {
  if (!file.IsOpen()) {
    Fail(103);
    return 0;
  }
  auto* p = static_cast<char*>(buffer);
  int injected = 0;
  // The allowance can be lower than count, which lets a fault strike partway through a read.
  std::size_t allowed = detail::ReadAllowance(file.Path, count, &injected);
  std::size_t done = 0;
  while (done < allowed) {
    // The system may deliver less than asked, so the loop goes on from the bytes already done. The
    // variant with an offset leaves the file's position alone.
    ssize_t n = offset == AtPosition
                    ? ::read(file.Descriptor, p + done, allowed - done)
                    : ::pread(file.Descriptor, p + done, allowed - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (n < 0) {
      // A signal broke in before any byte arrived; the read is simply repeated.
      if (errno == EINTR) continue;
      SetIoResultFromErrno();
      return done;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  // The fault is reported when the allowed part was read in full. With 40 of 100 bytes allowed, a
  // file of 90 gives 40 bytes and the fault code, while a file of 30 gives 30 bytes and result 0.
  if (injected != 0 && done == allowed) {
    SetIoResult(injected);
    return done;
  }
  SetIoResult(0);
  return done;
}

// Tells an error, whose code is kept, from a file that ended too early, which becomes 100. The
// buffer may be partly filled in both cases.
bool ReadWhole(FileHandle& file, std::int64_t offset, void* buffer, std::size_t count) {
  std::size_t n = ReadFrom(file, offset, buffer, count);
  if (PeekIoResult() != 0) return false;
  if (n < count) return Fail(100);
  return true;
}

// All or failure, but not undone: bytes written before an error stay in the file.
bool WriteTo(FileHandle& file, std::int64_t offset, const void* buffer, std::size_t count) {
  if (!file.IsOpen()) return Fail(103);
  auto* p = static_cast<const char*>(buffer);
  int injected = 0;
  std::size_t allowed = detail::WriteAllowance(file.Path, count, &injected);
  std::size_t done = 0;
  while (done < allowed) {
    ssize_t n = offset == AtPosition
                    ? ::write(file.Descriptor, p + done, allowed - done)
                    : ::pwrite(file.Descriptor, p + done, allowed - done, static_cast<off_t>(offset) + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      SetIoResultFromErrno();
      return false;
    }
    // Without this a write that makes no progress would loop forever.
    if (n == 0) return Fail(101);
    done += static_cast<std::size_t>(n);
  }
  // The allowed part has already been written by now, so the fault leaves a partial write behind.
  if (injected != 0) return Fail(injected);
  SetIoResult(0);
  return true;
}

}  // namespace

bool ReadWholeFile(const std::string& name, std::string& bytes) {
  bytes.clear();
  FileHandle file;
  if (!OpenFile(file, name, OpenMode::Read)) return false;
  char chunk[65536];
  for (;;) {
    const std::size_t got = ReadSome(file, chunk, sizeof chunk);
    if (got == 0) break;
    bytes.append(chunk, got);
  }
  // Taken before CloseFile, which sets the result anew. The file is closed whether or not reading
  // went well.
  const bool readOk = PeekIoResult() == 0;
  const bool closed = CloseFile(file);
  return readOk && closed;
}

// Fewer bytes than asked is no error here; ReadFile below demands the full count.
std::size_t ReadSome(FileHandle& file, void* buffer, std::size_t count) {
  return ReadFrom(file, AtPosition, buffer, count);
}

bool ReadFile(FileHandle& file, void* buffer, std::size_t count) {
  return ReadWhole(file, AtPosition, buffer, count);
}

bool WriteFile(FileHandle& file, const void* buffer, std::size_t count) {
  return WriteTo(file, AtPosition, buffer, count);
}

std::size_t ReadSomeAt(FileHandle& file, std::int64_t offset, void* buffer, std::size_t count) {
  // A closed handle is passed on, so that ReadFrom reports it as 103 and not as a bad offset.
  if (file.IsOpen() && offset < 0) {
    Fail(12);
    return 0;
  }
  return ReadFrom(file, offset, buffer, count);
}

bool ReadFileAt(FileHandle& file, std::int64_t offset, void* buffer, std::size_t count) {
  if (file.IsOpen() && offset < 0) return Fail(12);
  return ReadWhole(file, offset, buffer, count);
}

bool WriteFileAt(FileHandle& file, std::int64_t offset, const void* buffer, std::size_t count) {
  if (file.IsOpen() && offset < 0) return Fail(12);
  return WriteTo(file, offset, buffer, count);
}

// Asks the system for the size without moving the position.
std::int64_t FileSize(FileHandle& file) {
  if (!file.IsOpen()) {
    Fail(103);
    return -1;
  }
  struct stat st;
  if (::fstat(file.Descriptor, &st) != 0) {
    SetIoResultFromErrno();
    return -1;
  }
  SetIoResult(0);
  return st.st_size;
}

// Can also lengthen the file, the new part reading as zeros. The position does not move, even when
// it ends up past the new end.
bool TruncateFile(FileHandle& file, std::int64_t size) {
  if (!file.IsOpen()) return Fail(103);
  if (size < 0) return Fail(12);
  if (::ftruncate(file.Descriptor, static_cast<off_t>(size)) != 0) {
    SetIoResultFromErrno();
    return false;
  }
  SetIoResult(0);
  return true;
}

bool EraseFile(std::string_view dosName) {
  std::string path = HostPath(dosName);
  if (path.empty()) return Fail(2);
  struct stat st;
  // lstat looks at the name itself, so a link to a directory is not taken for one, and the unlink
  // below removes the link, not its target.
  if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return Fail(5);
  if (::unlink(path.c_str()) != 0) {
    SetOpenError(path);
    return false;
  }
  SetIoResult(0);
  return true;
}

bool RenameFile(std::string_view from, std::string_view to) {
  std::string src = HostPath(from);
  std::string dst = HostPath(to);
  if (src.empty() || !Exists(src)) return Fail(2);
  if (dst.empty()) return Fail(3);
  if (int code = detail::RenameFault(src, dst)) return Fail(code);
  struct stat a, b;
  // rename would silently replace an existing target, so the name is checked first.
  if (::lstat(dst.c_str(), &b) == 0) {
    // Only a change of letter case of the same file may meet an existing name.
    if (::lstat(src.c_str(), &a) != 0 || a.st_ino != b.st_ino || a.st_dev != b.st_dev)
      return Fail(5);
    if (SameBlind(src, dst)) {
      // Renaming to another case of itself: make the name the one asked for.
      std::size_t slash = dst.find_last_of('/');
      // The last part of the name comes from the caller's own spelling, since the path from
      // HostPath may carry another case. For a target ending in \New.dat this is "New.dat", put
      // after the directory part of dst.
      std::string asked(to.substr(to.find_last_of("/\\") == std::string_view::npos
                                      ? 0 : to.find_last_of("/\\") + 1));
      dst = (slash == std::string::npos ? "" : dst.substr(0, slash + 1)) + asked;
    }
  }
  if (::rename(src.c_str(), dst.c_str()) != 0) {
    SetOpenError(dst);
    return false;
  }
  SetIoResult(0);
  return true;
}

// Unlike RenameFile, an existing target is meant to be replaced.
bool ReplaceFile(std::string_view from, std::string_view to) {
  std::string src = HostPath(from);
  std::string dst = HostPath(to);
  if (src.empty() || !Exists(src)) return Fail(2);
  if (dst.empty()) return Fail(3);
  dst = FollowLinks(dst);
  if (dst.empty()) return false;
  bool swapped = false;
  return SwapIn(src, dst, swapped);
}

// A file may really have mode 0, so a caller must look at the I/O result to tell that from a
// failure. The mask drops the file type: 0100644 becomes 0644.
unsigned FileMode(std::string_view dosName) {
  struct stat st;
  std::string p = HostPath(dosName);
  if (p.empty() || ::stat(p.c_str(), &st) != 0) {
    SetOpenError(p);
    return 0;
  }
  SetIoResult(0);
  return st.st_mode & 07777;
}

// Bits outside the permission range are ignored, and a link passes the change on to its target.
bool SetFileMode(std::string_view dosName, unsigned mode) {
  std::string p = HostPath(dosName);
  if (p.empty()) return Fail(2);
  if (::chmod(p.c_str(), mode & 07777) != 0) {
    SetOpenError(p);
    return false;
  }
  SetIoResult(0);
  return true;
}

}  // namespace platform
