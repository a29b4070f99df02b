#include "tests/randomkeys/tester/random_keys.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace randomkeys {

namespace {

// A small generator of our own (splitmix64), so that a seed gives the same
// script with every compiler and library.
struct Random {
  std::uint64_t State;
  std::uint64_t Next() {
    std::uint64_t z = (State += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
  int Between(int low, int high) { return low + Below(high - low + 1); }
  bool Chance(int percent) { return Below(100) < percent; }
  template <typename T, std::size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[Below(static_cast<int>(N))];
  }
};

// What is typed: letters, digits, blanks and a few signs, never a path (no
// '.', '/' or '\' outside a number, so no directory or program outside the
// run's own can be named), never a quote.
std::string Word(Random& r) {
  // OTHER is the run's second directory (Change Directory, the merge's
  // target); "*" lists the directories.
  static const char* const words[] = {"salt", "Soup", "beans", "MILK", "Tomato", "rice", "oil",
                                      "Cake", "egg", "Apple Pie", "cup", "TBS", "tsp", "OZ",
                                      "lb", "Chicken", "a", "Q", "Z", "x y", "OTHER", "*"};
  if (r.Chance(50)) return r.Pick(words);
  std::string w;
  const int n = r.Between(1, 12);
  for (int i = 0; i < n; ++i) {
    const int c = r.Below(40);
    if (c < 26) w += static_cast<char>((r.Chance(50) ? 'a' : 'A') + c);
    else if (c < 36) w += static_cast<char>('0' + (c - 26));
    else w += " ,-%"[c - 36];
  }
  return w;
}

std::string Number(Random& r) {
  switch (r.Below(5)) {
    case 0: return std::to_string(r.Below(10));
    case 1: return std::to_string(r.Below(1000));
    case 2: return std::to_string(r.Below(100)) + "." + std::to_string(r.Below(100));
    case 3: return std::to_string(r.Between(1, 99)) + "%";
    default: return std::to_string(r.Below(100000));
  }
}

std::string Typed(const std::string& text) { return "\"" + text + "\""; }

// One action: a key or a short run of keys a user would press together.
void Action(Random& r, Tokens& out) {
  static const char* const hotKeys[] = {"Alt-I", "Alt-R", "Alt-M", "Alt-P"};
  static const char* const answers[] = {"\"Y\"", "\"N\"", "\"y\"", "\"n\"", "\"S\"", "\"P\"",
                                        "\"D\"", "\"O\"", "\"A\"", "\"1\"", "\"T\"", "\"V\""};
  static const char* const recordMoves[] = {"PgDn", "PgUp", "Ctrl-B", "Ctrl-E", "Ctrl-PgUp",
                                            "Ctrl-PgDn", "Home", "End"};
  static const char* const fieldMoves[] = {"Tab", "Shift-Tab", "Up", "Down", "Left", "Right",
                                           "Enter", "Down", "Tab"};
  static const char* const editing[] = {"Backspace", "Del", "Ctrl-U", "F4", "Ins", "Space",
                                        "Backspace", "Ctrl-Y", "Ctrl-T", "Ctrl-U", "F4", "Home"};
  static const char* const commands[] = {"Ins", "Ctrl-A", "Ctrl-D", "Ctrl-F", "Ctrl-G", "Ctrl-L",
                                         "Ctrl-N", "Ctrl-P", "Ctrl-R", "Alt-C", "Alt-E", "Alt-A",
                                         "Alt-L", "Alt-N", "Ctrl-W", "Ctrl-K"};
  static const char* const functionKeys[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8",
                                             "F9", "Shift-F3"};
  const int roll = r.Below(100);
  if (roll < 7) {
    out.push_back(r.Pick(hotKeys));
  } else if (roll < 13) {
    // The menu: a title, an entry, perhaps a submenu.
    out.push_back("F10");
    for (int i = r.Below(6); i > 0; --i) out.push_back(r.Chance(80) ? "Right" : "Left");
    for (int i = r.Below(9); i > 0; --i) out.push_back(r.Chance(85) ? "Down" : "Up");
    out.push_back(r.Chance(85) ? "Enter" : "Esc");
    if (r.Chance(30)) {
      for (int i = r.Below(5); i > 0; --i) out.push_back("Down");
      out.push_back("Enter");
    }
  } else if (roll < 19) {
    out.push_back("Esc");
  } else if (roll < 25) {
    out.push_back("Enter");
  } else if (roll < 31) {
    out.push_back(r.Pick(answers));
  } else if (roll < 38) {
    out.push_back(r.Pick(recordMoves));
  } else if (roll < 51) {
    for (int i = r.Between(1, 4); i > 0; --i) out.push_back(r.Pick(fieldMoves));
  } else if (roll < 63) {
    out.push_back(Typed(r.Chance(60) ? Word(r) : Number(r)));
    if (r.Chance(50)) out.push_back(r.Chance(70) ? "Enter" : "Tab");
  } else if (roll < 72) {
    // An edit, and now and then straight on to another screen or command,
    // as a user who changes their mind does.
    out.push_back(r.Pick(editing));
    if (r.Chance(20)) out.push_back(r.Chance(50) ? r.Pick(hotKeys) : r.Pick(commands));
  } else if (roll < 82) {
    out.push_back(r.Pick(commands));
    // A question usually follows a command: answered at once, often.
    if (r.Chance(40)) out.push_back(r.Pick(answers));
  } else if (roll < 85) {
    out.push_back(r.Pick(functionKeys));
  } else if (roll < 87) {
    // A click; a right click is help.
    std::string click = r.Chance(90) ? "click " : "rclick ";
    const int line = r.Chance(30) ? 1 : r.Between(1, 25);
    out.push_back(click + std::to_string(line) + " " + std::to_string(r.Between(1, 80)));
  } else if (roll < 92) {
    // A whole record's worth: a name and a few fields.
    out.push_back(r.Chance(70) ? "Ins" : "Ctrl-A");
    out.push_back(Typed(Word(r)));
    for (int i = r.Between(1, 4); i > 0; --i) {
      out.push_back("Tab");
      out.push_back(Typed(r.Chance(50) ? Number(r) : Word(r)));
    }
    if (r.Chance(50)) out.push_back("PgDn");
  } else if (roll < 96) {
    out.push_back(Typed(std::string(1, static_cast<char>('A' + r.Below(26)))));
  } else {
    // A key held down.
    const std::string key = r.Chance(50) ? std::string(r.Pick(recordMoves)) : std::string(r.Pick(fieldMoves));
    for (int i = r.Between(3, 12); i > 0; --i) out.push_back(key);
  }
}

std::string Trim(const std::string& s) {
  const std::size_t a = s.find_first_not_of(" \t\r\n");
  if (a == std::string::npos) return "";
  return s.substr(a, s.find_last_not_of(" \t\r\n") - a + 1);
}

std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// The lines of a text that contain `what`.
std::vector<std::string> LinesWith(const std::string& text, const std::string& what) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.find(what) != std::string::npos) lines.push_back(line);
  return lines;
}

// Hexadecimal addresses and thread numbers out, so that one fault gives one
// signature from run to run.
std::string WithoutAddresses(const std::string& line) {
  std::string out;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line.compare(i, 2, "0x") == 0) {
      i += 2;
      while (i < line.size() && std::isxdigit(static_cast<unsigned char>(line[i]))) ++i;
      out += "0x";
      --i;
      continue;
    }
    out += line[i];
  }
  return out;
}

// The first frame of a sanitizer's stack that is in the program's own code
// ("in food::Something /path/file.cpp:12"), for the signature.
std::string FirstOwnFrame(const std::string& output) {
  std::istringstream in(output);
  for (std::string line; std::getline(in, line);) {
    const std::size_t at = line.find(" in ");
    if (line.find("    #") != 0 || at == std::string::npos) continue;
    if (line.find("/usr/") != std::string::npos || line.find("libsanitizer") != std::string::npos ||
        line.find("__asan") != std::string::npos || line.find("__interceptor") != std::string::npos)
      continue;
    return WithoutAddresses(line.substr(at + 4));
  }
  return "";
}

struct Child {
  int Status = 0;
  bool TimedOut = false;
};

// Runs a program in `directory` with exactly the environment given, its
// standard input from /dev/null and its output into `output`.
Child RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                 const fs::path& directory, const fs::path& output, const Setup& setup, bool limited) {
  std::vector<char*> args, env;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : environment) env.push_back(const_cast<char*>(e.c_str()));
  env.push_back(nullptr);
  const std::string dir = directory.string(), out = output.string();
  const rlim_t cpu = static_cast<rlim_t>(setup.CpuSeconds);

  Child child;
  const pid_t pid = ::fork();
  if (pid < 0) {
    child.Status = -1;
    return child;
  }
  if (pid == 0) {
    // Only calls that are safe after a fork in a process with threads.
    if (::chdir(dir.c_str()) != 0) ::_exit(126);
    const int in = ::open("/dev/null", O_RDONLY);
    const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || o < 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(o, 1);
    ::dup2(o, 2);
    ::setpgid(0, 0);
    rlimit none{0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    if (limited) {
      rlimit processor{cpu, cpu + 5};
      ::setrlimit(RLIMIT_CPU, &processor);
      // The program file itself is written at every Alt-X (the settings).
      rlimit size{512ull << 20, 512ull << 20};
      ::setrlimit(RLIMIT_FSIZE, &size);
    }
    ::execve(args[0], args.data(), env.data());
    ::_exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(setup.WallSeconds);
  for (;;) {
    const pid_t done = ::waitpid(pid, &child.Status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) {
      child.Status = -1;
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      child.TimedOut = true;
      ::kill(-pid, SIGKILL);
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &child.Status, 0);
      break;
    }
    const timespec pause{0, 5 * 1000 * 1000};
    ::nanosleep(&pause, nullptr);
  }
  return child;
}

// The plain files of data/ that are not shipped (LARDERON_UNSHIPPED_DATA).
// A directory of the run for the keys to change to or merge into.
constexpr const char* Second = "OTHER";

bool Unshipped(const std::string& name) {
  return name == "CMakeLists.txt" || name == "README.md" || name == "help-keywords.txt" ||
         name == "staples.txt" || name == "SHIPPED.SUM";
}

// The run's directory: the starter data, the shipped plain files and the
// program (a hard link where the file system allows: the program replaces
// its own file, never writes into it, so the build's copy stays as it is).
bool Prepare(const Setup& setup, const fs::path& run) {
  std::error_code error;
  fs::remove_all(run, error);
  fs::create_directories(run / ".nowhere", error);
  fs::create_directories(run / Second, error);
  if (error) return false;
  for (const fs::path& from : {setup.StarterDirectory, setup.DataDirectory}) {
    for (const auto& entry : fs::directory_iterator(from, error)) {
      if (!entry.is_regular_file() || Unshipped(entry.path().filename().string())) continue;
      const fs::path to = run / entry.path().filename();
      if (!fs::exists(to)) fs::copy_file(entry.path(), to, error);
      if (error) return false;
    }
  }
  fs::create_hard_link(setup.Tav, run / "tav", error);
  if (error) {
    error.clear();
    fs::copy_file(setup.Tav, run / "tav", error);
  }
  return !error;
}

std::vector<std::string> Environment(const Setup& setup, const fs::path& run) {
  const std::string printer = "file:" + (run / "PRINTER.OUT").string();
  return {"PATH=" + (run / ".nowhere").string(),
          "HOME=" + run.string(),
          "LC_ALL=C",
          "TERM=dumb",
          "TAV_SCRIPT=" + (run / ".script").string(),
          "TAV_DUMP=" + (run / ".dump").string(),
          "TAV_DATE=2026-03-15",
          "TAV_SCRIPT_STEPS=" + std::to_string(setup.PollLimit),
          "TAV_PRN=" + printer,
          "TAV_LPT1=" + printer,
          "TAV_LPT2=" + printer,
          "TAV_LPT3=" + printer,
          "ASAN_OPTIONS=detect_leaks=1",
          "UBSAN_OPTIONS=print_stacktrace=1"};
}

Verdict Failure(std::string kind, std::string detail, std::string signature) {
  return Verdict{true, std::move(kind), std::move(detail), std::move(signature)};
}

std::string FirstLines(const std::string& text, int count) {
  std::istringstream in(text);
  std::string out;
  for (std::string line; count > 0 && std::getline(in, line); --count) out += line + "\n";
  return out;
}

// What the program's output says went wrong, or nothing.
Verdict FromOutput(const std::string& output) {
  for (const char* sanitizer : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer"}) {
    std::vector<std::string> lines = LinesWith(output, sanitizer);
    if (lines.empty()) continue;
    const std::string kind = WithoutAddresses(lines.front().substr(lines.front().find("ERROR:")));
    std::string where = FirstOwnFrame(output);
    return Failure("sanitizer", kind + (where.empty() ? "" : "\n  at " + where),
                   kind.substr(0, kind.find(" on ")) + " " + where);
  }
  std::vector<std::string> undefined = LinesWith(output, "runtime error:");
  if (!undefined.empty()) {
    const std::string& line = undefined.front();
    return Failure("sanitizer", line, "UBSan " + line.substr(0, line.find(" runtime error")));
  }
  std::vector<std::string> loops = LinesWith(output, "polls without a key");
  if (!loops.empty()) return Failure("hang", Trim(loops.front()), "hang: polls");
  return {};
}

}  // namespace

int ActionsOf(std::uint64_t seed) {
  Random r{seed ^ 0x5EEDull};
  return r.Between(40, 160);
}

Tokens RandomScript(std::uint64_t seed, int actions) {
  Random r{seed};
  Tokens tokens;
  // Alt-X at a random moment in some scripts (it saves the settings); the
  // others end when the keys run out (Ctrl-Break).
  const int altX = r.Chance(30) ? r.Below(actions) : -1;
  // Most runs go straight into an editor: the records are where the data is.
  static const char* const editors[] = {"Alt-I", "Alt-R", "Alt-M", "Alt-P"};
  if (r.Chance(70)) tokens.push_back(r.Pick(editors));
  for (int i = 0; i < actions; ++i) {
    if (i == altX) tokens.push_back("Alt-X");
    Action(r, tokens);
  }
  return tokens;
}

std::string ScriptText(const Tokens& tokens, const std::vector<std::string>& comments) {
  std::string text;
  for (const std::string& c : comments) text += "# " + c + "\n";
  std::string line;
  for (const std::string& t : tokens) {
    if (!line.empty() && line.size() + t.size() > 72) {
      text += line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + t;
  }
  if (!line.empty()) text += line + "\n";
  return text;
}

Tokens ParseScript(const std::string& text) {
  Tokens tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      ++i;
    } else if (c == '#') {
      while (i < text.size() && text[i] != '\n') ++i;
    } else {
      std::string t;
      bool quoted = false;
      while (i < text.size()) {
        const char d = text[i];
        if (!quoted && (d == ' ' || d == '\t' || d == '\r' || d == '\n' || d == '#')) break;
        if (d == '\n') break;
        if (d == '"') quoted = !quoted;
        if (d == '\\' && quoted && i + 1 < text.size()) t += text[i++];
        t += text[i++];
      }
      // A click takes its line and column with it.
      if (t == "click" || t == "rclick") {
        for (int part = 0; part < 2; ++part) {
          while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
          std::string n;
          while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) n += text[i++];
          t += " " + n;
        }
      }
      tokens.push_back(t);
    }
  }
  return tokens;
}

std::string Describe(const Verdict& verdict) {
  if (!verdict.Failed) return "passed";
  return verdict.Kind + ": " + verdict.Detail;
}

Verdict RunScript(const Setup& setup, const Tokens& tokens, const std::string& runName) {
  const fs::path run = setup.WorkDirectory / runName;
  if (!Prepare(setup, run)) return Failure("script", "cannot lay out " + run.string(), "setup");
  WriteAll(run / ".script", ScriptText(tokens));

  Verdict verdict;
  const Child tav = RunProgram({(run / "tav").string()}, Environment(setup, run), run, run / ".output",
                               setup, true);
  const std::string output = ReadAll(run / ".output");
  verdict = FromOutput(output);
  if (!verdict.Failed) {
    if (tav.TimedOut) {
      verdict = Failure("hang", "no end after " + std::to_string(setup.WallSeconds) + " s", "hang: time");
    } else if (tav.Status < 0) {
      verdict = Failure("script", "cannot run " + setup.Tav.string(), "setup");
    } else if (WIFSIGNALED(tav.Status)) {
      const int sig = WTERMSIG(tav.Status);
      if (sig == SIGXCPU)
        verdict = Failure("hang", "more than " + std::to_string(setup.CpuSeconds) + " s of processor time",
                          "hang: processor");
      else if (sig == SIGXFSZ)
        verdict = Failure("signal", "a file grew past 512 MB (SIGXFSZ)", "signal SIGXFSZ");
      else
        verdict = Failure("signal", std::string("signal ") + std::to_string(sig) + " (" + ::strsignal(sig) + ")",
                          "signal " + std::to_string(sig));
    } else if (WIFEXITED(tav.Status)) {
      const int code = WEXITSTATUS(tav.Status);
      if (code == 2)
        verdict = Failure("script", Trim(output), "script");
      else if (code != 0 && code != 255)
        verdict = Failure("exit code", std::to_string(code) + (output.empty() ? "" : "\n" + FirstLines(output, 4)),
                          "exit code " + std::to_string(code));
    }
  }
  // The files of both directories, named as in the run's own.
  for (const fs::path& dir : {run, run / Second}) {
    if (verdict.Failed) break;
    const Child check = RunProgram({setup.Tavcheck.string(), dir.string()}, {"LC_ALL=C"}, run,
                                   run / ".tavcheck", setup, false);
    std::string report = ReadAll(run / ".tavcheck");
    const std::string prefix = run.string() + "/";
    for (std::size_t at; (at = report.find(prefix)) != std::string::npos;) report.erase(at, prefix.size());
    if (check.TimedOut || !WIFEXITED(check.Status) || WEXITSTATUS(check.Status) != 0) {
      // The first problem (tavcheck's own notes begin with its name).
      std::string first;
      std::istringstream lines(report);
      while (std::getline(lines, first) && first.rfind("tavcheck:", 0) == 0) first.clear();
      verdict = Failure("tavcheck", Trim(FirstLines(report, 8)), "tavcheck " + first.substr(0, first.find("  slot")));
    }
  }
  if (!verdict.Failed || !setup.KeepFailedRuns) {
    std::error_code error;
    fs::remove_all(run, error);
  }
  return verdict;
}

Tokens Shrink(const Setup& given, const Tokens& tokens, const Verdict& failure, int maxRuns) {
  Setup setup = given;
  setup.KeepFailedRuns = false;
  // Shrinks may run side by side (the soak's workers): each try has a
  // directory of its own.
  static std::atomic<int> attempts{0};
  int runs = 0;
  auto sameFault = [&](const Tokens& candidate) {
    if (runs >= maxRuns) return false;
    ++runs;
    const Verdict v = RunScript(setup, candidate, "shrink-" + std::to_string(++attempts));
    return v.Failed && v.Signature == failure.Signature;
  };
  Tokens best = tokens;
  // The keys after the fault are not needed: the shortest failing start.
  std::size_t low = 0, high = best.size();
  while (low + 1 < high && runs < maxRuns) {
    const std::size_t mid = (low + high) / 2;
    if (sameFault(Tokens(best.begin(), best.begin() + static_cast<std::ptrdiff_t>(mid)))) high = mid;
    else low = mid;
  }
  best.resize(high);
  // Then pieces of it left out, halves first, single tokens last.
  std::size_t pieces = 2;
  while (best.size() >= 2 && runs < maxRuns) {
    const std::size_t size = (best.size() + pieces - 1) / pieces;
    bool shorter = false;
    for (std::size_t start = 0; start < best.size() && runs < maxRuns; start += size) {
      Tokens candidate = best;
      candidate.erase(candidate.begin() + static_cast<std::ptrdiff_t>(start),
                      candidate.begin() + static_cast<std::ptrdiff_t>(std::min(start + size, best.size())));
      if (!candidate.empty() && sameFault(candidate)) {
        best = candidate;
        pieces = std::max<std::size_t>(pieces - 1, 2);
        shorter = true;
        break;
      }
    }
    if (shorter) continue;
    if (size == 1) break;
    pieces = std::min(pieces * 2, best.size());
  }
  return best;
}

}  // namespace randomkeys
