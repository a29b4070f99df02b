// Watching the directories whose files the program writes: the current
// directory and the ingredient directory each hold a run marker (TAV.RUN,
// platform/run_marker.h) while the program runs.
//
// - A directory another copy of TAV is running in is refused: two writers
//   would corrupt the keys.  At start the program says so and ends (exit
//   code 32, "Sharing violation"); a change of directory or of the
//   ingredient path is refused and the old one stays.
// - A marker left by a run that did not end normally (a kill, a crash, a
//   power cut) has the files checked with the integrity checker; for each
//   kind of file found damaged the user is asked whether to rebuild its
//   keys (which also repairs what the key rebuild repairs in the data file).
// - The markers are removed at every end that leaves the files as closed:
//   Alt-X, Exit to DOS, Ctrl-C, the run-time errors and a termination signal
//   (SIGTERM, SIGHUP, SIGQUIT) at a moment when no file is in the middle of
//   a change.  An end in the middle of a change (an I/O error, a Ctrl-C
//   during a long job) and a crash leave the markers, so that the next start
//   checks; the lock goes with the process, so a marker left behind is never
//   taken for a live copy.
#pragma once

#include <string>

namespace shell {

// The exit code of a start refused because another copy runs there.
constexpr int SharingViolation = 32;

// Start of the full program: marks the current and the ingredient
// directory, or ends the program when another copy runs in one of them.
// An unclean end found there is checked at the first pass of the main loop.
void WatchAtStart();

// Start for the reminders alone (tav Y): marks the current directory or
// ends the program as above.  False when the reminder files, checked after
// an unclean end, are damaged: the reminders are then not played (the user
// has been told) and the marker stays for the next full start to offer the
// rebuild.
bool WatchForReminders();

// After Change Directory has changed to a new current directory: marks it.
// False when another copy runs there (said so; the caller changes back).
bool WatchCurrentDirectory(const std::string& typed);

// Custom Settings, before a new ingredient path is taken: marks that
// directory.  False when another copy runs there (said so).
bool WatchIngredientDirectory(const std::string& path);

// At each pass of the main loop (no food file is open then): the markers of
// directories the program no longer uses go, and a pending check after an
// unclean end runs, with its questions and rebuilds.
void KeepWatch();

// The two exit steps: the first runs before the files are closed and notes
// whether one was in the middle of a change, the second after they are
// closed and removes the markers when the end left the files sound.
void NoteHowTheRunEnds();
void EndWatch();

// Whether the program watches at all (not in a test that runs one step).
bool Watching();
void ResetWatch();

}  // namespace shell
