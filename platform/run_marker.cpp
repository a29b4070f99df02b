// Run markers: TAV.RUN files locked with flock while the program runs.
#include "platform/run_marker.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/files.h"

namespace platform {

namespace {

struct HeldMarker {
  dev_t Device;
  ino_t Inode;       // of the directory
  std::string Path;  // host path of the marker file
  int Descriptor;
};

std::vector<HeldMarker> Held;

// What a termination signal's handler may read: the marker paths in fixed
// buffers, and whether they may go.
constexpr int SignalSlots = 8;
char SignalPaths[SignalSlots][PATH_MAX];
volatile std::sig_atomic_t SignalPathCount = 0;
volatile std::sig_atomic_t FilesChanging = 0;
volatile std::sig_atomic_t MarkersKept = 0;

// Copies the held markers' paths for the signal handler; the count is
// cleared first, so a signal in between sees no half-copied path.
void PublishForSignals() {
  SignalPathCount = 0;
  int n = 0;
  for (const HeldMarker& m : Held) {
    if (n == SignalSlots || m.Path.size() >= PATH_MAX) continue;
    std::memcpy(SignalPaths[n], m.Path.c_str(), m.Path.size() + 1);
    ++n;
  }
  SignalPathCount = n;
}

// The absolute host path of a directory and its identity; false when it is
// not there.  Absolute, so that the marker is still found after the program
// changes directory.
bool FindDirectory(std::string_view directory, std::string& path, struct stat& identity) {
  const std::string host = directory.empty() ? std::string() : HostPath(directory);
  char resolved[PATH_MAX];
  if (::realpath(host.empty() ? "." : host.c_str(), resolved) == nullptr) return false;
  path = resolved;
  return ::stat(path.c_str(), &identity) == 0 && S_ISDIR(identity.st_mode);
}

std::string MarkerPath(const std::string& directory) {
  // An existing marker in another letter case is the same marker.
  return HostPath(WithSeparator(directory) + RunMarkerName);
}

bool IsMarkerOf(const HeldMarker& m, const struct stat& identity) {
  return m.Device == identity.st_dev && m.Inode == identity.st_ino;
}

const HeldMarker* HeldFor(const struct stat& identity) {
  for (const HeldMarker& m : Held)
    if (IsMarkerOf(m, identity)) return &m;
  return nullptr;
}

// True when the descriptor still is the file of that name: a marker removed
// (and perhaps made anew) by its owner between our open and our lock is not.
bool StillNamed(int fd, const std::string& path) {
  struct stat open {}, named {};
  return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// Locks without waiting: 1 locked, 0 held by another process, -1 the file
// system cannot lock (taken as locked: nothing better can be known).
int TryLock(int fd) {
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return 1;
    if (errno == EINTR) continue;
    return errno == EWOULDBLOCK ? 0 : -1;
  }
}

// The same, asked again a few times over some milliseconds before another
// program is taken to hold it: a probe (tavcheck) holds a left marker's lock
// for a moment only.
int TryLockAgain(int fd) {
  for (int attempt = 0;; ++attempt) {
    const int locked = TryLock(fd);
    if (locked != 0 || attempt == 4) return locked;
    const timespec pause{0, 10 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
  }
}

void WriteWhatItIs(int fd) {
  const std::string text = "TAV is running in this directory (process " + std::to_string(::getpid()) +
                           "); this file is removed when it ends.\n";
  if (::ftruncate(fd, 0) != 0) return;
  // The text is for people who wonder what the file is; the lock is what
  // counts, so a failed write changes nothing.
  if (::pwrite(fd, text.data(), text.size(), 0) < 0) return;
}

void Remove(const HeldMarker& m) {
  // Removed while still locked, so that nobody can take the old file for a
  // marker left behind.
  ::unlink(m.Path.c_str());
  ::close(m.Descriptor);
}

}  // namespace

MarkResult MarkDirectory(std::string_view directory) {
  std::string dir;
  struct stat identity {};
  if (!FindDirectory(directory, dir, identity)) return MarkResult::NotMarked;
  if (HeldFor(identity) != nullptr) return MarkResult::Marked;
  const std::string path = MarkerPath(dir);
  // A few rounds at most: each is lost only to another program removing or
  // making the marker at the same moment.
  for (int round = 0; round < 5; ++round) {
    bool found = false;
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0 && errno == EEXIST) {
      found = true;
      fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
      // A marker we may not write still locks.
      if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0 && errno == ENOENT) continue;  // removed meanwhile
    }
    if (fd < 0) return MarkResult::NotMarked;
    const int locked = TryLockAgain(fd);
    if (locked == 0) {
      ::close(fd);
      return MarkResult::InUse;
    }
    if (!StillNamed(fd, path)) {
      ::close(fd);
      continue;
    }
    WriteWhatItIs(fd);
    Held.push_back({identity.st_dev, identity.st_ino, path, fd});
    PublishForSignals();
    return found ? MarkResult::MarkedAfterUncleanEnd : MarkResult::Marked;
  }
  return MarkResult::NotMarked;
}

void UnmarkDirectoriesBut(const std::vector<std::string>& keep) {
  std::vector<struct stat> kept;
  for (const std::string& k : keep) {
    std::string dir;
    struct stat identity {};
    if (FindDirectory(k, dir, identity)) kept.push_back(identity);
  }
  std::vector<HeldMarker> still;
  for (const HeldMarker& m : Held) {
    bool wanted = false;
    for (const struct stat& k : kept)
      if (IsMarkerOf(m, k)) wanted = true;
    if (wanted)
      still.push_back(m);
    else
      Remove(m);
  }
  Held = still;
  PublishForSignals();
}

void UnmarkAllDirectories() { UnmarkDirectoriesBut({}); }

void SetFilesInChange(bool inChange) { FilesChanging = inChange ? 1 : 0; }
void SetMarkersKept(bool kept) { MarkersKept = kept ? 1 : 0; }

void RemoveMarkersAtSignal() {
  if (FilesChanging != 0 || MarkersKept != 0) return;
  const int n = SignalPathCount;
  for (int i = 0; i < n; ++i) ::unlink(SignalPaths[i]);
}

int MarkedDirectoryCount() { return static_cast<int>(Held.size()); }

MarkerFound ProbeMarker(std::string_view directory) {
  std::string dir;
  struct stat identity {};
  if (!FindDirectory(directory, dir, identity)) return MarkerFound::None;
  if (HeldFor(identity) != nullptr) return MarkerFound::Live;
  const std::string path = MarkerPath(dir);
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return MarkerFound::None;
  const int locked = TryLock(fd);
  // Our lock goes with the close: the probe leaves the marker as it was.
  ::close(fd);
  return locked == 0 ? MarkerFound::Live : MarkerFound::Left;
}

}  // namespace platform
