// Runs one of the source checks of tools/ (check_layers.sh, check_packed.sh)
// on a tree, for the tests of those checks, or another command of the tools'
// tests.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace toolstest {

struct SourceCheck {
  int Code = -1;
  std::string Output;  // standard output and error
};

// Runs a shell command; its exit code and what it wrote (output and errors).
inline SourceCheck RunShellCommand(const std::string& command) {
  SourceCheck check;
  FILE* out = ::popen((command + " 2>&1").c_str(), "r");
  if (out == nullptr) return check;
  std::array<char, 512> buffer;
  while (std::fgets(buffer.data(), buffer.size(), out) != nullptr) check.Output += buffer.data();
  int status = ::pclose(out);
  check.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return check;
}

inline SourceCheck RunSourceCheck(const std::string& script, const std::string& root) {
  return RunShellCommand("sh " + std::string(LARDERON_SOURCE_DIR) + "/tools/" + script + " '" + root + "'");
}

}  // namespace toolstest
