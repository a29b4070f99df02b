// Printer devices: a file or a spooler command per device.
#include "platform/printer.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/backend.h"
#include "platform/exec.h"

namespace platform {

namespace {

constexpr int PrinterNotReady = 159;
constexpr int PrinterWriteError = 160;

// Children feeding printers, by stream (one printer open at a time is the
// usual case; a few are allowed).
struct Spool {
  std::FILE* Stream;
  pid_t Child;
};
// Holds an entry only for streams that StartCommand opened. ClosePrinter looks the stream up here
// to learn whether there is a child to wait for; a printer pointed at a file has none.
std::vector<Spool> Spools;

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Splits on runs of blanks and tabs, so no empty word comes out. Quotes have no special meaning:
// "lp -d  office" gives "lp", "-d", "office".
std::vector<std::string> Words(std::string_view s) {
  std::vector<std::string> words;
  std::string w;
  for (char c : s) {
    if (c == ' ' || c == '\t') {
      if (!w.empty()) words.push_back(w);
      w.clear();
    } else {
      w += c;
    }
  }
  if (!w.empty()) words.push_back(w);
  return words;
}

bool Fail(int code) {
  SetIoResult(code);
  return false;
}

bool StartCommand(TextFile& file, const std::vector<std::string>& words) {
  if (words.empty()) return Fail(PrinterNotReady);
  // Looked up before the fork, so a program that is not found is reported at opening with 159.
  std::string program = FindProgram(words[0]);
  if (program.empty()) return Fail(PrinterNotReady);
  int pipeFds[2];
  // Close-on-exec matters for the write end: if the command inherited it, its standard input would
  // never reach end of file. The dup2 copy on descriptor 0 does not carry the flag and stays open.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return Fail(PrinterNotReady);
  std::vector<char*> argv;
  // These pointers borrow the strings in words, which must stay unchanged until execv.
  for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  pid_t pid = ::fork();
  if (pid < 0) {
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    return Fail(PrinterNotReady);
  }
  if (pid == 0) {
    // The spooler's chatter must not land on the screen.
    int null = ::open("/dev/null", O_WRONLY);
    ::dup2(pipeFds[0], 0);
    if (null >= 0) {
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    ::signal(SIGPIPE, SIG_DFL);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(pipeFds[0]);
  std::FILE* f = ::fdopen(pipeFds[1], "wb");
  if (!f) {
    ::close(pipeFds[1]);
    ::waitpid(pid, nullptr, 0);
    return Fail(PrinterNotReady);
  }
  Spools.push_back({f, pid});
  file.Stream = f;
  SetIoResult(0);
  return true;
}

}  // namespace

// The name is lowered and one trailing colon dropped before comparing: "LPT2:" becomes "lpt2" and
// gives 2, while "LPT4" gives 0.
int PrinterDevice(std::string_view dosName) {
  std::string n;
  for (char c : dosName) n += Lower(c);
  if (!n.empty() && n.back() == ':') n.pop_back();
  if (n == "prn") {
    const char* v = std::getenv("TAV_PRN");
    // An empty TAV_PRN counts as unset.
    return v && *v ? 4 : 1;
  }
  if (n.size() == 4 && n.compare(0, 3, "lpt") == 0 && n[3] >= '1' && n[3] <= '3') return n[3] - '0';
  return 0;
}

std::string PrinterSetting(int device) {
  const char* name = device == 4 ? "TAV_PRN" : device == 1 ? "TAV_LPT1" : device == 2 ? "TAV_LPT2"
                                             : device == 3 ? "TAV_LPT3" : nullptr;
  if (!name) return "";
  const char* v = std::getenv(name);
  return v ? v : "";
}

bool OpenPrinter(TextFile& file, int device) {
  file = TextFile{};
  file.Device = device;
  file.Path = device == 4 ? "PRN" : "LPT" + std::to_string(device);
  std::string setting = PrinterSetting(device);
  bool ok;
  if (setting.rfind("file:", 0) == 0) {
    std::string path = detail::FromStartDirectory(setting.substr(5));
    std::FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "abe");
    if (f) {
      file.Stream = f;
      SetIoResult(0);
      ok = true;
    } else {
      ok = Fail(PrinterNotReady);
    }
  } else if (setting.rfind("cmd:", 0) == 0) {
    ok = StartCommand(file, Words(setting.substr(4)));
  } else if (setting.empty()) {
    ok = StartCommand(file, {"lp"});
  } else {
    ok = Fail(PrinterNotReady);  // a setting of no known form
  }
  // A failed open leaves no device number behind; Path keeps the name.
  if (!ok) file.Device = 0;
  return ok;
}

bool WritePrinter(TextFile& file, std::string_view text) {
  auto* f = static_cast<std::FILE*>(file.Stream);
  // The stream is buffered, so success here may only mean the text was stored. A later failure
  // shows up when ClosePrinter flushes.
  if (std::fwrite(text.data(), 1, text.size(), f) != text.size()) return Fail(PrinterWriteError);
  SetIoResult(0);
  return true;
}

bool ClosePrinter(TextFile& file) {
  auto* f = static_cast<std::FILE*>(file.Stream);
  file.Stream = nullptr;
  file.Device = 0;
  // Must come before the wait: closing the pipe gives the command its end of input, and a command
  // still reading would otherwise never exit.
  bool ok = std::fclose(f) == 0;
  for (std::size_t i = 0; i < Spools.size(); ++i) {
    if (Spools[i].Stream != f) continue;
    int status = 0;
    while (::waitpid(Spools[i].Child, &status, 0) < 0 && errno == EINTR) {
    }
    // A failed execv arrives here as exit status 127 and so becomes 160, as does a command ended
    // by a signal.
    ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    Spools.erase(Spools.begin() + static_cast<long>(i));
    break;
  }
  if (!ok) return Fail(PrinterWriteError);
  SetIoResult(0);
  return true;
}

}  // namespace platform
