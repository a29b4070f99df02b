/*
 * Supplies the steps on host paths from which the DOS-style file operations are built: comparing
 * names without case, opening plain files, following links and replacing a file durably. Failures
 * are turned into DOS codes through SetIoResult, and the caller sees only false, -1 or an empty
 * string. Replacing a file takes FollowLinks first, to find the real target, and then SwapIn,
 * which ends by flushing the target's directory with SyncDirectory.
 */
#include "platform/host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "platform/faults.h"
#include "platform/files.h"

namespace platform::host {

// Changes A to Z only, whatever the locale; bytes above 127 must match exactly.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameBlind(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool LessBlind(const std::string& a, const std::string& b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    char x = Lower(a[i]), y = Lower(b[i]);
    // Compared as unsigned, so that bytes above 127 sort after the ASCII letters even where char
    // is signed.
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

void SetOpenError(const std::string& path) {
  // Kept first, because the stat below may overwrite errno. For "data/x.txt" the result is 3 when
  // "data" is missing or is no directory, and 2 when only the file is missing; a bare name gives
  // 2.
  int e = errno;
  if (e == ENOENT) {
    std::size_t slash = path.find_last_of('/');
    if (slash != std::string::npos) {
      std::string dir = slash == 0 ? "/" : path.substr(0, slash);
      struct stat st;
      if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        SetIoResult(3);
        return;
      }
    }
  }
  SetIoResult(DosErrorFromErrno(e));
}

bool Fail(int code) {
  SetIoResult(code);
  return false;
}

int OpenRegular(const std::string& path, int flags, bool deviceAllowed) {
  int fd = ::open(path.c_str(), flags | O_NONBLOCK, 0666);
  if (fd < 0) {
    // A FIFO without a reader refuses a non-blocking open for writing.
    if (errno == ENXIO) errno = EACCES;
    SetOpenError(path);
    return -1;
  }
  struct stat st;
  // Checks the open descriptor rather than the path, so the file examined is the one that was
  // opened even if the name changes meanwhile.
  if (::fstat(fd, &st) != 0) {
    SetIoResultFromErrno();
    ::close(fd);
    return -1;
  }
  bool device = S_ISCHR(st.st_mode) && (deviceAllowed || path == "/dev/null");
  if (!S_ISREG(st.st_mode) && !device) {
    ::close(fd);
    Fail(5);
    return -1;
  }
  // O_NONBLOCK served only to keep the open from waiting; it is cleared so that later reads and
  // writes behave normally.
  int status = ::fcntl(fd, F_GETFL);
  if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) < 0) {
    SetIoResultFromErrno();
    ::close(fd);
    return -1;
  }
  return fd;
}

std::string DirectoryPart(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}
std::string NamePart(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A path that is no link, or does not exist, comes back unchanged. A relative link counts from the
// directory of the link: if "a/b" leads to "c", the next path is "a/c".
std::string FollowLinks(std::string path) {
  constexpr int MaxLinks = 40;  // as the system's own limit
  for (int hops = 0; hops < MaxLinks; ++hops) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char buffer[PATH_MAX];
    ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
    if (n < 0) {
      SetOpenError(path);
      return "";
    }
    // readlink adds no terminating zero, so the length has to come from n.
    std::string link(buffer, static_cast<std::size_t>(n));
    path = link[0] == '/' ? link : DirectoryPart(path) + link;
  }
  Fail(3);
  return "";
}

bool SyncDirectory(const std::string& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    SetIoResultFromErrno();
    return false;
  }
  int r = ::fsync(fd);
  int e = errno;
  ::close(fd);
  if (r != 0) return Fail(DosErrorFromErrno(e));
  return true;
}

bool SwapIn(const std::string& copy, const std::string& target, bool& swapped) {
  swapped = false;
  int fd = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    SetOpenError(copy);
    return false;
  }
  bool ok = true;
  struct stat old;
  // Without an existing target the copy keeps its own mode and owner. If the owner cannot be set,
  // the second fchown tries the group alone, -1 leaving the owner as it is.
  if (::stat(target.c_str(), &old) == 0) {
    // The owner first: a change of owner clears the set-id bits.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
      // Not ours to give away: the new file is ours, as a new file would be.
    }
    ok = ::fchmod(fd, old.st_mode & 07777) == 0;
  }
  // The data must be on disk before the rename; otherwise a power loss could leave the target's
  // name on a file with incomplete contents.
  if (ok) ok = ::fsync(fd) == 0;
  int e = errno;
  ::close(fd);
  if (!ok) return Fail(DosErrorFromErrno(e));
  if (int code = detail::SyncFault(copy)) return Fail(code);
  if (int code = detail::RenameFault(copy, target)) return Fail(code);
  if (::rename(copy.c_str(), target.c_str()) != 0) {
    SetOpenError(target);
    return false;
  }
  // Set before the directory is flushed: if that flush fails the function returns false, yet the
  // target is already replaced and the name `copy` is gone.
  swapped = true;
  if (!SyncDirectory(DirectoryPart(target))) return false;
  SetIoResult(0);
  return true;
}

}  // namespace platform::host
