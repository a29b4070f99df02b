// Run markers: a small file, TAV.RUN, in each directory whose data files a
// running program writes, locked (flock) for as long as the program holds
// it.  The lock goes with the process however it ends; the file stays when
// the program ends without removing it (a kill, a crash, a power cut), so
// the next program to mark that directory finds it unlocked and knows that
// the last run there did not end normally.  A marker locked by another
// process is a live copy at work there.
//
// Directories are DOS names ("" is the current directory) and are told
// apart by the directory itself, so two names of one directory are one
// marker.  The marker is opened close-on-exec: a child program never holds
// the lock.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

inline constexpr const char* RunMarkerName = "TAV.RUN";

enum class MarkResult {
  Marked,                 // marked now, or already by this process
  MarkedAfterUncleanEnd,  // marked; the marker of an earlier run was there
  InUse,                  // another live program holds the marker
  NotMarked,              // the directory cannot hold a marker (missing, read-only)
};

// Marks the directory for this process.
MarkResult MarkDirectory(std::string_view directory);

// Removes this process's markers (the file and the lock) of every directory
// that is not one of `keep`.
void UnmarkDirectoriesBut(const std::vector<std::string>& keep);
void UnmarkAllDirectories();

// A termination signal from outside (SIGTERM, SIGHUP, SIGQUIT) ends the
// program as its normal end does: the markers go, unless a data file is in
// the middle of a change or the markers are to stay for the next start (a
// check after an unclean end not made yet, damage left as it is).  The
// layers above tell both as they change; a crash (SIGSEGV and the like)
// always leaves the markers.
void SetFilesInChange(bool inChange);
void SetMarkersKept(bool kept);
// The signal handler's step (async-signal-safe: unlink only): removes the
// markers when neither of the above holds.
void RemoveMarkersAtSignal();

// How many directories this process has marked.
int MarkedDirectoryCount();

// What is in a directory, without marking it.
enum class MarkerFound {
  None,     // no marker
  Live,     // the marker of a program that is running (this one or another)
  Left,     // a marker nobody holds: the last run there did not end normally
};
MarkerFound ProbeMarker(std::string_view directory);

}  // namespace platform
