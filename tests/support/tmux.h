// Driving a program in a real terminal: a detached tmux session of its own
// (a private tmux server), keys sent with send-keys, the screen read with
// capture-pane.  For end-to-end tests of the terminal backend.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

class TmuxSession {
 public:
  // Whether tmux can be run at all (tests skip without it).
  static bool Available();

  // Starts `command` (program and arguments, no shell) in `workdir` with the
  // extra environment settings ("NAME=value") in a terminal of the given size.
  // The locale is C.UTF-8 (LC_ALL, LC_CTYPE and TAV_CHARSET empty) unless the
  // settings say otherwise.
  TmuxSession(const std::vector<std::string>& command, const std::string& workdir,
              const std::vector<std::string>& environment = {}, int columns = 80, int lines = 25);
  ~TmuxSession();  // ends the session and its server
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Keys by tmux name ("Enter", "Escape", "F10", "M-x", "C-PageUp", "Up", ...).
  void SendKeys(const std::vector<std::string>& keys);
  // Text typed literally.
  void SendText(const std::string& text);
  // Raw bytes as the terminal would send them (e.g. "\x1b[<0;10;5M").
  void SendBytes(const std::string& bytes);

  // The screen: plain text, or with the colour escapes (-e).
  std::string Capture(bool withEscapes = false);
  // Waits until the screen shows `text`; false when the deadline passed.
  bool WaitForText(const std::string& text, int timeoutMs = 5000);
  // Waits until the program has ended; its exit status in `code`, or -1 when
  // tmux did not learn it (it sometimes does not: to test an exit status, run
  // the program from `sh -c '...; echo rc=$?; sleep 30'` and wait for the text).
  bool WaitForExit(int& code, int timeoutMs = 5000);
  void Resize(int columns, int lines);
  // A tmux format of the pane, e.g. "#{alternate_on} #{mouse_sgr_flag}".
  std::string Format(const std::string& format);
  // From now on, every byte the program writes is appended to `file` (for
  // what tmux does not report: the cursor shape, modes 1036 and 1039).
  void LogOutput(const std::string& file);

 private:
  std::string Run(const std::vector<std::string>& args, int* status = nullptr);
  std::string socket_;
  std::string config_;
};

}  // namespace testsupport
