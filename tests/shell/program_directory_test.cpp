// The program's own files (TAV.TBL, TAV.DOC, the documents, the program
// file for the settings) with an empty TAV Path: found beside the running
// program, whatever the current directory, before the current directory.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "state/settings_block.h"
#include "tests/support/scratch.h"
#include "tests/support/tav_run.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::RunTav;
using testsupport::ScratchDir;
using testsupport::TavOptions;
using testsupport::TavRun;

// The settings block stored behind the marker (byte 5, then "QQQQQ").
std::string StoredBlock(const std::string& program) {
  const std::string bytes = ReadFileBytes(program);
  const std::string marker = std::string("\x05") + "QQQQQ";
  const std::size_t at = bytes.rfind(marker);
  if (at == std::string::npos || at + marker.size() + 600 > bytes.size()) return "";
  return bytes.substr(at + marker.size(), 600);
}

TEST(ProgramDirectory, StartedElsewhereTheProgramFindsItsOwnFiles) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.path() / "kitchen");
  std::filesystem::create_directory(dir.path() / "pantry");
  const std::string program = testsupport::TavCopy(dir);
  const std::string script =
      "dump F1 dump Esc"                                               // help at once
      " F10 Down Down Down Down Down Down Enter \"../pantry\" Enter"    // Change Dr/Dir
      " F1 dump Esc"                                                   // help still there
      " F10 Up Up Up Up Up Up Enter"                                   // Custom Settings
      " Down Down Down Down Down Enter Down Down Down Down Down Enter"  // RDA: ADULT to PREGNANT
      " dump Esc Esc"
      " F10 Down Enter \"S\" dump Esc Esc"                             // About, from the program's directory
      " Alt-X";                                                        // the settings are saved
  TavOptions options;
  options.StartIn = "kitchen";
  TavRun run = RunTav(dir, script, options);
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  ASSERT_EQ(run.Dumps.size(), 5u) << run.Output;
  // The table was found: the opening screen, no question about the path.
  EXPECT_EQ(run.Dumps[0].Text(10, 24, 23), "Larderon - Version 4.26") << run.Dumps[0].All();
  EXPECT_EQ(run.Dumps[0].All().find("Cannot locate"), std::string::npos) << run.Dumps[0].All();
  for (int i : {1, 2}) {
    EXPECT_EQ(run.Dumps[i].Text(1, 6, 11), "HELP SCREEN") << run.Dumps[i].All();
    EXPECT_EQ(run.Dumps[i].All().find("help not available"), std::string::npos) << run.Dumps[i].All();
  }
  // The table read again for the new allowance set, without a question.
  EXPECT_NE(run.Dumps[3].All().find("PREGNANT"), std::string::npos) << run.Dumps[3].All();
  EXPECT_EQ(run.Dumps[3].All().find("Cannot locate"), std::string::npos) << run.Dumps[3].All();
  EXPECT_EQ(run.Dumps[4].Text(2, 1, 8), "LARDERON") << run.Dumps[4].All();
  // Saved into the program file beside the files, TAV Path still empty.
  const std::string block = StoredBlock(program);
  ASSERT_EQ(block.size(), 600u);
  EXPECT_EQ(block[offsetof(state::SettingsBlock, ProgramPath)], 0);
  EXPECT_EQ(block[offsetof(state::SettingsBlock, RdaSet)], 4);
}

// Where neither the program's directory nor the current one has the table,
// the question is asked as before; Esc at it ends the program.
TEST(ProgramDirectory, WithTheFilesNowhereThePathIsAskedFor) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.path() / "kitchen");
  TavOptions options;
  options.StartIn = "kitchen";
  options.ShippedFiles = false;
  TavRun run = RunTav(dir, "dump Esc", options);
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  ASSERT_EQ(run.Dumps.size(), 1u) << run.Output;
  EXPECT_NE(run.Dumps[0].Line(25).find("Cannot locate TAV.TBL"), std::string::npos) << run.Dumps[0].All();
}

}  // namespace
