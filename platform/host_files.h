// The host file system under files.h, shared by the files that implement it:
// files.cpp (results and DOS names), binary_files.cpp, text_files.cpp,
// directories.cpp and directory_search.cpp.  Only those include it; every
// other caller uses files.h.
// Every function that fails sets the result (SetIoResult) and leaves it set.
#pragma once

#include <string>
#include <string_view>

namespace platform::host {

char Lower(char c);
// Equal, or less, without regard to the case of A to Z (ties in byte order).
bool SameBlind(std::string_view a, std::string_view b);
bool LessBlind(const std::string& a, const std::string& b);
// Anything of that host path (lstat: a link that leads nowhere too).
bool Exists(const std::string& path);
std::string Join(const std::string& dir, const std::string& name);

// The result from errno for an open: ENOENT is "path not found" (3) when
// the directory part is missing too (SetIoResultFromErrno for the others).
void SetOpenError(const std::string& path);
// Sets the result to code; false.
bool Fail(int code);

// Opens a host path that must be a plain file (or the null device): a
// directory, a FIFO, a socket or another device is refused with 5 (access
// denied) without waiting on it, since a FIFO's open and reads block until
// something is written to it.  A text file (deviceAllowed) may be a
// character device, as a DOS text may be a device name.  The descriptor, or
// -1 with the result set.
int OpenRegular(const std::string& path, int flags, bool deviceAllowed = false);

// The directory part of a host path ("" for a bare name, else ending in
// '/') and the name.
std::string DirectoryPart(const std::string& path);
std::string NamePart(const std::string& path);
// The file a host path leads to, its symbolic links followed (a link that
// leads to nothing yet gives the name it leads to); "" with result 3 when
// the links go round.
std::string FollowLinks(std::string path);

// Flushes a directory's entries to stable storage.
bool SyncDirectory(const std::string& dir);
// Puts the finished file `copy` in the place of `target` (host paths, the
// target's links already followed): the copy takes the target's mode, owner
// and group (the last two where the system lets us), reaches stable storage,
// is renamed over the target, and the directory is flushed.  Sets the
// result; `swapped` tells whether the copy has gone into place.
bool SwapIn(const std::string& copy, const std::string& target, bool& swapped);

}  // namespace platform::host
