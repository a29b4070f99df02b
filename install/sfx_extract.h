// Unpacking the payload of a self-extracting archive into the current
// directory, safely: no entry may land outside it.
#pragma once

#include <string>
#include <string_view>

namespace install::sfx {

// Exit statuses of the extractor.
constexpr int ExtractedStatus = 0;
constexpr int FailedStatus = 1;
constexpr int UsageStatus = 2;
constexpr int DiskFullStatus = 101;  // the installer reports it as a full disk

enum class EntryKind { File, Directory, SymbolicLink, HardLink, Other };

// Why an entry must not be unpacked, or "" when it may: an empty or
// absolute name, a ".." part, a kind other than file, directory or link, a
// hard link to a name that fails the same rules, a symbolic link whose target
// is absolute or climbs out of the directory being unpacked into.
std::string UnsafeEntry(EntryKind kind, std::string_view path, std::string_view linkTarget);

// Unpacks the payload of the archive file into the current directory.  Every
// entry is checked before anything is written, so an archive with one unsafe
// entry unpacks nothing.  Returns an exit status above; `error` says why it
// failed.
int ExtractArchive(const std::string& archivePath, std::string& error);

}  // namespace install::sfx
