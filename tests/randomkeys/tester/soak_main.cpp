// randomkeys: the random-key tester for as long as asked (`make soak
// SECONDS=N`), or one seed's script.
//
//   randomkeys [--seconds N] [--jobs J] [--first SEED]
//              keeps running scripts of new seeds on J workers for N seconds
//              (default 60), shrinks each failing one and writes it to
//              build/randomkeys/found/<seed>.keys; prints what it found
//   randomkeys --seed SEED     runs that seed's script once (shrunk when it fails)
//   randomkeys --print SEED    prints that seed's script
//   randomkeys --replay FILE   runs a script file once
//
// The program, tavcheck and the starter data are those of the build the
// tester was built in.  Exit code 0 when nothing failed, 1 otherwise.
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/randomkeys/tester/random_keys.h"

namespace fs = std::filesystem;

namespace {

randomkeys::Setup BuildSetup() {
  randomkeys::Setup s;
  s.Tav = LARDERON_TAV;
  s.Tavcheck = LARDERON_TAVCHECK;
  s.StarterDirectory = LARDERON_STARTER_DIR;
  s.DataDirectory = fs::path(LARDERON_SOURCE_DIR) / "data";
  s.WorkDirectory = fs::temp_directory_path() / ("larderon-randomkeys-" + std::to_string(::getpid()));
  return s;
}

struct Found {
  std::uint64_t Seed;
  randomkeys::Verdict Verdict;
  fs::path File;
};

std::mutex Lock;

// Runs a seed; a failure is shrunk and kept.  True when it passed.
bool RunSeed(const randomkeys::Setup& setup, std::uint64_t seed, const fs::path& foundDir,
             std::vector<Found>& found) {
  const randomkeys::Tokens tokens = randomkeys::RandomScript(seed, randomkeys::ActionsOf(seed));
  const randomkeys::Verdict v = randomkeys::RunScript(setup, tokens, "seed-" + std::to_string(seed));
  if (!v.Failed) return true;
  {
    std::lock_guard<std::mutex> guard(Lock);
    std::printf("seed %llu: %s\n  shrinking...\n", static_cast<unsigned long long>(seed),
                randomkeys::Describe(v).c_str());
    std::fflush(stdout);
  }
  const randomkeys::Tokens shrunk = randomkeys::Shrink(setup, tokens, v, 400);
  std::error_code error;
  fs::create_directories(foundDir, error);
  const fs::path file = foundDir / (std::to_string(seed) + ".keys");
  std::vector<std::string> comments = {"Found by the random-key tester, seed " + std::to_string(seed) + "."};
  std::istringstream lines(randomkeys::Describe(v));
  for (std::string line; std::getline(lines, line);) comments.push_back(line);
  std::ofstream(file) << randomkeys::ScriptText(shrunk, comments);
  std::lock_guard<std::mutex> guard(Lock);
  std::printf("seed %llu: shrunk from %zu to %zu keys: %s\n", static_cast<unsigned long long>(seed),
              tokens.size(), shrunk.size(), file.c_str());
  std::fflush(stdout);
  found.push_back({seed, v, file});
  return false;
}

int Usage() {
  std::fputs("usage: randomkeys [--seconds N] [--jobs J] [--first SEED] | --seed SEED | --print SEED | "
             "--replay FILE\n",
             stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int seconds = 60;
  int jobs = static_cast<int>(std::thread::hardware_concurrency() / 2);
  if (jobs < 1) jobs = 1;
  std::uint64_t first = static_cast<std::uint64_t>(std::time(nullptr)) * 1000;
  randomkeys::Setup setup = BuildSetup();
  const fs::path foundDir = fs::path(LARDERON_BINARY_DIR) / "randomkeys" / "found";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    if (a == "--seconds" && hasValue) {
      seconds = std::atoi(argv[++i]);
    } else if (a == "--jobs" && hasValue) {
      jobs = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--first" && hasValue) {
      first = std::strtoull(argv[++i], nullptr, 10);
    } else if (a == "--print" && hasValue) {
      const std::uint64_t seed = std::strtoull(argv[++i], nullptr, 10);
      std::fputs(randomkeys::ScriptText(randomkeys::RandomScript(seed, randomkeys::ActionsOf(seed))).c_str(),
                 stdout);
      return 0;
    } else if ((a == "--seed" || a == "--replay") && hasValue) {
      fs::create_directories(setup.WorkDirectory);
      setup.KeepFailedRuns = true;
      std::vector<Found> found;
      bool passed;
      if (a == "--seed") {
        passed = RunSeed(setup, std::strtoull(argv[++i], nullptr, 10), foundDir, found);
      } else {
        std::ifstream in(argv[++i]);
        std::stringstream text;
        text << in.rdbuf();
        const randomkeys::Verdict v = randomkeys::RunScript(setup, randomkeys::ParseScript(text.str()), "replay");
        std::printf("%s\n", randomkeys::Describe(v).c_str());
        passed = !v.Failed;
      }
      if (!passed) std::printf("the run is kept in %s\n", setup.WorkDirectory.c_str());
      else fs::remove_all(setup.WorkDirectory);
      return passed ? 0 : 1;
    } else {
      return Usage();
    }
  }

  fs::create_directories(setup.WorkDirectory);
  std::printf("randomkeys: %d workers for %d s, seeds from %llu\n", jobs, seconds,
              static_cast<unsigned long long>(first));
  std::fflush(stdout);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  std::atomic<std::uint64_t> next{first};
  std::atomic<int> runs{0};
  std::vector<Found> found;
  std::vector<std::thread> workers;
  for (int w = 0; w < jobs; ++w) {
    workers.emplace_back([&] {
      while (std::chrono::steady_clock::now() < end) {
        RunSeed(setup, next++, foundDir, found);
        ++runs;
      }
    });
  }
  for (std::thread& t : workers) t.join();
  std::error_code error;
  fs::remove_all(setup.WorkDirectory, error);

  std::printf("randomkeys: %d scripts run, %zu failed\n", runs.load(), found.size());
  for (const Found& f : found)
    std::printf("  seed %llu: %s\n    %s\n", static_cast<unsigned long long>(f.Seed),
                randomkeys::Describe(f.Verdict).c_str(), f.File.c_str());
  if (!found.empty())
    std::printf("Mend the fault, then copy the script into tests/randomkeys/found/ (a fault not yet mended: "
                "tests/randomkeys/pending/).\n");
  return found.empty() ? 0 : 1;
}
