#include "tests/support/scratch.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace testsupport {

namespace {

// Removes a scratch directory, also when a test left read-only parts in it.
void RemoveTree(const std::filesystem::path& path) {
  std::error_code ec;
  for (auto& entry : std::filesystem::recursive_directory_iterator(path, ec)) {
    std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  }
  std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path, ec);
}

// The scratch directories alive in this process.  A process that ends in the
// middle of a test (a death test's child, a test of the program's exit path)
// never runs their destructors; it removes them as it exits.  A forked child
// inherits its parent's list and leaves those alone.
struct LiveDirectory {
  std::filesystem::path Path;
  pid_t Owner;
};

std::vector<LiveDirectory>& LiveDirectories() {
  static std::vector<LiveDirectory> live;
  return live;
}

void RemoveLeftOvers() {
  for (const LiveDirectory& d : LiveDirectories())
    if (d.Owner == ::getpid()) RemoveTree(d.Path);
  LiveDirectories().clear();
}

void Register(const std::filesystem::path& path) {
  static const bool installed = [] {
    LiveDirectories();  // built first, so that it is still there at exit
    return std::atexit(RemoveLeftOvers) == 0;
  }();
  (void)installed;
  LiveDirectories().push_back({path, ::getpid()});
}

void Unregister(const std::filesystem::path& path) {
  auto& live = LiveDirectories();
  live.erase(std::remove_if(live.begin(), live.end(),
                            [&](const LiveDirectory& d) { return d.Path == path; }),
             live.end());
}

}  // namespace

ScratchDir::ScratchDir() {
  previous_ = std::filesystem::current_path();
  std::random_device rd;
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = std::filesystem::temp_directory_path() /
                     ("larderon-test-" + std::to_string(::getpid()) + "-" + std::to_string(rd()));
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      Register(path_);
      std::filesystem::current_path(path_);
      return;
    }
  }
  throw std::runtime_error("cannot create a scratch directory");
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  std::filesystem::current_path(previous_, ec);
  RemoveTree(path_);
  Unregister(path_);
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> out;
  std::string line;
  for (char c : text) {
    if (c == '\r') continue;
    if (c == '\n') {
      out.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) out.push_back(line);
  return out;
}

std::vector<std::string> DirectoryNames(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace testsupport
