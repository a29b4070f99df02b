// Build step for the distribution disk: makes a self-extracting archive.
//
//   sfxpack STUB OUTPUT FILE...
//       writes OUTPUT: the extractor program STUB, then the FILEs (under
//       their own names, without directories) as a gzip-compressed tar
//       payload, then the trailer that locates it (install/sfx.h).
//       Programs keep their execute permission; OUTPUT is executable and is
//       replaced in one step.
#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "install/sfx.h"

namespace {

// Builds the archive in a temporary file: the stub, the compressed tar payload, then a trailer
// with the position, size and CRC-32 of the payload. libarchive hands the compressed bytes to a
// callback, which writes them and keeps the running size and checksum here. The trailer can be
// filled only after the archive is closed, and the temporary file takes the output name only when
// all the steps have succeeded.
struct Output {
  std::FILE* File = nullptr;
  std::uint64_t Written = 0;
  uLong Crc = crc32(0, Z_NULL, 0);
};

// Counts and checksums the bytes as they go to disk, after compression, which is what the trailer
// describes. Returning -1 makes libarchive report the write as failed.
la_ssize_t WritePayload(struct archive*, void* data, const void* buffer, size_t length) {
  Output& out = *static_cast<Output*>(data);
  if (std::fwrite(buffer, 1, length, out.File) != length) return -1;
  out.Written += length;
  out.Crc = crc32(out.Crc, static_cast<const Bytef*>(buffer), static_cast<uInt>(length));
  return static_cast<la_ssize_t>(length);
}

// Reads through stream buffer iterators, which do not skip white space, so binary files arrive
// unchanged. An empty file succeeds with no bytes.
bool ReadAll(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

int Fail(const std::string& what) {
  std::cerr << "sfxpack: " << what << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::cerr << "usage: sfxpack STUB OUTPUT FILE...\n";
    return 2;
  }
  std::string stub;
  if (!ReadAll(argv[1], stub)) return Fail(std::string("cannot read ") + argv[1]);
  std::string output = argv[2];
  std::string temporary = output + ".tmp";
  Output out;
  out.File = std::fopen(temporary.c_str(), "wb");
  if (out.File == nullptr) return Fail("cannot create " + temporary);
  bool ok = std::fwrite(stub.data(), 1, stub.size(), out.File) == stub.size();

  struct archive* a = archive_write_new();
  archive_write_set_format_ustar(a);
  archive_write_add_filter_gzip(a);
  // A last block size of 1 turns off padding, so the payload ends with its compressed data.
  archive_write_set_bytes_in_last_block(a, 1);
  // A second counter on the same file: the stub, already written, stays out of the size and
  // checksum of the payload.
  Output payload;
  payload.File = out.File;
  ok = ok && archive_write_open(a, &payload, nullptr, WritePayload, nullptr) == ARCHIVE_OK;
  for (int i = 3; ok && i < argc; ++i) {
    std::string path = argv[i];
    std::string bytes;
    struct stat st;
    if (!ReadAll(path, bytes) || ::stat(path.c_str(), &st) != 0) {
      archive_write_free(a);
      std::fclose(out.File);
      std::remove(temporary.c_str());
      return Fail("cannot read " + path);
    }
    struct archive_entry* e = archive_entry_new();
    archive_entry_set_pathname(e, std::filesystem::path(path).filename().c_str());
    archive_entry_set_filetype(e, AE_IFREG);
    // Reduced to two modes by the owner's execute bit: 0700 becomes 0755, 0600 becomes 0644.
    archive_entry_set_perm(e, (st.st_mode & S_IXUSR) ? 0755 : 0644);
    // The tar header precedes the data and holds its length, which is why the file is read whole
    // beforehand.
    archive_entry_set_size(e, static_cast<la_int64_t>(bytes.size()));
    archive_entry_set_mtime(e, st.st_mtime, 0);
    ok = archive_write_header(a, e) == ARCHIVE_OK &&
         archive_write_data(a, bytes.data(), bytes.size()) == static_cast<la_ssize_t>(bytes.size());
    if (!ok) std::cerr << "sfxpack: " << path << ": " << archive_error_string(a) << "\n";
    archive_entry_free(e);
  }
  // Closing flushes the remaining compressed data through WritePayload, so size and checksum are
  // final only from here on. It stands left of && to run even after an earlier failure.
  ok = archive_write_close(a) == ARCHIVE_OK && ok;
  archive_write_free(a);

  install::sfx::Trailer trailer{};
  std::memcpy(trailer.Magic, install::sfx::TrailerMagic, sizeof trailer.Magic);
  trailer.PayloadOffset = stub.size();
  trailer.PayloadSize = payload.Written;
  trailer.PayloadCrc = static_cast<std::uint32_t>(payload.Crc);
  ok = ok && std::fwrite(&trailer, 1, sizeof trailer, out.File) == sizeof trailer;
  // Buffered data may fail to reach the disk only now, so the result of closing counts as well.
  ok = std::fclose(out.File) == 0 && ok;
  // Permissions are set before the rename, so the output name never refers to a file that is
  // incomplete or not yet executable.
  if (!ok || ::chmod(temporary.c_str(), 0755) != 0 ||
      std::rename(temporary.c_str(), output.c_str()) != 0) {
    std::remove(temporary.c_str());
    return Fail("cannot write " + output);
  }
  return 0;
}
