// The self-extracting archives of the distribution disk: the extractor
// program, then a gzip-compressed tar payload (written and read with
// libarchive), then this trailer at the very end of the file, which says
// where the payload is and holds its CRC-32 (zlib's), so that a damaged or
// cut-short archive is refused before anything is unpacked.  So `tail -c +OFFSET+1 ARCHIVE | tar tz` lists one
// by hand, and the extractor finds its payload without scanning for it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace install::sfx {

inline constexpr char TrailerMagic[8] = {'L', 'R', 'D', 'N', 'S', 'F', 'X', '1'};

#pragma pack(push, 1)
struct Trailer {
  char Magic[8];
  std::uint64_t PayloadOffset;  // from the start of the file, little-endian
  std::uint64_t PayloadSize;
  std::uint32_t PayloadCrc;
};
#pragma pack(pop)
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

}  // namespace install::sfx
