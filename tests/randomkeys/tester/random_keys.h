// The random-key tester: random but plausible key scripts driven through the
// real tav (the key-script backend of the sanitizer build) in scratch copies
// of the starter data.  After each run: no sanitizer report, no signal, no
// hang, an end by Alt-X or by the script running out, and tavcheck passes.
// A failing script is shrunk to a short one that fails the same way.
//
// Hangs are told by program steps, not by the clock: the script backend
// ends a program that polls for a key TAV_SCRIPT_STEPS times without a key
// given, the processor time of a run is limited (a loop that never polls),
// and only a generous wall-clock limit catches a program that waits on
// something, so a loaded machine does not make a run fail.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace randomkeys {

using Tokens = std::vector<std::string>;

// A script of about `actions` random actions (one or more tokens each),
// the same for the same seed.
Tokens RandomScript(std::uint64_t seed, int actions);
// The number of actions of the seed's script (40 to 160).
int ActionsOf(std::uint64_t seed);

// The script as the backend reads it, after comment lines (each given line
// is written after "# "), a few tokens a line.
std::string ScriptText(const Tokens& tokens, const std::vector<std::string>& comments = {});
// The tokens of a script text (comments dropped).
Tokens ParseScript(const std::string& text);

struct Setup {
  std::filesystem::path Tav;       // the program (a hard link or copy is run)
  std::filesystem::path Tavcheck;
  std::filesystem::path StarterDirectory;  // the starter data files
  std::filesystem::path DataDirectory;     // data/ of the sources: the shipped plain files
  std::filesystem::path WorkDirectory;     // each run gets a directory in here
  long PollLimit = 1000000;   // TAV_SCRIPT_STEPS
  int CpuSeconds = 60;        // processor time of one run
  int WallSeconds = 300;      // a program that waits on something
  bool KeepFailedRuns = false;
};

struct Verdict {
  bool Failed = false;
  std::string Kind;    // "sanitizer", "signal", "hang", "exit code", "tavcheck", "script"
  std::string Detail;  // what it said, a few lines at most
  // What a shrunk script must fail with to count as the same fault.
  std::string Signature;
};
std::string Describe(const Verdict& verdict);

Verdict RunScript(const Setup& setup, const Tokens& tokens, const std::string& runName);

// The shortest script found (within maxRuns runs) that fails with the same
// signature as `failure`.
Tokens Shrink(const Setup& setup, const Tokens& tokens, const Verdict& failure, int maxRuns);

}  // namespace randomkeys
