// The self-extracting archives of the distribution disk: the extractor
// program (sfxstub), then a gzip-compressed tar payload (written by sfxpack
// and read by the extractor with libarchive), then this trailer at the very
// end of the file.  It says where the payload is, so the extractor finds it
// without scanning (and `tail -c +OFFSET+1 ARCHIVE | tar tz` lists one by
// hand), and holds the payload's CRC-32 (zlib's), so that a damaged or
// cut-short archive is refused before anything is unpacked.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace install::sfx {

inline constexpr char TrailerMagic[8] = {'L', 'R', 'D', 'N', 'S', 'F', 'X', '1'};

struct [[gnu::packed]] Trailer {
  char Magic[8];
  std::uint64_t PayloadOffset;  // from the start of the file, little-endian
  std::uint64_t PayloadSize;
  std::uint32_t PayloadCrc;
};
static_assert(std::endian::native == std::endian::little, "the trailer is stored little-endian");
static_assert(sizeof(Trailer) == 28);
static_assert(offsetof(Trailer, PayloadOffset) == 8);
static_assert(offsetof(Trailer, PayloadSize) == 16);
static_assert(offsetof(Trailer, PayloadCrc) == 24);

inline bool ValidTrailer(const Trailer& t, std::uint64_t fileSize) {
  return fileSize >= sizeof(Trailer) &&
         std::memcmp(t.Magic, TrailerMagic, sizeof TrailerMagic) == 0 &&
         t.PayloadOffset <= fileSize - sizeof(Trailer) &&
         t.PayloadSize <= fileSize - sizeof(Trailer) - t.PayloadOffset;
}

// Exit statuses of the extractor.
constexpr int ExtractedStatus = 0;
constexpr int FailedStatus = 1;
constexpr int UsageStatus = 2;
constexpr int DiskFullStatus = 101;  // the installer reports it as a full disk

// The extractor's option `--keep NAME`: a file NAME already in the directory
// stays, and the archive's NAME is written beside it as NAME + NewCopySuffix.
inline constexpr std::string_view KeepOption = "--keep";
inline constexpr std::string_view NewCopySuffix = ".NEW";

enum class EntryKind { File, Directory, SymbolicLink, HardLink, Other };

// Why an entry must not be unpacked, or "" when it may: an empty or
// absolute name, a ".." part, a kind other than file, directory or link, a
// hard link to a name that fails the same rules, a symbolic link whose target
// is absolute or climbs out of the directory being unpacked into.
std::string UnsafeEntry(EntryKind kind, std::string_view path, std::string_view linkTarget);

}  // namespace install::sfx
