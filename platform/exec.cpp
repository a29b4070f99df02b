// Running another program directly (no shell), with the terminal handed over.
#include "platform/exec.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/backend.h"
#include "platform/files.h"

namespace platform {

namespace {

// Follows symbolic links and accepts a plain file only. The execute bit is left to the callers:
// FindProgram tests it for PATH entries, and ExecProgram tests the final path so that it can
// answer 5 instead of 2.
bool Runnable(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool HasDosProgramExtension(std::string_view name) {
  // At least five characters, so that a stem remains once the extension is cut off: "a.exe"
  // passes, ".exe" does not.
  if (name.size() < 5) return false;
  std::string ext(name.substr(name.size() - 4));
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return ext == ".exe" || ext == ".com";
}

}  // namespace

std::string FindProgram(std::string_view program) {
  if (program.empty()) return "";
  bool hasDirectory = program.find_first_of("/\\") != std::string_view::npos ||
                      (program.size() >= 2 && program[1] == ':');
  if (hasDirectory) {
    std::string p = HostPath(program);
    return Runnable(p) ? p : "";
  }
  std::string name(program);
  std::string stem;
  if (HasDosProgramExtension(name)) {
    stem = name.substr(0, name.size() - 4);
    for (char& c : stem) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  const char* pathVar = std::getenv("PATH");
  std::string path = pathVar ? pathVar : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t colon = path.find(':', start);
    std::string dir = path.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    // After the last entry start is size + 1, which ends the loop; a trailing colon leaves it at
    // size, for one more empty entry that is skipped.
    start = colon == std::string::npos ? path.size() + 1 : colon + 1;
    if (dir.empty()) continue;  // an empty entry would mean the current directory
    for (const std::string& candidate : {name, stem}) {
      if (candidate.empty()) continue;
      std::string full = dir + "/" + candidate;
      if (Runnable(full) && ::access(full.c_str(), X_OK) == 0) return full;
    }
  }
  if (!stem.empty()) {
    std::string p = HostPath(name);
    if (Runnable(p)) return p[0] == '/' ? p : "./" + p;
  }
  return "";
}

int ExecProgram(std::string_view program, const std::vector<std::string>& args, int& exitStatus) {
  exitStatus = 0;
  std::string path = FindProgram(program);
  if (path.empty()) return 2;
  if (::access(path.c_str(), X_OK) != 0) return 5;

  std::vector<std::string> words;
  words.emplace_back(program);
  for (const std::string& a : args) words.push_back(a);
  // The pointers lead into the strings of `words`, so that vector must be complete first and must
  // not change until execv has used them.
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  // The child reports a failed exec through this pipe (closed on success).
  int report[2];
  if (::pipe2(report, O_CLOEXEC) != 0) return 8;

  bool terminal = detail::ActiveBackend == detail::Backend::Terminal;
  if (terminal) detail::TerminalSuspend();
  struct sigaction ignore {}, oldInt {}, oldQuit {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGINT, &ignore, &oldInt);
  ::sigaction(SIGQUIT, &ignore, &oldQuit);

  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(report[0]);
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGQUIT, SIG_DFL);
    ::signal(SIGPIPE, SIG_DFL);
    ::signal(SIGXFSZ, SIG_DFL);
    ::execv(path.c_str(), argv.data());
    // Saved at once, before write can change errno. The child then leaves by _exit, so that it
    // neither runs the parent's exit handlers nor flushes its copies of the stdio buffers.
    int e = errno;
    ssize_t ignored = ::write(report[1], &e, sizeof e);
    (void)ignored;
    ::_exit(127);
  }
  int result = 0;
  ::close(report[1]);
  // No early return here: the signal handlers and the terminal must be restored below even when
  // fork fails.
  if (pid < 0) {
    result = 8;
  } else {
    int childErrno = 0;
    ssize_t n;
    // Waits until the exec is decided: success closes the pipe and gives 0 bytes, failure gives a
    // whole errno. The parent's own write end had to be closed first, or the end would never come.
    while ((n = ::read(report[0], &childErrno, sizeof childErrno)) < 0 && errno == EINTR) {
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (n == static_cast<ssize_t>(sizeof childErrno)) {
      result = childErrno == ENOENT ? 2 : childErrno == ENOMEM ? 8 : 5;
    } else if (WIFEXITED(status)) {
      exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
      // A child ended by SIGTERM (15) gives 143.
      exitStatus = 128 + WTERMSIG(status);
    }
  }
  ::close(report[0]);
  ::sigaction(SIGINT, &oldInt, nullptr);
  ::sigaction(SIGQUIT, &oldQuit, nullptr);
  if (terminal) detail::TerminalResume();
  return result;
}

}  // namespace platform
