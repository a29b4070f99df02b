// Build step for the tav program file.
//
//   settingstrailer PROGRAM
//       appends the settings trailer (1326 bytes: the byte 5 and "QQQQQ" at
//       offset 67, the 600-byte block with its factory defaults at offset
//       73, zeros around them) unless the file already ends with one.
//   settingstrailer --install SOURCE DEST
//       copies SOURCE to DEST keeping the settings block DEST holds (so a
//       rebuilt program keeps its user's settings); DEST is replaced in one
//       step and gets SOURCE's mode.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "state/settings_block.h"

namespace {

constexpr std::size_t TrailerSize = 1326;
constexpr std::size_t MarkerOffset = 67;  // the byte 5, then "QQQQQ"
constexpr std::size_t BlockOffset = 73;

bool ReadAll(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool HasTrailer(const std::string& bytes) {
  if (bytes.size() < TrailerSize) return false;
  std::size_t at = bytes.size() - TrailerSize + MarkerOffset;
  return bytes[at] == 5 && bytes.compare(at + 1, 5, "QQQQQ") == 0;
}

// Where the block starts, searching for five 'Q's in a row from the trailer
// distance as the program does; npos when there is none.
std::size_t FindBlock(const std::string& bytes) {
  if (bytes.size() < TrailerSize) return std::string::npos;
  int run = 0;
  for (std::size_t i = bytes.size() - TrailerSize; i < bytes.size(); ++i) {
    run = bytes[i] == 'Q' ? run + 1 : 0;
    if (run == 5) {
      if (i + 1 + sizeof(state::SettingsBlock) > bytes.size()) return std::string::npos;
      return i + 1;
    }
  }
  return std::string::npos;
}

int AppendTrailer(const std::string& path) {
  std::string bytes;
  if (!ReadAll(path, bytes)) {
    std::cerr << "settingstrailer: cannot read " << path << "\n";
    return 1;
  }
  if (HasTrailer(bytes)) return 0;
  std::string trailer(TrailerSize, '\0');
  trailer[MarkerOffset] = 5;
  trailer.replace(MarkerOffset + 1, 5, "QQQQQ");
  state::SettingsBlock defaults = state::DefaultSettings();
  std::memcpy(trailer.data() + BlockOffset, &defaults, sizeof defaults);
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(trailer.data(), static_cast<std::streamsize>(trailer.size()));
  out.close();
  if (!out) {
    std::cerr << "settingstrailer: cannot write " << path << "\n";
    return 1;
  }
  return 0;
}

int Install(const std::string& source, const std::string& dest) {
  std::string bytes;
  if (!ReadAll(source, bytes)) {
    std::cerr << "settingstrailer: cannot read " << source << "\n";
    return 1;
  }
  std::string old;
  if (ReadAll(dest, old)) {
    std::size_t from = FindBlock(old);
    std::size_t to = FindBlock(bytes);
    if (from != std::string::npos && to != std::string::npos) {
      bytes.replace(to, sizeof(state::SettingsBlock), old, from, sizeof(state::SettingsBlock));
    }
    if (old == bytes) return 0;
  }
  const std::string temp = dest + ".new";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::cerr << "settingstrailer: cannot write " << temp << "\n";
      std::remove(temp.c_str());
      return 1;
    }
  }
  struct stat info {};
  if (::stat(source.c_str(), &info) == 0) ::chmod(temp.c_str(), info.st_mode & 07777);
  std::error_code ec;
  std::filesystem::rename(temp, dest, ec);
  if (ec) {
    std::cerr << "settingstrailer: cannot replace " << dest << ": " << ec.message() << "\n";
    std::remove(temp.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2) return AppendTrailer(argv[1]);
  if (argc == 4 && std::strcmp(argv[1], "--install") == 0) return Install(argv[2], argv[3]);
  std::cerr << "usage: settingstrailer PROGRAM | settingstrailer --install SOURCE DEST\n";
  return 2;
}
