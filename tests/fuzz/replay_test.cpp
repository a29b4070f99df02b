// Every kept input of every harness, replayed: the seeds the fuzzer starts
// from (tests/fuzz/seeds/<harness>) and each input that once made a reader
// crash, hang or run outside a buffer (tests/fuzz/found/<harness>).  Under
// the sanitizer build a fault comes back as an ASan or UBSan report.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/fuzz/harnesses.h"
#include "tests/support/scratch.h"

namespace fs = std::filesystem;

namespace {

std::vector<fs::path> KeptInputs(const std::string& harness) {
  std::vector<fs::path> inputs;
  for (const char* kind : {"seeds", "found"}) {
    fs::path dir = fs::path(LARDERON_SOURCE_DIR) / "tests" / "fuzz" / kind / harness;
    if (!fs::is_directory(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir))
      if (entry.is_regular_file()) inputs.push_back(entry.path());
  }
  std::sort(inputs.begin(), inputs.end());
  return inputs;
}

class Replay : public ::testing::TestWithParam<int> {};

TEST_P(Replay, EveryKeptInputIsReadWithoutAFault) {
  const fuzzing::Harness& h = fuzzing::Harnesses[GetParam()];
  fuzzing::StartHarnesses();
  for (const fs::path& input : KeptInputs(h.Name)) {
    SCOPED_TRACE(input.string());
    std::string bytes = testsupport::ReadFileBytes(input.string());
    testsupport::ScratchDir dir;
    EXPECT_EQ(h.Run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
  }
}

// A few inputs no file on disk holds: nothing at all, one byte, a run of the
// same byte.
TEST_P(Replay, EdgeInputsAreReadWithoutAFault) {
  const fuzzing::Harness& h = fuzzing::Harnesses[GetParam()];
  fuzzing::StartHarnesses();
  for (const std::string& bytes :
       {std::string(), std::string(1, '\x80'), std::string(3000, '\xff'), std::string(5000, '\0')}) {
    testsupport::ScratchDir dir;
    EXPECT_EQ(h.Run(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Harnesses, Replay, ::testing::Range(0, fuzzing::HarnessCount),
                         [](const ::testing::TestParamInfo<int>& param) {
                           return std::string(fuzzing::Harnesses[param.param].Name);
                         });

}  // namespace
