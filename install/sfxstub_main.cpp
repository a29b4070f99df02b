// The extractor at the front of every self-extracting archive: run with no
// arguments, it unpacks its own payload into the current directory.
#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "install/sfx.h"

namespace {

using namespace install::sfx;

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

// Unpacks the payload of the archive file into the current directory.  Every
// entry is checked before anything is written, so an archive with one unsafe
// entry unpacks nothing.  Returns an exit status; `error` says why it failed.
int ExtractArchive(const std::string& archivePath, std::string& error) {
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

  // Second pass: unpack, with libarchive's own guards on as well.
  if (status == ExtractedStatus) {
    reader = archive_read_new();
    struct archive* writer = archive_write_disk_new();
    archive_write_disk_set_options(writer, ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_NODOTDOT |
                                               ARCHIVE_EXTRACT_SECURE_SYMLINKS |
                                               ARCHIVE_EXTRACT_SECURE_NOABSOLUTEPATHS |
                                               ARCHIVE_EXTRACT_SAFE_WRITES);
    int failedErrno = 0;
    if (!OpenPayload(reader, payload)) {
      error = std::string("the archive cannot be read: ") + Text(archive_error_string(reader));
      status = FailedStatus;
    }
    while (status == ExtractedStatus && (r = archive_read_next_header(reader, &entry)) == ARCHIVE_OK) {
      std::string name = Text(archive_entry_pathname(entry));
      bool ok = archive_write_header(writer, entry) == ARCHIVE_OK;
      if (ok && archive_entry_size(entry) > 0) {
        const void* block;
        size_t size;
        la_int64_t offset;
        int d;
        while ((d = archive_read_data_block(reader, &block, &size, &offset)) == ARCHIVE_OK) {
          if (archive_write_data_block(writer, block, size, offset) != ARCHIVE_OK) {
            ok = false;
            break;
          }
        }
        if (d != ARCHIVE_OK && d != ARCHIVE_EOF) {
          error = name + ": " + Text(archive_error_string(reader));
          status = FailedStatus;
        }
      }
      if (ok && archive_write_finish_entry(writer) != ARCHIVE_OK) ok = false;
      if (!ok && status == ExtractedStatus) {
        failedErrno = archive_errno(writer);
        error = name + ": " + Text(archive_error_string(writer));
        status = FailedStatus;
      }
    }
    if (status == ExtractedStatus && r != ARCHIVE_EOF) {
      error = std::string("the archive is damaged: ") + Text(archive_error_string(reader));
      status = FailedStatus;
    }
    if (archive_write_close(writer) != ARCHIVE_OK && status == ExtractedStatus) {
      failedErrno = archive_errno(writer);
      error = Text(archive_error_string(writer));
      status = FailedStatus;
    }
    if (failedErrno == ENOSPC || failedErrno == EDQUOT || failedErrno == EFBIG) status = DiskFullStatus;
    archive_write_free(writer);
    archive_read_free(reader);
  }
  ::close(payload.Descriptor);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const char* name = argc > 0 ? argv[0] : "archive";
  if (argc > 1) {
    std::fprintf(stderr, "usage: %s  (unpacks its files into the current directory)\n", name);
    return install::sfx::UsageStatus;
  }
  char self[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) {
    std::fprintf(stderr, "%s: cannot find its own file\n", name);
    return install::sfx::FailedStatus;
  }
  std::string error;
  int status = ExtractArchive(std::string(self, static_cast<std::size_t>(n)), error);
  if (status != install::sfx::ExtractedStatus) std::fprintf(stderr, "%s: %s\n", name, error.c_str());
  return status;
}
