// Start-up of the layer, the chain of exit steps and Halt.
#include "platform/runtime.h"

#include <unistd.h>

#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>

#include "platform/backend.h"
#include "platform/charset.h"
#include "platform/clock.h"
#include "platform/screen.h"
#include "platform/script.h"

namespace platform {

namespace detail {
Backend ActiveBackend = Backend::None;
std::string StartDirectory;
bool ValidDateSetting();

std::string FromStartDirectory(const std::string& path) {
  if (path.empty() || path[0] == '/' || StartDirectory.empty()) return path;
  return StartDirectory + "/" + path;
}
}  // namespace detail

namespace {

std::vector<ExitStep> ExitSteps;
int CurrentExitCode = 0;
bool Halting = false;
bool InAtExit = false;
HaltHandler OnHalt = nullptr;
std::string ProgramPath;

// The last lines of the screen with something on them (at most three, up to
// a blank line), without trailing blanks: where a run-time error's report is.
std::string LastScreenLines() {
  std::string text;
  int taken = 0;
  for (int line = ScreenLines; line >= 1 && taken < 3; --line) {
    std::string s = ScreenLine(line);
    std::size_t end = s.find_last_not_of(' ');
    if (end == std::string::npos) {
      if (taken > 0) break;
      continue;
    }
    text = s.substr(0, end + 1) + (taken > 0 ? "\n" : "") + text;
    ++taken;
  }
  return text;
}

void RunExitSteps() {
  // Each step is taken off the chain before it runs, so a Halt from inside a
  // step goes on with the rest and no step ever runs twice.
  while (!ExitSteps.empty()) {
    ExitStep step = ExitSteps.back();
    ExitSteps.pop_back();
    step();
  }
}

// Gives the terminal back.  After a run-time error the report the exit steps
// left at the bottom of the screen would vanish with the alternate screen, so
// it is written again on the normal screen.
void RestoreTerminal() {
  static bool restored = false;
  if (detail::ActiveBackend == detail::Backend::Terminal && !restored) {
    restored = true;
    std::string last = CurrentExitCode != 0 ? LastScreenLines() : "";
    detail::TerminalStop();
    if (!last.empty()) detail::TerminalPrintAfterExit(last);
  }
  std::fflush(nullptr);
}

void AtExit() {
  InAtExit = true;
  if (!Halting) {
    Halting = true;
    RunExitSteps();
  }
  RestoreTerminal();
}

std::string FindProgramFile(const char* argv0) {
  char buffer[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n > 0) return std::string(buffer, static_cast<std::size_t>(n));
  if (argv0 && realpath(argv0, buffer)) return buffer;
  return argv0 ? argv0 : "";
}

// An exception nobody catches is a run-time error like any other: the
// program ends through the exit steps, which close the open files and report
// the error, instead of dying with the files half written.  Running out of
// memory is a heap overflow; anything else (an index out of range, a text
// that is not a number) is a range check error.
[[noreturn]] void UncaughtException() {
  static bool inside = false;
  if (inside) std::abort();  // an exit step threw in its turn
  inside = true;
  int code = 201;
  if (std::exception_ptr error = std::current_exception()) {
    try {
      std::rethrow_exception(error);
    } catch (const std::bad_alloc&) {
      code = 203;
    } catch (...) {
    }
  }
  Halt(code);
}

bool Truthy(const char* v) { return v && *v && std::strcmp(v, "0") != 0; }

}  // namespace

std::vector<std::string> StartPlatform(int argc, char** argv) {
  ProgramPath = FindProgramFile(argc > 0 ? argv[0] : nullptr);
  char here[PATH_MAX];
  if (::getcwd(here, sizeof here)) detail::StartDirectory = here;
  std::vector<std::string> params;
  for (int i = 1; i < argc; ++i) params.emplace_back(argv[i]);

  if (!detail::ValidDateSetting()) {
    std::fprintf(stderr, "tav: TAV_DATE must be a date written YYYY-MM-DD\n");
    std::exit(2);
  }
  // A printer command that dies must give a write error, not end the program;
  // so must a write past a file-size limit (ulimit -f): EFBIG, a full disk,
  // reported and undone like one instead of a program killed half-way.
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
  std::set_terminate(UncaughtException);
  static bool registered = false;
  if (!registered) {
    std::atexit(AtExit);
    registered = true;
  }
  // The terminal and the texts for people follow the user's locale.
  SetActiveCharset(UserCharsetFromEnvironment());
  bool noMouse = Truthy(std::getenv("TAV_NOMOUSE"));
  const char* script = std::getenv("TAV_SCRIPT");
  if (script && *script) {
    detail::StartScriptFromFile(script);
    detail::MouseAvailable = !noMouse;
    return params;
  }
  if (!::isatty(0) || !::isatty(1)) {
    std::fprintf(stderr, "tav: Larderon needs a terminal (standard input and output must be a terminal)\n");
    std::exit(1);
  }
  detail::ResetScreen();
  detail::ResetInput();
  detail::MouseAvailable = !noMouse;
  if (!detail::TerminalStart()) {
    std::fprintf(stderr, "tav: cannot set up the terminal\n");
    std::exit(1);
  }
  detail::ActiveBackend = detail::Backend::Terminal;
  return params;
}

std::string ProgramFile() {
  if (ProgramPath.empty()) ProgramPath = FindProgramFile(nullptr);
  return ProgramPath;
}

void ChainExitStep(ExitStep step) {
  if (step) ExitSteps.push_back(step);
}

int ExitCode() { return CurrentExitCode; }

void SetHaltHandler(HaltHandler handler) { OnHalt = handler; }

void Halt(int code) {
  CurrentExitCode = code;
  Halting = true;
  RunExitSteps();
  if (OnHalt != nullptr && !InAtExit) {
    Halting = false;
    OnHalt(code);
  }
  RestoreTerminal();
  if (InAtExit) std::_Exit(code);
  std::exit(code);
}

}  // namespace platform
