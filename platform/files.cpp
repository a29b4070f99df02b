// Files, directories and DOS names over the host file system.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/faults.h"
#include "platform/printer.h"

namespace platform {

namespace {

// Gives DOS-style file access over the host's system calls. HostPath turns DOS names into host
// paths, and the operations leave DOS codes in this one shared result, so a caller must take the
// code before another operation writes over it. Binary files work on descriptors, text files on
// stdio streams or the printer, and the fault hooks are asked where a disk could fail. Replacing a
// file ends in SwapIn, which flushes a finished copy, renames it over the target and then flushes
// the directory.
int IoResultValue = 0;

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameBlind(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

// Exact bytes decide between names that differ in case alone, so FindBlind's choice does not
// depend on the order readdir gives: README comes before ReadMe because 'E' is below 'e'.
bool LessBlind(const std::string& a, const std::string& b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    char x = Lower(a[i]), y = Lower(b[i]);
    if (x != y) return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  }
  if (a.size() != b.size()) return a.size() < b.size();
  return a < b;
}

// lstat looks at the entry itself, so a link that leads nowhere still counts as existing here,
// while FileExists follows it and says no.
bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The entry of directory `dir` whose name equals `name` case-blind (the
// first in name order when several do), or "".
std::string FindBlind(const std::string& dir, std::string_view name) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return "";
  std::string best;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if (SameBlind(n, name) && (best.empty() || LessBlind(n, best))) best = n;
  }
  ::closedir(d);
  return best;
}

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// NAME.EXE or NAME.COM: the program `name` beside it.
std::string ProgramStem(std::string_view name) {
  // One character of stem and four of extension are the least, so a bare .EXE gives no stem.
  if (name.size() < 5) return "";
  std::string_view ext = name.substr(name.size() - 4);
  if (!SameBlind(ext, ".exe") && !SameBlind(ext, ".com")) return "";
  std::string stem(name.substr(0, name.size() - 4));
  for (char& c : stem) c = Lower(c);
  return stem;
}

void SetErrorFromErrno() { IoResultValue = DosErrorFromErrno(errno); }

// ENOENT means "path not found" when the directory part is missing too.
void SetOpenError(const std::string& path) {
  // Kept first, because the stat below can change errno.
  int e = errno;
  if (e == ENOENT) {
    std::size_t slash = path.find_last_of('/');
    if (slash != std::string::npos) {
      std::string dir = slash == 0 ? "/" : path.substr(0, slash);
      struct stat st;
      if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        IoResultValue = 3;
        return;
      }
    }
  }
  IoResultValue = DosErrorFromErrno(e);
}

// Returns false so that a caller can set the code and leave in one statement.
bool Fail(int code) {
  IoResultValue = code;
  return false;
}

// Opens a host path that must be a plain file (or the null device): a
// directory, a FIFO, a socket or another device is refused with 5 (access
// denied) without waiting on it, since a FIFO's open and reads block until
// something is written to it.  A text file (deviceAllowed) may be a
// character device, as a DOS text may be a device name.  The descriptor, or
// -1 with the result set.
int OpenRegular(const std::string& path, int flags, bool deviceAllowed = false) {
  int fd = ::open(path.c_str(), flags | O_NONBLOCK, 0666);
  if (fd < 0) {
    // A FIFO without a reader refuses a non-blocking open for writing.
    if (errno == ENXIO) errno = EACCES;
    // The changed error comes out as 5, the same answer the type check below gives; ENXIO itself
    // would have become 162.
    SetOpenError(path);
    return -1;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    SetErrorFromErrno();
    ::close(fd);
    return -1;
  }
  bool device = S_ISCHR(st.st_mode) && (deviceAllowed || path == "/dev/null");
  if (!S_ISREG(st.st_mode) && !device) {
    ::close(fd);
    Fail(5);
    return -1;
  }
  // Non-blocking mode was needed for the open alone. It is taken off again so that later reads and
  // writes of a device wait for it instead of failing.
  int status = ::fcntl(fd, F_GETFL);
  if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) < 0) {
    SetErrorFromErrno();
    ::close(fd);
    return -1;
  }
  return fd;
}

// The directory part of a host path ("" for a bare name) and the name.
std::string DirectoryPart(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  // The slash stays on, so a name can be put straight behind the part: /a/b.dat splits into /a/
  // and b.dat.
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}
std::string NamePart(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file a host path leads to, its symbolic links followed (a link that
// leads to nothing yet gives the name it leads to); "" with result 3 when
// the links go round.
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
    // readlink writes no terminating zero, so the length has to come from n.
    std::string link(buffer, static_cast<std::size_t>(n));
    // A relative link starts from the directory that holds it: a link /d/x holding ../y leads to
    // /d/../y.
    path = link[0] == '/' ? link : DirectoryPart(path) + link;
  }
  Fail(3);
  return "";
}

// Flushes a directory's entries to stable storage.
bool SyncDirectory(const std::string& dir) {
  // A new or changed name lives in the directory, not in the file, so flushing the file alone does
  // not make a rename last through a crash.
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    SetErrorFromErrno();
    return false;
  }
  int r = ::fsync(fd);
  int e = errno;
  ::close(fd);
  if (r != 0) return Fail(DosErrorFromErrno(e));
  return true;
}

// Puts the finished file `copy` in the place of `target` (host paths, the
// target's links already followed): the copy takes the target's mode, owner
// and group (the last two where the system lets us), reaches stable storage,
// is renamed over the target, and the directory is flushed.  Sets the
// result; `swapped` tells whether the copy has gone into place.
bool SwapIn(const std::string& copy, const std::string& target, bool& swapped) {
  // Callers look at this after a false return: while it is false the copy still exists under its
  // own name and can be removed, and once it is true that name is gone.
  swapped = false;
  int fd = ::open(copy.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    SetOpenError(copy);
    return false;
  }
  bool ok = true;
  struct stat old;
  // With no target yet, the copy keeps the mode and owner it was created with.
  if (::stat(target.c_str(), &old) == 0) {
    // The owner first: a change of owner clears the set-id bits.
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
      // Not ours to give away: the new file is ours, as a new file would be.
    }
    ok = ::fchmod(fd, old.st_mode & 07777) == 0;
  }
  // The contents must be on the disk before the target's name leads to them; in the other order a
  // crash could leave an empty or partial file under that name.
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
  swapped = true;
  // A failure from here on returns false although the new file is already in place.
  if (!SyncDirectory(DirectoryPart(target))) return false;
  IoResultValue = 0;
  return true;
}

// Opens a new file beside `target` (a host path) for a Replace text file.
bool OpenReplacement(TextFile& file, const std::string& path) {
  // Links are followed first, so that the later rename replaces the file and leaves the link
  // standing. The copy is made in the target's own directory because a rename cannot cross file
  // systems.
  std::string target = FollowLinks(path);
  if (target.empty()) return false;
  struct stat st;
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return Fail(5);
    // Something that is not a plain file cannot be swapped, so it is opened directly. Rewrite mode
    // does not lead back here, and OpenRegular still refuses what is neither a file nor a
    // character device.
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
    // O_EXCL makes the open fail on a name already taken, even by a link, and the loop goes on to
    // the next serial number. After 100 taken names the result is 5.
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
    file.Stream = f;
    file.Path = copy;
    file.Device = 0;
    // A filled Target is what tells CloseText to swap the copy in and AbandonText to delete it.
    file.Target = target;
    IoResultValue = 0;
    return true;
  }
  return Fail(5);
}

}  // namespace

// Reading clears the code, so a second call gives 0; PeekIoResult leaves it in place.
int TakeIoResult() {
  int r = IoResultValue;
  IoResultValue = 0;
  return r;
}
int PeekIoResult() { return IoResultValue; }
void SetIoResult(int code) { IoResultValue = code; }
void SetIoResultFromErrno() { SetErrorFromErrno(); }

// Several host errors share one DOS code, and an error not listed comes out as 162 just as EIO
// does, so callers cannot tell those two apart.
int DosErrorFromErrno(int error) {
  switch (error) {
    case 0: return 0;
    case ENOENT: return 2;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return 3;
    case EMFILE: case ENFILE: return 4;
    case EACCES: case EPERM: case EROFS: case EISDIR: case EEXIST: case ENOTEMPTY:
    case ETXTBSY: case EBUSY: return 5;
    case EBADF: return 6;
    case ENOMEM: return 8;
    case EINVAL: return 12;
    case EXDEV: return 17;
    case ENOSPC: case EDQUOT: case EFBIG: return 101;
    case EIO: return 162;
    default: return 162;  // hardware failure: nothing better to say
  }
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string WithSeparator(std::string path) {
  // An empty path stays empty, since a lone separator would turn the current directory into the
  // root.
  if (!path.empty() && !IsSeparator(path.back())) path += PathSeparator;
  return path;
}

// An exact match is taken as it stands before the slower case-blind walk. With /data/RECIPE.DAT on
// the disk, C:\Data\Recipe.dat becomes /Data/Recipe.dat, the walk finds data and then RECIPE.DAT,
// and the result is /data/RECIPE.DAT. A name such as C:X.DAT has no slash after the drive and so
// stays relative to the current directory.
std::string HostPath(std::string_view dosName) {
  std::string name(dosName);
  for (char& c : name)
    if (c == '\\') c = '/';
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
    name.erase(0, 2);
  if (name.empty()) return name;
  if (SameBlind(name, "nul")) return "/dev/null";
  if (Exists(name)) return name;

  // Walk the parts, finding each existing one case-blind.
  std::string result = name[0] == '/' ? "/" : "";
  std::size_t pos = name[0] == '/' ? 1 : 0;
  bool walking = true;
  while (pos <= name.size()) {
    std::size_t slash = name.find('/', pos);
    bool last = slash == std::string::npos;
    std::string part = name.substr(pos, last ? std::string::npos : slash - pos);
    pos = last ? name.size() + 1 : slash + 1;
    // Doubled and trailing slashes give empty parts, which add nothing to the path.
    if (part.empty()) continue;
    std::string found;
    if (walking) {
      std::string exact = Join(result, part);
      if (part == "." || part == ".." || Exists(exact)) {
        found = part;
      } else {
        found = FindBlind(result, part);
        // The last part alone may fall back to a program without its DOS extension, so EDIT.EXE
        // can lead to edit.
        if (found.empty() && last) {
          std::string stem = ProgramStem(part);
          if (!stem.empty()) {
            found = Exists(Join(result, stem)) ? stem : FindBlind(result, stem);
          }
        }
      }
      // Below a part that was not found there is nothing to search, so the rest is kept as asked.
      // That lets a new file be created under the name given, inside a directory found case-blind.
      if (found.empty()) walking = false;
    }
    result = Join(result, found.empty() ? part : found);
    if (!last && !result.empty() && result.back() != '/') result += '/';
  }
  if (!name.empty() && name.back() == '/' && !result.empty() && result.back() != '/') result += '/';
  return result;
}

bool FileExists(std::string_view dosName) {
  struct stat st;
  std::string p = HostPath(dosName);
  return !p.empty() && ::stat(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool EntryExists(std::string_view dosName) {
  std::string p = HostPath(dosName);
  return !p.empty() && Exists(p);
}

bool DirectoryExists(std::string_view dosName) {
  struct stat st;
  std::string p = HostPath(dosName);
  return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool OpenFile(FileHandle& file, std::string_view dosName, OpenMode mode) {
  // A handle still in use is closed first, so that its descriptor is not lost when the new one is
  // stored.
  if (file.IsOpen()) CloseFile(file);
  std::string path = HostPath(dosName);
  if (path.empty()) return Fail(2);
  int flags = O_CLOEXEC;
  switch (mode) {
    case OpenMode::Read: flags |= O_RDONLY; break;
    case OpenMode::ReadWrite: flags |= O_RDWR; break;
    case OpenMode::Create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
  }
  int fd = OpenRegular(path, flags);
  if (fd < 0) return false;
  file.Descriptor = fd;
  file.Path = path;
  IoResultValue = 0;
  return true;
}

bool CloseFile(FileHandle& file) {
  if (!file.IsOpen()) return Fail(103);
  int r = ::close(file.Descriptor);
  // The descriptor is given up whatever close answered: its number may already belong to another
  // file, and a second close could hit that one.
  file.Descriptor = -1;
  if (r != 0) {
    SetErrorFromErrno();
    return false;
  }
  if (int code = detail::CloseFault(file.Path)) return Fail(code);
  IoResultValue = 0;
  return true;
}

bool SyncFile(FileHandle& file) {
  if (!file.IsOpen()) return Fail(103);
  // fdatasync covers the contents and the size needed to read them back. The entry of a newly
  // created file needs SyncDirectoryOf as well.
  if (::fdatasync(file.Descriptor) != 0) {
    SetErrorFromErrno();
    return false;
  }
  if (int code = detail::SyncFault(file.Path)) return Fail(code);
  IoResultValue = 0;
  return true;
}

bool SyncDirectoryOf(std::string_view dosName) {
  const std::string dir = DirectoryPart(HostPath(dosName));
  if (!SyncDirectory(dir)) return false;
  if (int code = detail::SyncFault(dir.empty() ? "." : dir)) return Fail(code);
  IoResultValue = 0;
  return true;
}

bool SeekFile(FileHandle& file, std::int64_t offset) {
  if (!file.IsOpen()) return Fail(103);
  if (offset < 0) return Fail(12);
  if (::lseek(file.Descriptor, static_cast<off_t>(offset), SEEK_SET) < 0) {
    SetErrorFromErrno();
    return false;
  }
  IoResultValue = 0;
  return true;
}

std::int64_t FilePosition(FileHandle& file) {
  if (!file.IsOpen()) {
    Fail(103);
    return -1;
  }
  off_t p = ::lseek(file.Descriptor, 0, SEEK_CUR);
  if (p < 0) {
    SetErrorFromErrno();
    return -1;
  }
  IoResultValue = 0;
  return p;
}

std::size_t ReadSome(FileHandle& file, void* buffer, std::size_t count) {
  if (!file.IsOpen()) {
    Fail(103);
    return 0;
  }
  auto* p = static_cast<char*>(buffer);
  int injected = 0;
  std::size_t allowed = detail::ReadAllowance(file.Path, count, &injected);
  std::size_t done = 0;
  // A read may return less than was asked, so it is repeated until the count is met or the file
  // ends. Reaching the end is no error here: the count is short and the result 0.
  while (done < allowed) {
    ssize_t n = ::read(file.Descriptor, p + done, allowed - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      SetErrorFromErrno();
      return done;
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  // The injected failure counts just when the file supplied all the bytes allowed; a file that
  // ends sooner ends in the ordinary way.
  if (injected != 0 && done == allowed) {
    IoResultValue = injected;
    return done;
  }
  IoResultValue = 0;
  return done;
}

bool ReadFile(FileHandle& file, void* buffer, std::size_t count) {
  std::size_t n = ReadSome(file, buffer, count);
  if (IoResultValue != 0) return false;
  // A short count, which ReadSome lets pass, is failure 100 here; the bytes that were read are in
  // the buffer all the same.
  if (n < count) return Fail(100);
  return true;
}

bool WriteFile(FileHandle& file, const void* buffer, std::size_t count) {
  if (!file.IsOpen()) return Fail(103);
  auto* p = static_cast<const char*>(buffer);
  int injected = 0;
  std::size_t allowed = detail::WriteAllowance(file.Path, count, &injected);
  std::size_t done = 0;
  while (done < allowed) {
    ssize_t n = ::write(file.Descriptor, p + done, allowed - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      SetErrorFromErrno();
      return false;
    }
    // A write that takes nothing is treated as a full disk, since repeating it might go on
    // forever.
    if (n == 0) return Fail(101);
    done += static_cast<std::size_t>(n);
  }
  // The part that still fitted has been written by now, as happens when a real disk fills up.
  if (injected != 0) return Fail(injected);
  IoResultValue = 0;
  return true;
}

std::int64_t FileSize(FileHandle& file) {
  if (!file.IsOpen()) {
    Fail(103);
    return -1;
  }
  struct stat st;
  if (::fstat(file.Descriptor, &st) != 0) {
    SetErrorFromErrno();
    return -1;
  }
  IoResultValue = 0;
  return st.st_size;
}

bool TruncateFile(FileHandle& file, std::int64_t size) {
  if (!file.IsOpen()) return Fail(103);
  if (size < 0) return Fail(12);
  // The file position stays where it was, so after shrinking a file a caller has to seek before
  // writing at the new end. A size beyond the end extends the file with zeros.
  if (::ftruncate(file.Descriptor, static_cast<off_t>(size)) != 0) {
    SetErrorFromErrno();
    return false;
  }
  IoResultValue = 0;
  return true;
}

bool EraseFile(std::string_view dosName) {
  std::string path = HostPath(dosName);
  if (path.empty()) return Fail(2);
  struct stat st;
  // The entry itself is examined, so a link to a directory is erased as a link and not refused.
  if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return Fail(5);
  if (::unlink(path.c_str()) != 0) {
    SetOpenError(path);
    return false;
  }
  IoResultValue = 0;
  return true;
}

bool RenameFile(std::string_view from, std::string_view to) {
  std::string src = HostPath(from);
  std::string dst = HostPath(to);
  if (src.empty() || !Exists(src)) return Fail(2);
  if (dst.empty()) return Fail(3);
  if (int code = detail::RenameFault(src, dst)) return Fail(code);
  struct stat a, b;
  // The host's rename would silently replace an existing file, so a name already taken by another
  // file is refused with 5 beforehand.
  if (::lstat(dst.c_str(), &b) == 0) {
    // Only a change of letter case of the same file may meet an existing name.
    if (::lstat(src.c_str(), &a) != 0 || a.st_ino != b.st_ino || a.st_dev != b.st_dev)
      return Fail(5);
    // HostPath has turned the new name into the spelling on the disk, so renaming data.txt to
    // DATA.TXT arrives here with data.txt on both sides. The spelling asked for is taken from `to`
    // again, or the rename would change nothing.
    if (SameBlind(src, dst)) {
      // Renaming to another case of itself: make the name the one asked for.
      std::size_t slash = dst.find_last_of('/');
      std::string asked(to.substr(to.find_last_of("/\\") == std::string_view::npos
                                      ? 0 : to.find_last_of("/\\") + 1));
      dst = (slash == std::string::npos ? "" : dst.substr(0, slash + 1)) + asked;
    }
  }
  if (::rename(src.c_str(), dst.c_str()) != 0) {
    SetOpenError(dst);
    return false;
  }
  IoResultValue = 0;
  return true;
}

bool ReplaceFile(std::string_view from, std::string_view to) {
  std::string src = HostPath(from);
  std::string dst = HostPath(to);
  if (src.empty() || !Exists(src)) return Fail(2);
  if (dst.empty()) return Fail(3);
  dst = FollowLinks(dst);
  if (dst.empty()) return false;
  bool swapped = false;
  // The value of swapped is not passed on: after a false return the source may already have gone
  // into place, when it was the directory flush that failed.
  return SwapIn(src, dst, swapped);
}

unsigned FileMode(std::string_view dosName) {
  struct stat st;
  std::string p = HostPath(dosName);
  if (p.empty() || ::stat(p.c_str(), &st) != 0) {
    SetOpenError(p);
    return 0;
  }
  IoResultValue = 0;
  return st.st_mode & 07777;
}

bool SetFileMode(std::string_view dosName, unsigned mode) {
  std::string p = HostPath(dosName);
  if (p.empty()) return Fail(2);
  if (::chmod(p.c_str(), mode & 07777) != 0) {
    SetOpenError(p);
    return false;
  }
  IoResultValue = 0;
  return true;
}

// Text files.

bool OpenText(TextFile& file, std::string_view dosName, TextMode mode) {
  if (file.IsOpen()) CloseText(file);
  // Printer names are tested before HostPath, so that they are not looked up as files.
  int device = PrinterDevice(dosName);
  if (device != 0) {
    if (mode == TextMode::Read) return Fail(5);
    return OpenPrinter(file, device);
  }
  std::string path = HostPath(dosName);
  if (path.empty()) return Fail(2);
  if (mode == TextMode::Replace) return OpenReplacement(file, path);
  const char* how = mode == TextMode::Read ? "rb" : mode == TextMode::Rewrite ? "wb" : "ab";
  // O_CREAT below would make the missing file, but appending to one is an error here. errno is set
  // by hand so that SetOpenError can choose between 2 and 3.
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
  // From here the stream owns the descriptor and fclose closes both; after a failed fdopen it has
  // to be closed by hand.
  std::FILE* f = ::fdopen(fd, how);
  if (!f) {
    SetErrorFromErrno();
    ::close(fd);
    return false;
  }
  file.Stream = f;
  file.Path = path;
  file.Device = 0;
  IoResultValue = 0;
  return true;
}

bool ReadLine(TextFile& file, std::string& line) {
  line.clear();
  if (!file.IsOpen()) return Fail(103);
  auto* f = static_cast<std::FILE*>(file.Stream);
  int c = std::getc(f);
  // Byte 26, Ctrl-Z, ends a DOS text. It is put back so that the next call meets it again. False
  // with result 0 means the end of the text, false with another code a failure.
  if (c == EOF || c == 26) {
    if (c == 26) std::ungetc(c, f);
    if (std::ferror(f)) {
      SetErrorFromErrno();
      return false;
    }
    IoResultValue = 0;
    return false;
  }
  while (c != EOF && c != '\n') {
    // A Ctrl-Z inside a line ends that line; what came before it is returned, and the next call
    // reports the end.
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
    SetErrorFromErrno();
    return false;
  }
  int injected = 0;
  // The budget is charged a line at a time, the one standing for the line feed and a carriage
  // return still included. With 10 bytes left, HELLO and its line end take 7, and the next line
  // gets at most 3 characters before it fails.
  std::size_t allowed = detail::ReadAllowance(file.Path, line.size() + 1, &injected);
  if (injected != 0) {
    line.resize(std::min(line.size(), allowed));
    return Fail(injected);
  }
  // Lines ended by a carriage return and line feed and lines ended by a line feed alone read the
  // same.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  IoResultValue = 0;
  return true;
}

bool AtEnd(TextFile& file) {
  if (!file.IsOpen()) {
    // A file that is not open counts as ended, so a loop that reads until AtEnd stops.
    Fail(103);
    return true;
  }
  auto* f = static_cast<std::FILE*>(file.Stream);
  int c = std::getc(f);
  if (c == EOF) return true;
  std::ungetc(c, f);
  return c == 26;
}

bool WriteText(TextFile& file, std::string_view text) {
  if (!file.IsOpen()) return Fail(103);
  if (file.Device != 0) return WritePrinter(file, text);
  auto* f = static_cast<std::FILE*>(file.Stream);
  int injected = 0;
  std::size_t allowed = detail::WriteAllowance(file.Path, text.size(), &injected);
  // The text may stay in the stream's buffer, so a full disk can show up as late as the fclose in
  // CloseText.
  if (std::fwrite(text.data(), 1, allowed, f) != allowed) {
    SetErrorFromErrno();
    // Keeps a short write that left errno at 0 from passing as success.
    if (IoResultValue == 0) IoResultValue = 101;
    return false;
  }
  if (injected != 0) return Fail(injected);
  IoResultValue = 0;
  return true;
}

bool WriteLine(TextFile& file, std::string_view text) {
  std::string s(text);
  // Text and line end go out in one WriteText call, so one result covers both.
  s += "\r\n";
  return WriteText(file, s);
}

bool CloseText(TextFile& file) {
  if (!file.IsOpen()) return Fail(103);
  if (file.Device != 0) return ClosePrinter(file);
  auto* f = static_cast<std::FILE*>(file.Stream);
  // The stream and the target leave the record before anything can fail, so no return below leaves
  // a pointer to a closed stream behind.
  file.Stream = nullptr;
  const std::string target = std::move(file.Target);
  file.Target.clear();
  // An earlier failed write is remembered by the stream, and fclose need not report it again.
  // Without this test an incomplete copy could be swapped over a good file.
  bool bad = std::ferror(f) != 0;
  int saved = errno;
  if (std::fclose(f) != 0 || bad) {
    errno = bad ? saved : errno;
    SetErrorFromErrno();
    if (IoResultValue == 0) IoResultValue = 101;
    if (!target.empty()) ::unlink(file.Path.c_str());
    return false;
  }
  if (int code = detail::CloseFault(file.Path)) {
    if (!target.empty()) ::unlink(file.Path.c_str());
    return Fail(code);
  }
  // The swap comes after the close has succeeded, when all buffered text has been handed to the
  // system. A failure before this point deletes the copy and leaves the old file as it was.
  if (!target.empty()) {
    bool swapped = false;
    if (!SwapIn(file.Path, target, swapped)) {
      if (!swapped) ::unlink(file.Path.c_str());
      return false;
    }
  }
  IoResultValue = 0;
  return true;
}

void AbandonText(TextFile& file) {
  if (!file.IsOpen()) return;
  // Closing can set a code of its own, so the one found on entry is kept and put back for the
  // caller to read.
  int code = IoResultValue;
  if (file.Device != 0) {
    ClosePrinter(file);
  } else {
    std::fclose(static_cast<std::FILE*>(file.Stream));
    file.Stream = nullptr;
    // A Replace file loses its copy and the target stays untouched; in the other modes what has
    // been written remains.
    if (!file.Target.empty()) ::unlink(file.Path.c_str());
    file.Target.clear();
  }
  IoResultValue = code;
}

// Directories.

bool ChangeDir(std::string_view dosName) {
  std::string p = HostPath(dosName);
  if (p.empty()) return Fail(3);
  if (::chdir(p.c_str()) != 0) {
    // A missing directory is 3, path not found, where the general table would give 2, file not
    // found.
    IoResultValue = errno == ENOENT ? 3 : DosErrorFromErrno(errno);
    return false;
  }
  IoResultValue = 0;
  return true;
}

std::string CurrentDir() {
  char buffer[PATH_MAX];
  if (!::getcwd(buffer, sizeof buffer)) {
    SetErrorFromErrno();
    return "";
  }
  return buffer;
}

bool MakeDir(std::string_view dosName) {
  std::string p = HostPath(dosName);
  if (p.empty()) return Fail(3);
  if (::mkdir(p.c_str(), 0777) != 0) {
    IoResultValue = errno == ENOENT ? 3 : DosErrorFromErrno(errno);
    return false;
  }
  IoResultValue = 0;
  return true;
}

bool RemoveDir(std::string_view dosName) {
  std::string p = HostPath(dosName);
  if (p.empty()) return Fail(3);
  char here[PATH_MAX], there[PATH_MAX];
  // The host may allow the current directory to be removed, so it is refused here with 16.
  // realpath makes the comparison hold for relative names and links too.
  if (::getcwd(here, sizeof here) && ::realpath(p.c_str(), there) && std::strcmp(here, there) == 0)
    return Fail(16);
  if (::rmdir(p.c_str()) != 0) {
    IoResultValue = errno == ENOENT ? 3 : DosErrorFromErrno(errno);
    return false;
  }
  IoResultValue = 0;
  return true;
}

// Directory search.

bool WildcardMatch(std::string_view pattern, std::string_view name) {
  // Iterative match with one backtrack point for the last '*'.
  auto match = [](std::string_view p, std::string_view n) {
    // star is the last '*' met and mark the place in the name it has been stretched to. On a
    // mismatch it takes one more character and the pattern resumes behind it: *.DAT against
    // A.B.DAT fails at B after the first dot, stretches over A.B and then matches.
    std::size_t pi = 0, ni = 0, star = std::string_view::npos, mark = 0;
    while (ni < n.size()) {
      if (pi < p.size() && (p[pi] == '?' || Lower(p[pi]) == Lower(n[ni]))) {
        ++pi;
        ++ni;
      } else if (pi < p.size() && p[pi] == '*') {
        star = pi++;
        mark = ni;
      } else if (star != std::string_view::npos) {
        pi = star + 1;
        ni = ++mark;
      } else {
        return false;
      }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    return pi == p.size();
  };
  if (match(pattern, name)) return true;
  // In DOS *.* also means names without a dot, so README is tried again against the pattern with
  // its .* taken off.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos)
    return match(pattern.substr(0, pattern.size() - 2), name);
  return false;
}

namespace {

bool NextMatch(SearchRec& rec) {
  // Pending holds the names still to look at, the next one last.
  while (!rec.Pending.empty()) {
    std::string name = std::move(rec.Pending.back());
    rec.Pending.pop_back();
    std::string path = Join(rec.Directory, name);
    struct stat st;
    // An entry erased since the directory was read, or a link that leads nowhere, is passed over.
    if (::stat(path.c_str(), &st) != 0) continue;
    int a = 0;
    if (S_ISDIR(st.st_mode)) a |= attr::Directory;
    else if (S_ISREG(st.st_mode)) a |= attr::Archive;
    else a |= attr::SysFile;
    if (name[0] == '.' && name != "." && name != "..") a |= attr::Hidden;
    if (::access(path.c_str(), W_OK) != 0) a |= attr::ReadOnly;
    // These three kinds must be asked for, while read-only and archive do not keep a name out.
    // Asking for directories therefore gives the plain files as well.
    int special = a & (attr::Directory | attr::Hidden | attr::SysFile);
    if ((special & ~rec.WantAttributes) != 0) continue;
    rec.Name = name;
    rec.Attributes = a;
    rec.Size = S_ISDIR(st.st_mode) ? 0 : st.st_size;
    rec.Result = 0;
    return true;
  }
  // 18 is the DOS code for no more files. Searches report in the record and leave the shared
  // result alone.
  rec.Result = 18;
  return false;
}

}  // namespace

bool FindFirst(std::string_view pattern, int attributes, SearchRec& rec) {
  rec = SearchRec{};
  std::string pat(pattern);
  for (char& c : pat)
    if (c == '\\') c = '/';
  if (pat.size() >= 2 && pat[1] == ':') pat.erase(0, 2);
  std::size_t slash = pat.find_last_of('/');
  std::string dir = slash == std::string::npos ? "" : pat.substr(0, slash + 1);
  std::string namePattern = slash == std::string::npos ? pat : pat.substr(slash + 1);
  std::string hostDir = dir.empty() ? "" : HostPath(dir);
  if (!hostDir.empty() && hostDir.size() > 1 && hostDir.back() == '/') hostDir.pop_back();
  DIR* d = ::opendir(hostDir.empty() ? "." : hostDir.c_str());
  if (!d) {
    rec.Result = 3;
    return false;
  }
  char real[PATH_MAX];
  // A DOS root directory has no . and .. entries, so they are left out there.
  bool atRoot = ::realpath(hostDir.empty() ? "." : hostDir.c_str(), real) && std::strcmp(real, "/") == 0;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if ((n == "." || n == "..") && atRoot) continue;
    if (WildcardMatch(namePattern, n) || ((n == "." || n == "..") && namePattern == "*.*"))
      rec.Pending.push_back(n);
  }
  ::closedir(d);
  // The order is reversed because NextMatch takes names from the back, which hands them out
  // ascending. The list is complete before the first match is returned, so a caller may erase or
  // create files during the search without disturbing it.
  std::sort(rec.Pending.begin(), rec.Pending.end(),
            [](const std::string& a, const std::string& b) { return LessBlind(b, a); });
  rec.Directory = hostDir;
  rec.WantAttributes = attributes;
  return NextMatch(rec);
}

bool FindNext(SearchRec& rec) { return NextMatch(rec); }

}  // namespace platform
