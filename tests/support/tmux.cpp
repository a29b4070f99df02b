/*
 * Drives a program inside a detached tmux session by running the tmux command line once per
 * operation. Each method builds the arguments of a tmux subcommand and passes them to Run, which
 * adds the socket name and configuration file that tie the calls to one private server. RunProgram
 * then spawns the process, waits for it and hands back what it printed. Nothing is pushed to the
 * caller, so the two waiting methods poll the server every 20 ms until a condition holds or a
 * deadline passes.
 */
#include "tests/support/tmux.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace testsupport {

namespace {

// Runs a program (no shell) and returns its standard output.  The output
// goes through a file, not a pipe: the tmux server that the first call starts
// keeps the descriptors it inherited open, and a pipe would never end.
std::string RunProgram(const std::vector<std::string>& args, int* status) {
  // A writable array, since mkstemp puts the final name in place of the X's; the same array then
  // serves to unlink the file.
  char path[] = "/tmp/larderon-tmux-out-XXXXXX";
  int fd = ::mkstemp(path);
  if (fd < 0) throw std::runtime_error("cannot make a temporary file");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child's standard output shares its file offset with fd, so the offset stands after the
  // output once the child has written, and the parent has to rewind before it reads.
  posix_spawn_file_actions_adddup2(&actions, fd, 1);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int r = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Stands when the spawn itself fails: as a wait status it means exit code 127, so a missing tmux
  // shows up as a nonzero status and not as an exception.
  int st = 127 << 8;
  if (r == 0) ::waitpid(pid, &st, 0);
  std::string text;
  ::lseek(fd, 0, SEEK_SET);
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
  ::close(fd);
  ::unlink(path);
  if (status) *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return text;
}

}  // namespace

bool TmuxSession::Available() {
  int status = -1;
  RunProgram({"tmux", "-V"}, &status);
  return status == 0;
}

TmuxSession::TmuxSession(const std::vector<std::string>& command, const std::string& workdir,
                         const std::vector<std::string>& environment, int columns, int lines) {
  std::random_device rd;
  // The process id and a random number keep sessions apart, both between test processes and within
  // one.
  socket_ = "larderon-" + std::to_string(::getpid()) + "-" + std::to_string(rd());
  config_ = "/tmp/" + socket_ + ".conf";
  {
    // The inner block closes the stream, so the settings are on disk before the first Run starts
    // the server that reads them.
    std::ofstream conf(config_);
    // remain-on-exit keeps the pane after its program ends; WaitForExit and a late Capture depend
    // on that.
    conf << "set -g remain-on-exit on\n"
            "set -g status off\n"
            "set -g escape-time 0\n"
            "set -g default-terminal screen\n";
  }
  std::vector<std::string> args = {"new-session", "-d", "-s", "main", "-x", std::to_string(columns),
                                   "-y", std::to_string(lines), "-c", workdir};
  // A UTF-8 locale unless the test names another.
  std::vector<std::string> settings = {"LC_ALL=", "LC_CTYPE=", "TAV_CHARSET=", "LANG=C.UTF-8"};
  // The caller's settings come after the defaults, so for a repeated name the later value wins.
  settings.insert(settings.end(), environment.begin(), environment.end());
  for (const std::string& e : settings) {
    args.push_back("-e");
    args.push_back(e);
  }
  for (const std::string& c : command) args.push_back(c);
  int status = -1;
  Run(args, &status);
  if (status != 0) throw std::runtime_error("tmux did not start the session");
}

TmuxSession::~TmuxSession() {
  Run({"kill-server"});
  std::remove(config_.c_str());
}

std::string TmuxSession::Run(const std::vector<std::string>& args, int* status) {
  // -u: tmux takes the terminal for UTF-8 whatever locale the tests run in.
  std::vector<std::string> full = {"tmux", "-u", "-f", config_, "-L", socket_};
  full.insert(full.end(), args.begin(), args.end());
  return RunProgram(full, status);
}

void TmuxSession::SendKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> args = {"send-keys", "-t", "main"};
  args.insert(args.end(), keys.begin(), keys.end());
  Run(args);
}

void TmuxSession::SendText(const std::string& text) { Run({"send-keys", "-t", "main", "-l", text}); }

void TmuxSession::SendBytes(const std::string& bytes) {
  std::vector<std::string> args = {"send-keys", "-t", "main", "-H"};
  char hex[3];
  // unsigned char keeps each value within two hex digits: byte 0xC3 gives "c3", where a negative
  // char would widen to "ffffffc3" and be cut.
  for (unsigned char c : bytes) {
    std::snprintf(hex, sizeof hex, "%02x", c);
    args.emplace_back(hex);
  }
  Run(args);
}

std::string TmuxSession::Capture(bool withEscapes) {
  std::vector<std::string> args = {"capture-pane", "-p", "-t", "main"};
  if (withEscapes) args.push_back("-e");
  return Run(args);
}

bool TmuxSession::WaitForText(const std::string& text, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    // The screen is read before the clock, so even a timeout of 0 gets one look.
    if (Capture().find(text) != std::string::npos) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool TmuxSession::WaitForExit(int& code, int timeoutMs) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // The zero time point means that the pane has not yet been seen dead.
  std::chrono::steady_clock::time_point deadSince{};
  for (;;) {
    std::string s = Run({"display-message", "-p", "-t", "main", "#{pane_dead} #{pane_dead_status}"});
    // "1 3" is a dead pane with exit status 3, so code becomes 3; "1 " followed by a newline is a
    // dead pane of unknown status; a leading 0 is a running program.
    if (s.rfind("1 ", 0) == 0) {
      if (s.size() > 2 && s[2] >= '0' && s[2] <= '9') {
        code = std::atoi(s.c_str() + 2);
        return true;
      }
      // tmux does not always learn the status of a program that ended
      // (tests that need it run the program from a shell that prints it).
      auto now = std::chrono::steady_clock::now();
      if (deadSince == std::chrono::steady_clock::time_point{}) deadSince = now;
      // The status gets half a second to turn up after the pane is first seen dead, before -1 is
      // reported.
      if (now - deadSince > std::chrono::milliseconds(500)) {
        code = -1;
        return true;
      }
    }
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::string TmuxSession::Format(const std::string& format) {
  std::string s = Run({"display-message", "-p", "-t", "main", format});
  while (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

void TmuxSession::LogOutput(const std::string& file) {
  Run({"pipe-pane", "-o", "-t", "main", "cat >> '" + file + "'"});
}

void TmuxSession::Resize(int columns, int lines) {
  // No client is attached whose terminal could set the size, so the window is resized directly.
  Run({"resize-window", "-t", "main", "-x", std::to_string(columns), "-y", std::to_string(lines)});
}

}  // namespace testsupport
