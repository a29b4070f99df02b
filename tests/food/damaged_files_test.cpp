// The real program on damaged files of a scratch copy of the starter set: a
// key file whose walk would come round again, and what the key rebuild
// makes of data files that lost their header or their names.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/food/check_files.h"
#include "tests/support/scratch.h"
#include "tests/support/tav_run.h"

namespace fs = std::filesystem;

namespace {

std::int16_t WordAt(const std::string& bytes, std::size_t at) {
  std::int16_t w = 0;
  std::memcpy(&w, bytes.data() + at, sizeof w);
  return w;
}

void PutWord(std::string& bytes, std::size_t at, std::int16_t w) { std::memcpy(bytes.data() + at, &w, sizeof w); }

// INGRED.KEY with the second child of the root taking the first child's
// leftmost subtree for its own: every page is sound by itself, but a walk
// in key order meets that subtree twice.
void ShareASubtree(const std::string& path) {
  std::string bytes = testsupport::ReadFileBytes(path);
  constexpr std::size_t Slot = 16 * 20 + 83;
  const auto page = [&](std::int16_t n) { return static_cast<std::size_t>(n) * Slot; };
  const std::int16_t root = WordAt(bytes, 4);
  const std::int16_t first = WordAt(bytes, page(root) + 1);
  const std::int16_t second = WordAt(bytes, page(root) + 3 + 2);
  const std::int16_t shared = WordAt(bytes, page(first) + 1);
  ASSERT_NE(shared, 0) << "a tree of three levels at least";
  PutWord(bytes, page(second) + 1, shared);
  testsupport::WriteFileBytes(path, bytes);
}

TEST(DamagedKeyFile, AWalkThatComesRoundAgainEndsAtTheFirstEntryMetTwice) {
  struct Case {
    const char* Title;
    std::vector<std::string> Arguments;
    const char* Script;
  };
  const Case cases[] = {
      {"the alphabetical listing", {}, "F10 Right Enter Enter Down Enter Alt-X"},
      {"the picker's list of names", {"I"}, "Ctrl-F Alt-X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Title);
    testsupport::ScratchDir dir;
    testsupport::CopyStarterSet(dir);
    ShareASubtree("INGRED.KEY");
    testsupport::TavOptions options;
    options.Arguments = c.Arguments;
    const testsupport::TavRun run = testsupport::RunTav(dir, c.Script, options);
    // As a key that points past the end of the data file: the program ends
    // with "read past EOF. Key not in synch with data file? Rebuild Key".
    EXPECT_EQ(run.ExitCode, 100) << run.Output;
    // Nothing of what was written so far comes twice.
    std::map<std::string, int> seen;
    if (fs::exists("TAV.TMP")) {
      for (const std::string& line : testsupport::TextLines(testsupport::ReadFileBytes("TAV.TMP")))
        if (line.find_first_not_of(' ') != std::string::npos) {
          EXPECT_EQ(++seen[line], 1) << line;
        }
    }
  }
}

// MEAL.DAT cut to one byte (REMINDER.DAT the same) ended every job that
// opens it with "read past EOF"; now the job asks, naming the file, keeps
// it beside as MEAL.BAD and goes on with a new, empty one.
TEST(DamagedDataFile, AFileTooShortForItsHeaderIsOfferedForRecreation) {
  struct Case {
    const char* File;
    const char* Kept;
    std::vector<std::string> Arguments;
    const char* Shown;  // after the answer
  };
  const Case cases[] = {
      {"MEAL.DAT", "MEAL.BAD", {"M"}, "MEAL FILE"},
      {"REMINDER.DAT", "REMINDER.BAD", {"Y"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    testsupport::ScratchDir dir;
    testsupport::CopyStarterSet(dir);
    testsupport::WriteFileBytes(c.File, "x");
    testsupport::TavOptions options;
    options.Arguments = c.Arguments;
    const testsupport::TavRun run = testsupport::RunTav(dir, "dump \"Y\" dump Alt-X", options);
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    ASSERT_GE(run.Dumps.size(), 1u) << run.Output;
    EXPECT_NE(run.Dumps[0].All().find(std::string(c.File) + " damaged. Keep as " + c.Kept + ", create new file"),
              std::string::npos)
        << run.Dumps[0].All();
    if (*c.Shown != '\0') {
      ASSERT_EQ(run.Dumps.size(), 2u) << run.Output;
      EXPECT_NE(run.Dumps[1].All().find(c.Shown), std::string::npos) << run.Dumps[1].All();
    }
    EXPECT_EQ(testsupport::ReadFileBytes(c.Kept), "x");
    CheckEveryFoodFile();
  }
}

}  // namespace
