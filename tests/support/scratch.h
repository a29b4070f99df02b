// Scratch directories for tests: every test works in a fresh directory of its
// own under the system's temporary directory, never in the build's demo
// directory or the user's data.
#pragma once

#include <filesystem>
#include <string>
#include <vector>
#include <vector>

namespace testsupport {

class ScratchDir {
 public:
  ScratchDir();   // creates a fresh directory and changes into it
  ~ScratchDir();  // changes back and removes it
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

// The lines of a text (line ends CR LF or LF; a last line without one counts).
std::vector<std::string> TextLines(const std::string& text);

// Writes a file of bytes or text; reads one back whole.
void WriteFileBytes(const std::string& path, const std::string& bytes);
std::string ReadFileBytes(const std::string& path);
// The names in a directory, hidden ones too, in order (to see that nothing
// was left beside a file).
std::vector<std::string> DirectoryNames(const std::filesystem::path& dir);

}  // namespace testsupport
