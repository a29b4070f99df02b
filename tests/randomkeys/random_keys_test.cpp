// The random-key tester as a test: a fixed set of seeded scripts through the
// sanitizer build's tav (each failure shrunk and shown), and every script it
// once found failing, kept in tests/randomkeys/found/, replayed in every
// build.  Scripts of faults not mended yet wait in tests/randomkeys/pending/,
// which is not replayed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/randomkeys/tester/random_keys.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;

namespace {

randomkeys::Setup TestSetup(const testsupport::ScratchDir& dir) {
  randomkeys::Setup s;
  s.Tav = LARDERON_TAV;
  s.Tavcheck = LARDERON_TAVCHECK;
  s.StarterDirectory = LARDERON_STARTER_DIR;
  s.DataDirectory = fs::path(LARDERON_SOURCE_DIR) / "data";
  s.WorkDirectory = dir.path();
  return s;
}

// The seeded runs: Shards tests of SeedsPerShard scripts each, side by side
// under CTest.
constexpr int Shards = 8;
constexpr int SeedsPerShard = 6;

class SeededRuns : public ::testing::TestWithParam<int> {};

TEST_P(SeededRuns, NoSanitizerReportSignalHangOrDamage) {
#if !LARDERON_SANITIZED
  GTEST_SKIP() << "the seeded runs are the sanitizer build's";
#endif
  testsupport::ScratchDir dir;
  const randomkeys::Setup setup = TestSetup(dir);
  for (int k = 0; k < SeedsPerShard; ++k) {
    const std::uint64_t seed = static_cast<std::uint64_t>(GetParam() * SeedsPerShard + k + 1);
    const randomkeys::Tokens tokens = randomkeys::RandomScript(seed, randomkeys::ActionsOf(seed));
    const randomkeys::Verdict v = randomkeys::RunScript(setup, tokens, "seed-" + std::to_string(seed));
    if (!v.Failed) continue;
    const randomkeys::Tokens shrunk = randomkeys::Shrink(setup, tokens, v, 150);
    ADD_FAILURE() << "seed " << seed << ": " << randomkeys::Describe(v) << "\nshrunk from " << tokens.size()
                  << " to " << shrunk.size() << " keys:\n"
                  << randomkeys::ScriptText(shrunk);
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, SeededRuns, ::testing::Range(0, Shards));

std::vector<fs::path> KeptScripts(const char* folder) {
  std::vector<fs::path> scripts;
  const fs::path dir = fs::path(LARDERON_SOURCE_DIR) / "tests" / "randomkeys" / folder;
  if (fs::is_directory(dir))
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.path().extension() == ".keys") scripts.push_back(entry.path());
  std::sort(scripts.begin(), scripts.end());
  return scripts;
}

TEST(FoundScripts, EachRunsWithoutAFault) {
  testsupport::ScratchDir dir;
  const randomkeys::Setup setup = TestSetup(dir);
  for (const fs::path& script : KeptScripts("found")) {
    const randomkeys::Verdict v = randomkeys::RunScript(
        setup, randomkeys::ParseScript(testsupport::ReadFileBytes(script.string())), script.stem().string());
    EXPECT_FALSE(v.Failed) << script.filename().string() << ": " << randomkeys::Describe(v);
  }
}

// The tester itself, on stand-ins for the program: each way a run can go
// wrong is told as such, and the two ends of a sound run pass.
fs::path StandIn(const testsupport::ScratchDir& dir, const std::string& body) {
  const fs::path program = dir.path() / "stand-in";
  testsupport::WriteFileBytes(program.string(), "#!/bin/sh\n" + body + "\n");
  fs::permissions(program, fs::perms::owner_all);
  return program;
}

TEST(Tester, TellsEachWayARunGoesWrong) {
  struct Case {
    const char* Program;
    const char* Kind;  // "" = passes
  };
  for (const Case& c : {
           Case{"exit 0", ""},
           Case{"exit 255", ""},
           Case{"kill -SEGV $$", "signal"},
           Case{"exit 101", "exit code"},
           Case{"echo '==9==ERROR: AddressSanitizer: heap-use-after-free on address 0x60200' >&2; exit 1",
                "sanitizer"},
           Case{"echo 'x.cpp:3:5: runtime error: signed integer overflow' >&2; exit 1", "sanitizer"},
           Case{"echo 'tav: key script: 9 polls without a key; the program seems to loop' >&2; exit 3",
                "hang"},
           Case{"while :; do :; done", "hang"},
           Case{"printf x >> RECIPE.DAT; exit 255", "tavcheck"},
       }) {
    SCOPED_TRACE(c.Program);
    testsupport::ScratchDir dir;
    randomkeys::Setup setup = TestSetup(dir);
    setup.Tav = StandIn(dir, c.Program);
    setup.CpuSeconds = 1;
    const randomkeys::Verdict v = randomkeys::RunScript(setup, {"Enter"}, "run");
    EXPECT_EQ(v.Failed, *c.Kind != '\0') << randomkeys::Describe(v);
    EXPECT_EQ(v.Kind, c.Kind) << randomkeys::Describe(v);
  }
}

TEST(Tester, ShrinksAFailingScriptToTheKeysThatMatter) {
  testsupport::ScratchDir dir;
  randomkeys::Setup setup = TestSetup(dir);
  // Fails when the script holds both keys.
  setup.Tav = StandIn(dir, "/bin/grep -q Alt-I .script && /bin/grep -q '\"Q\"' .script && exit 101; exit 255");
  randomkeys::Tokens tokens(40, "Tab");
  tokens[11] = "Alt-I";
  tokens[29] = "\"Q\"";
  const randomkeys::Verdict v = randomkeys::RunScript(setup, tokens, "whole");
  ASSERT_TRUE(v.Failed);
  EXPECT_EQ(randomkeys::Shrink(setup, tokens, v, 200), (randomkeys::Tokens{"Alt-I", "\"Q\""}));
}

TEST(Tester, ScriptsReadBackAsWritten) {
  for (std::uint64_t seed : {1u, 2u, 3u}) {
    const randomkeys::Tokens tokens = randomkeys::RandomScript(seed, randomkeys::ActionsOf(seed));
    EXPECT_EQ(randomkeys::ParseScript(randomkeys::ScriptText(tokens, {"a comment"})), tokens) << seed;
    EXPECT_EQ(randomkeys::RandomScript(seed, randomkeys::ActionsOf(seed)), tokens) << "the same for the same seed";
  }
}

}  // namespace
