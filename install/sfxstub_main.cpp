// The extractor at the front of every self-extracting archive: run with no
// arguments, it unpacks its own payload into the current directory, all of
// it or nothing.  `--keep NAME` (any number of times) keeps a file NAME that
// is already there: the archive's NAME is written beside it as NAME.NEW.
// A failure of any kind removes what the run made: a write past a file-size
// limit fails (SIGXFSZ is ignored) instead of ending the program half-way,
// and SIGINT, SIGTERM, SIGHUP and SIGQUIT stop it at the next block, undo
// the run and then end it by that signal (once the files are being put in
// place, the run is finished first and stands).  libarchive reads the payload; the files are written here,
// not through archive_write_disk: with ARCHIVE_EXTRACT_SAFE_WRITES it still
// renames a temporary file whose write failed into place when the entry is
// finished (the close does that), having first stretched it to the size the
// archive records, so a full disk left a damaged file that looked whole.
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>
#include <string>
#include <vector>

#include "install/sfx.h"

namespace {

using namespace install::sfx;

// The signal that asked the run to stop (0: none).
volatile std::sig_atomic_t StopSignal = 0;
extern "C" void OnStopSignal(int signal) { StopSignal = signal; }
constexpr int StopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The payload: a range of the archive file, read with pread.
struct Payload {
  int Descriptor = -1;
  std::uint64_t Offset = 0, Size = 0, Position = 0;
  std::vector<char> Buffer = std::vector<char>(64 * 1024);
};

la_ssize_t ReadPayload(struct archive* a, void* data, const void** block) {
  Payload& p = *static_cast<Payload*>(data);
  std::uint64_t left = p.Size - p.Position;
  std::size_t want = left < p.Buffer.size() ? static_cast<std::size_t>(left) : p.Buffer.size();
  if (want == 0) return 0;
  ssize_t n;
  while ((n = ::pread(p.Descriptor, p.Buffer.data(), want,
                      static_cast<off_t>(p.Offset + p.Position))) < 0 && errno == EINTR) {
  }
  if (n < 0) {
    archive_set_error(a, errno, "cannot read the archive");
    return -1;
  }
  if (n == 0) {
    archive_set_error(a, EIO, "the archive is cut short");
    return -1;
  }
  p.Position += static_cast<std::uint64_t>(n);
  *block = p.Buffer.data();
  return n;
}

la_int64_t SkipPayload(struct archive*, void* data, la_int64_t request) {
  Payload& p = *static_cast<Payload*>(data);
  std::uint64_t left = p.Size - p.Position;
  std::uint64_t step = request < 0 ? 0 : static_cast<std::uint64_t>(request);
  if (step > left) step = left;
  p.Position += step;
  return static_cast<la_int64_t>(step);
}

// Whether the payload is all there and unchanged.
bool PayloadIntact(Payload& p, std::uint32_t expected) {
  uLong crc = crc32(0, Z_NULL, 0);
  for (std::uint64_t at = 0; at < p.Size;) {
    std::size_t want = p.Size - at < p.Buffer.size() ? static_cast<std::size_t>(p.Size - at) : p.Buffer.size();
    ssize_t n = ::pread(p.Descriptor, p.Buffer.data(), want, static_cast<off_t>(p.Offset + at));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    crc = crc32(crc, reinterpret_cast<const Bytef*>(p.Buffer.data()), static_cast<uInt>(n));
    at += static_cast<std::uint64_t>(n);
  }
  return static_cast<std::uint32_t>(crc) == expected;
}

bool OpenPayload(struct archive* a, Payload& payload) {
  archive_read_support_filter_all(a);
  archive_read_support_format_tar(a);
  payload.Position = 0;
  archive_read_set_read_callback(a, ReadPayload);
  archive_read_set_skip_callback(a, SkipPayload);
  archive_read_set_callback_data(a, &payload);
  return archive_read_open1(a) == ARCHIVE_OK;
}

EntryKind KindOf(struct archive_entry* e) {
  if (archive_entry_hardlink(e) != nullptr) return EntryKind::HardLink;
  switch (archive_entry_filetype(e)) {
    case AE_IFREG: return EntryKind::File;
    case AE_IFDIR: return EntryKind::Directory;
    case AE_IFLNK: return EntryKind::SymbolicLink;
    default: return EntryKind::Other;
  }
}

const char* Text(const char* s) { return s != nullptr ? s : ""; }

// One run of unpacking: the files written under temporary names, waiting to
// be renamed into place, and the directories it made.
struct Staged {
  std::string Temporary, Target;
};
struct Unpacking {
  std::set<std::string> Keep;  // names whose file already here stays; the new one is NAME.NEW
  std::vector<Staged> Files;
  std::vector<std::string> MadeDirectories;
  mode_t Umask = 022;
  int FailedErrno = 0;
};

// Records the first failure: its errno decides the exit status.
bool Failed(Unpacking& run, std::string& error, const std::string& what, int code) {
  if (run.FailedErrno == 0) run.FailedErrno = code;
  error = what + ": " + std::strerror(code);
  return false;
}

// The entry's name without "." parts and doubled or trailing slashes
// (the first pass has refused ".." and absolute names).
std::string CleanName(const char* raw) {
  std::string name, part;
  std::string path = Text(raw);
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      if (!part.empty() && part != ".") name += (name.empty() ? "" : "/") + part;
      part.clear();
    } else {
      part += path[i];
    }
  }
  return name;
}

std::string ParentOf(const std::string& name) {
  std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? "" : name.substr(0, slash);
}

// Makes the directory `name` with those above it.  An existing symbolic
// link in the way is refused: nothing is written through one.
bool MakeDirectories(Unpacking& run, const std::string& name, std::string& error) {
  std::string path;
  std::size_t start = 0;
  while (start < name.size()) {
    std::size_t slash = name.find('/', start);
    if (slash == std::string::npos) slash = name.size();
    path = name.substr(0, slash);
    start = slash + 1;
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0) {
      if (S_ISLNK(st.st_mode)) {
        error = path + ": is a symbolic link; nothing was unpacked";
        return false;
      }
      if (!S_ISDIR(st.st_mode)) return Failed(run, error, path, ENOTDIR);
      continue;
    }
    if (errno != ENOENT) return Failed(run, error, path, errno);
    if (::mkdir(path.c_str(), 0777) != 0) return Failed(run, error, path, errno);
    run.MadeDirectories.push_back(path);
  }
  return true;
}

// A free name beside `target` ("DIR/.NAME.XXXXXX"), made by `make`, which
// returns 0 or an errno (EEXIST to try another name).
template <typename Make>
int MakeBeside(const std::string& target, std::string& temporary, Make make) {
  std::string dir = ParentOf(target);
  std::string base = dir.empty() ? target : target.substr(dir.size() + 1);
  static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  unsigned seed = static_cast<unsigned>(::getpid()) * 2654435761u ^ static_cast<unsigned>(::time(nullptr));
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string suffix;
    for (int i = 0; i < 6; ++i) {
      seed = seed * 1103515245u + 12345u;
      suffix += letters[(seed >> 16) % (sizeof letters - 1)];
    }
    temporary = (dir.empty() ? "" : dir + "/") + "." + base + "." + suffix;
    int code = make(temporary);
    if (code != EEXIST) return code;
  }
  return EEXIST;
}

// Writes all of `size` bytes at `offset`.
bool WriteAll(int fd, const char* data, std::size_t size, off_t offset, int& code) {
  while (size > 0) {
    if (StopSignal != 0) {
      code = EINTR;
      return false;
    }
    ssize_t n = ::pwrite(fd, data, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      code = n < 0 ? errno : ENOSPC;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
    offset += n;
  }
  return true;
}

// Writes a regular file's data to an open temporary file, then gives it the
// entry's size, permissions and times, flushes it to the disk and closes it.
bool WriteFileData(Unpacking& run, struct archive* reader, struct archive_entry* entry, int fd,
                   const std::string& name, std::string& error) {
  const void* block;
  size_t size;
  la_int64_t offset;
  int d, code = 0;
  bool ok = true;
  while (ok && (d = archive_read_data_block(reader, &block, &size, &offset)) == ARCHIVE_OK)
    ok = WriteAll(fd, static_cast<const char*>(block), size, static_cast<off_t>(offset), code);
  if (!ok) {
    ::close(fd);
    return Failed(run, error, name, code);
  }
  if (d != ARCHIVE_EOF) {
    ::close(fd);
    error = name + ": " + Text(archive_error_string(reader));
    return false;
  }
  // A sparse file's last hole; a size that still differs is a fault.
  struct stat st;
  off_t want = static_cast<off_t>(archive_entry_size(entry));
  if ((archive_entry_size_is_set(entry) && ::fstat(fd, &st) == 0 && st.st_size < want &&
       ::ftruncate(fd, want) != 0) ||
      ::fstat(fd, &st) != 0) {
    code = errno;
    ::close(fd);
    return Failed(run, error, name, code);
  }
  if (archive_entry_size_is_set(entry) && st.st_size != want) {
    ::close(fd);
    return Failed(run, error, name, EIO);
  }
  struct timespec times[2];
  times[1].tv_sec = archive_entry_mtime(entry);
  times[1].tv_nsec = archive_entry_mtime_nsec(entry);
  times[0] = times[1];
  if (archive_entry_atime_is_set(entry)) {
    times[0].tv_sec = archive_entry_atime(entry);
    times[0].tv_nsec = archive_entry_atime_nsec(entry);
  }
  mode_t mode = static_cast<mode_t>(archive_entry_perm(entry)) & 0777 & ~run.Umask;
  if (::fchmod(fd, mode) != 0 || ::futimens(fd, times) != 0 || ::fsync(fd) != 0) {
    code = errno;
    ::close(fd);
    return Failed(run, error, name, code);
  }
  if (::close(fd) != 0) return Failed(run, error, name, errno);
  return true;
}

// Where a hard link of this run points: the temporary file of an entry
// already written, else the file already in the directory.
std::string LinkSource(const Unpacking& run, const std::string& name) {
  for (auto it = run.Files.rbegin(); it != run.Files.rend(); ++it)
    if (it->Target == name) return it->Temporary;
  return name;
}

// Writes one entry: a directory at once, anything else under a temporary
// name beside its target.
bool StageEntry(Unpacking& run, struct archive* reader, struct archive_entry* entry, std::string& error) {
  std::string name = CleanName(archive_entry_pathname(entry));
  EntryKind kind = KindOf(entry);
  if (kind == EntryKind::Directory) return MakeDirectories(run, name, error);
  if (!MakeDirectories(run, ParentOf(name), error)) return false;
  struct stat st;
  if (run.Keep.count(name) != 0 && ::lstat(name.c_str(), &st) == 0) name += NewCopySuffix;
  if (::lstat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return Failed(run, error, name, EISDIR);
  std::string temporary;
  int fd = -1;
  int code = 0;
  if (kind == EntryKind::HardLink) {
    std::string source = LinkSource(run, CleanName(archive_entry_hardlink(entry)));
    code = MakeBeside(name, temporary, [&](const std::string& t) {
      return ::link(source.c_str(), t.c_str()) == 0 ? 0 : errno;
    });
  } else if (kind == EntryKind::SymbolicLink) {
    const char* target = Text(archive_entry_symlink(entry));
    code = MakeBeside(name, temporary, [&](const std::string& t) {
      return ::symlink(target, t.c_str()) == 0 ? 0 : errno;
    });
  } else {
    code = MakeBeside(name, temporary, [&](const std::string& t) {
      fd = ::open(t.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
      return fd >= 0 ? 0 : errno;
    });
  }
  if (code != 0) return Failed(run, error, name, code);
  run.Files.push_back({temporary, name});
  if (kind == EntryKind::File) return WriteFileData(run, reader, entry, fd, name, error);
  return true;
}

// Flushes a directory's entries (the renames) to the disk.
int SyncDirectory(const std::string& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int code = ::fsync(fd) == 0 ? 0 : errno;
  if (::close(fd) != 0 && code == 0) code = errno;
  return code;
}

// Renames every written entry into place.  A file it replaces is kept under
// a second name until all are in place, so that a rename failing part-way
// puts every replaced file back and removes every new one.
bool Commit(Unpacking& run, std::string& error) {
  struct Placed {
    std::string Target, Kept;  // Kept: the replaced file's second name, "" when there was none
  };
  std::vector<Placed> placed;
  std::vector<std::string> directories;
  bool ok = true;
  for (const Staged& f : run.Files) {
    struct stat st;
    std::string kept;
    int code = 0;
    if (::lstat(f.Target.c_str(), &st) == 0) {
      // A second link keeps the old file in place all along; where the file
      // system has no hard links it is moved aside instead.
      code = MakeBeside(f.Target, kept, [&](const std::string& t) {
        if (::link(f.Target.c_str(), t.c_str()) == 0) return 0;
        if (errno == EEXIST) return EEXIST;
        struct stat other;
        if (::lstat(t.c_str(), &other) == 0) return EEXIST;
        return ::rename(f.Target.c_str(), t.c_str()) == 0 ? 0 : errno;
      });
    } else if (errno != ENOENT) {
      code = errno;
    }
    if (code == 0 && ::rename(f.Temporary.c_str(), f.Target.c_str()) != 0) {
      code = errno;
      if (!kept.empty()) {
        struct stat now;
        if (::lstat(f.Target.c_str(), &now) != 0)
          ::rename(kept.c_str(), f.Target.c_str());  // it was moved aside
        else
          ::unlink(kept.c_str());
      }
    }
    if (code != 0) {
      ok = Failed(run, error, f.Target, code);
      break;
    }
    placed.push_back({f.Target, kept});
    std::string dir = ParentOf(f.Target);
    if (std::find(directories.begin(), directories.end(), dir) == directories.end()) directories.push_back(dir);
  }
  if (ok) {
    // The directories this run made must last as well as the files in them.
    for (const std::string& made : run.MadeDirectories) {
      std::string dir = ParentOf(made);
      if (std::find(directories.begin(), directories.end(), dir) == directories.end()) directories.push_back(dir);
    }
    for (const std::string& dir : directories) {
      int code = SyncDirectory(dir);
      if (code != 0) {
        ok = Failed(run, error, dir.empty() ? "." : dir, code);
        break;
      }
    }
  }
  if (ok) {
    run.Files.clear();
    for (const Placed& p : placed)
      if (!p.Kept.empty()) ::unlink(p.Kept.c_str());
    return true;
  }
  // Put back what this run replaced, remove what it added.
  for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
    if (!it->Kept.empty())
      ::rename(it->Kept.c_str(), it->Target.c_str());
    else
      ::unlink(it->Target.c_str());
  }
  for (const std::string& dir : directories) SyncDirectory(dir);
  return false;
}

// Removes what a failed run wrote: the temporary files still waiting and the
// directories it made (when they are empty again).
void Discard(Unpacking& run) {
  for (const Staged& f : run.Files) ::unlink(f.Temporary.c_str());
  run.Files.clear();
  for (auto it = run.MadeDirectories.rbegin(); it != run.MadeDirectories.rend(); ++it) ::rmdir(it->c_str());
  run.MadeDirectories.clear();
}

// Unpacks the payload of the archive file into the current directory.  Every
// entry is checked before anything is written, so an archive with one unsafe
// entry unpacks nothing.  Returns an exit status; `error` says why it failed.
int ExtractArchive(const std::string& archivePath, const std::set<std::string>& keep, std::string& error) {
  Payload payload;
  payload.Descriptor = ::open(archivePath.c_str(), O_RDONLY | O_CLOEXEC);
  if (payload.Descriptor < 0) {
    error = archivePath + ": " + std::strerror(errno);
    return FailedStatus;
  }
  struct stat st;
  Trailer trailer{};
  bool found = ::fstat(payload.Descriptor, &st) == 0 &&
               static_cast<std::uint64_t>(st.st_size) >= sizeof trailer &&
               ::pread(payload.Descriptor, &trailer, sizeof trailer,
                       st.st_size - static_cast<off_t>(sizeof trailer)) ==
                   static_cast<ssize_t>(sizeof trailer) &&
               ValidTrailer(trailer, static_cast<std::uint64_t>(st.st_size));
  if (!found) {
    ::close(payload.Descriptor);
    error = archivePath + ": holds no archive";
    return FailedStatus;
  }
  payload.Offset = trailer.PayloadOffset;
  payload.Size = trailer.PayloadSize;

  int status = ExtractedStatus;
  if (!PayloadIntact(payload, trailer.PayloadCrc)) {
    ::close(payload.Descriptor);
    error = archivePath + ": the archive is damaged (its check sum does not match)";
    return FailedStatus;
  }
  // First pass: every entry is looked at before anything is written.
  struct archive* reader = archive_read_new();
  if (!OpenPayload(reader, payload)) {
    error = std::string("the archive cannot be read: ") + Text(archive_error_string(reader));
    status = FailedStatus;
  }
  struct archive_entry* entry = nullptr;
  int r = ARCHIVE_OK;
  while (status == ExtractedStatus && (r = archive_read_next_header(reader, &entry)) == ARCHIVE_OK) {
    const char* link = archive_entry_hardlink(entry);
    if (link == nullptr) link = archive_entry_symlink(entry);
    std::string why = UnsafeEntry(KindOf(entry), Text(archive_entry_pathname(entry)), Text(link));
    if (!why.empty()) {
      error = std::string("refused: the entry \"") + Text(archive_entry_pathname(entry)) + "\" " + why +
              "; nothing was unpacked";
      status = FailedStatus;
    }
  }
  if (status == ExtractedStatus && r != ARCHIVE_EOF) {
    error = std::string("the archive is damaged: ") + Text(archive_error_string(reader));
    status = FailedStatus;
  }
  archive_read_free(reader);

  // Second pass: every entry goes to a temporary name beside its target;
  // only when all of them are written, flushed and closed are they renamed
  // into place.  Any failure leaves the directory as it was.
  if (status == ExtractedStatus) {
    reader = archive_read_new();
    Unpacking run;
    run.Keep = keep;
    run.Umask = ::umask(0);
    ::umask(run.Umask);
    if (!OpenPayload(reader, payload)) {
      error = std::string("the archive cannot be read: ") + Text(archive_error_string(reader));
      status = FailedStatus;
    }
    while (status == ExtractedStatus && StopSignal == 0 &&
           (r = archive_read_next_header(reader, &entry)) == ARCHIVE_OK) {
      if (!StageEntry(run, reader, entry, error)) status = FailedStatus;
    }
    if (status == ExtractedStatus && StopSignal != 0) {
      error = "stopped by a signal; nothing was unpacked";
      status = FailedStatus;
    }
    if (status == ExtractedStatus && r != ARCHIVE_EOF) {
      error = std::string("the archive is damaged: ") + Text(archive_error_string(reader));
      status = FailedStatus;
    }
    archive_read_free(reader);
    if (status == ExtractedStatus && !Commit(run, error)) status = FailedStatus;
    if (status != ExtractedStatus) {
      Discard(run);
      if (run.FailedErrno == ENOSPC || run.FailedErrno == EDQUOT || run.FailedErrno == EFBIG)
        status = DiskFullStatus;
    }
  }
  ::close(payload.Descriptor);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const char* name = argc > 0 ? argv[0] : "archive";
  std::set<std::string> keep;
  for (int i = 1; i < argc; i += 2) {
    if (argv[i] != KeepOption || i + 1 == argc) {
      std::fprintf(stderr,
                   "usage: %s [--keep NAME]...  (unpacks its files into the current directory; a file\n"
                   "NAME kept there gets the new one beside it as NAME.NEW)\n",
                   name);
      return install::sfx::UsageStatus;
    }
    keep.insert(argv[i + 1]);
  }
  // A write past a file-size limit fails with EFBIG, reported as a full disk.
  std::signal(SIGXFSZ, SIG_IGN);
  for (int s : StopSignals) {
    struct sigaction now {};
    if (::sigaction(s, nullptr, &now) == 0 && now.sa_handler == SIG_IGN) continue;
    struct sigaction stop {};
    stop.sa_handler = OnStopSignal;
    sigemptyset(&stop.sa_mask);
    ::sigaction(s, &stop, nullptr);
  }
  char self[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) {
    std::fprintf(stderr, "%s: cannot find its own file\n", name);
    return install::sfx::FailedStatus;
  }
  std::string error;
  int status = ExtractArchive(std::string(self, static_cast<std::size_t>(n)), keep, error);
  if (status != install::sfx::ExtractedStatus) std::fprintf(stderr, "%s: %s\n", name, error.c_str());
  if (StopSignal != 0 && status != install::sfx::ExtractedStatus) {
    // Undone; now end as the signal would have ended it.  A signal that
    // came once every file was in place stopped nothing: the run stands.
    int s = StopSignal;
    std::signal(s, SIG_DFL);
    std::raise(s);
  }
  return status;
}
