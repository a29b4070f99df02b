/*
 * Runs tav as a child process in a scratch directory and turns what it leaves behind into a
 * TavRun. RunTav puts the program copy and data files in place, hands over the script and dump
 * paths through the environment, and waits with a time limit. Only once the child is gone does it
 * read the output and let ParseDumps cut the dump into screens. The starter set is not part of a
 * run: a test that needs it calls CopyStarterSet first.
 */
#include "tests/support/tav_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace testsupport {

std::string TavScreen::Text(int line, int column, int length) const {
  return Lines[line - 1].substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(length));
}

std::string TavScreen::All() const {
  std::string s;
  for (const std::string& l : Lines) s += l + "\n";
  return s;
}

std::vector<TavScreen> ParseDumps(const std::string& bytes) {
  std::vector<TavScreen> screens;
  std::size_t at = 0;
  while (at < bytes.size()) {
    std::size_t end = bytes.find('\n', at);
    if (end == std::string::npos) break;
    std::string header = bytes.substr(at, end - at);
    at = end + 1;
    // rfind from position 0 tests only the start of the line; lines between dumps that are not
    // headers are skipped.
    if (header.rfind("=== dump", 0) != 0) continue;
    TavScreen screen;
    int number = 0;
    char shown[16] = {};
    if (std::sscanf(header.c_str(), "=== dump %d cursor %d,%d %15s", &number, &screen.CursorLine,
                    &screen.CursorColumn, shown) == 4) {
      screen.CursorShown = std::strcmp(shown, "shown") == 0;
    }
    // A screen is 25 lines of 80 characters and 25 lines of 160 hex digits, each with a newline:
    // 2025 + 4025 = 6050 bytes. It is read by position, so a cell that holds a newline byte does
    // no harm.
    if (at + 25 * 81 + 25 * 161 > bytes.size()) throw std::runtime_error("a dump was cut short");
    for (int l = 0; l < 25; ++l) {
      screen.Lines[l] = bytes.substr(at, 80);
      at += 81;
    }
    for (int l = 0; l < 25; ++l) {
      for (int c = 0; c < 80; ++c) {
        // Two hex digits per cell: column index 3 is read at offset 6, and "1F" gives 31.
        screen.Attributes[l][c] =
            static_cast<std::uint8_t>(std::stoi(bytes.substr(at + static_cast<std::size_t>(2 * c), 2), nullptr, 16));
      }
      at += 161;
    }
    screens.push_back(screen);
  }
  return screens;
}

std::string TavCopy(const ScratchDir& dir) {
  std::string copy = dir.file("tav");
  if (!std::filesystem::exists(copy)) {
    std::filesystem::copy_file(LARDERON_TAV, copy);
    std::filesystem::permissions(copy, std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
  }
  return copy;
}

void CopyShippedFiles(const ScratchDir& dir) {
  const std::filesystem::path data = std::filesystem::path(LARDERON_SOURCE_DIR) / "data";
  for (const auto& entry : std::filesystem::directory_iterator(data)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    if (name == "CMakeLists.txt" || name == "README.md") continue;
    if (!std::filesystem::exists(dir.path() / name)) std::filesystem::copy_file(entry.path(), dir.path() / name);
  }
}

void CopyStarterSet(const ScratchDir& dir) {
  const std::filesystem::path built = std::filesystem::path(LARDERON_BINARY_DIR) / "starter" / "american";
  for (const char* name : {"INGRED.DAT", "INGRED.KEY", "INGOVER.KEY", "RECIPE.DAT", "RECIPE.KEY", "MEAL.DAT",
                           "MEAL.KEY", "PLAN.DAT", "PLAN.KEY"}) {
    if (!std::filesystem::exists(built / name))
      throw std::runtime_error(std::string(name) + " of the starter set is not built");
    // Without options copy_file throws when the target exists, so unlike CopyShippedFiles this
    // needs a directory that has none of these files yet.
    std::filesystem::copy_file(built / name, dir.path() / name);
  }
}

TavRun RunTav(const ScratchDir& dir, const std::string& script, const TavOptions& options) {
  const std::string program = TavCopy(dir);
  if (options.ShippedFiles) CopyShippedFiles(dir);
  const std::string scriptFile = dir.file(".script");
  const std::string dumpFile = dir.file(".dump");
  const std::string outputFile = dir.file(".output");
  WriteFileBytes(scriptFile, script);
  // A dump from an earlier run here would otherwise pass for this run's if the program wrote none.
  std::filesystem::remove(dumpFile);

  pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("cannot start tav");
  if (child == 0) {
    // The child leaves by _exit, so the test process's exit handlers and buffered output are not
    // run a second time. Code 126 means the setup failed, 127 that execv did.
    if (::chdir((dir.path() / options.StartIn).c_str()) != 0) ::_exit(126);
    int out = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int in = ::open("/dev/null", O_RDONLY);
    if (out < 0 || in < 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(out, 2);
    ::setenv("TAV_SCRIPT", scriptFile.c_str(), 1);
    ::setenv("TAV_DUMP", dumpFile.c_str(), 1);
    ::setenv("TAV_DATE", options.Date.c_str(), 1);
    ::unsetenv("TAV_NOMOUSE");
    // A UTF-8 locale, whatever the tests were started in.
    for (const char* v : {"LC_ALL", "LC_CTYPE", "TAV_CHARSET"}) ::unsetenv(v);
    ::setenv("LANG", "C.UTF-8", 1);
    // Set last, so an option can override the values above, LANG for instance.
    for (const auto& [name, value] : options.Environment) ::setenv(name.c_str(), value.c_str(), 1);
    // The pointers refer to strings in options, which outlive the execv call; the list must end
    // with a null pointer.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>("tav"));
    for (const std::string& a : options.Arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }

  TavRun run;
  int status = 0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.TimeoutSeconds);
  for (;;) {
    // WNOHANG returns at once while the child runs, which lets the loop check the deadline every 5
    // ms.
    pid_t done = ::waitpid(child, &status, WNOHANG);
    if (done == child) break;
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(child, SIGKILL);
      ::waitpid(child, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  if (WIFEXITED(status)) {
    run.ExitCode = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    // A child killed at the deadline by SIGKILL (9) gives 137.
    run.ExitCode = 128 + WTERMSIG(status);
  }
  // With no dump file Dumps stays empty, so check its size before indexing.
  if (std::filesystem::exists(dumpFile)) run.Dumps = ParseDumps(ReadFileBytes(dumpFile));
  if (std::filesystem::exists(outputFile)) run.Output = ReadFileBytes(outputFile);
  return run;
}

}  // namespace testsupport
