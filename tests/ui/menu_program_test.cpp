// The menu in the real program: a change of directory chosen from the TAV
// menu is made by the main loop, said on the message line and shown on the
// status line.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/scratch.h"
#include "tests/support/tav_run.h"

namespace {

TEST(MenuProgram, ChangeDirectoryFromTheWildcardListIsMade) {
  testsupport::ScratchDir dir;
  std::filesystem::copy_file(std::string(LARDERON_SOURCE_DIR) + "/data/TAV.TBL", dir.file("TAV.TBL"));
  std::filesystem::create_directory(dir.path() / "pantry");
  // ".." comes first in the list: passed over with N.
  const std::string script =
      "F10 Down Down Down Down Down Down Enter \"*\" Enter \"N\" \"Y\" dump Enter dump"
      " Alt-X";  // the settings go into the program file, found beside the program
  testsupport::TavRun run = testsupport::RunTav(dir, script);
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  ASSERT_EQ(run.Dumps.size(), 2u) << run.Output;
  EXPECT_NE(run.Dumps[0].Line(25).find("Drive/Dir changed to pantry"), std::string::npos)
      << run.Dumps[0].All();
  // The next frame shows the new directory on the status line.
  EXPECT_NE(run.Dumps[1].Line(25).find("Dr/Dir> "), std::string::npos) << run.Dumps[1].All();
  EXPECT_NE(run.Dumps[1].Line(25).find("pantry"), std::string::npos) << run.Dumps[1].All();
  // The menu is gone: the opening screen is whole again.
  EXPECT_EQ(run.Dumps[1].Text(10, 24, 23), "Larderon - Version 4.26");
}

}  // namespace
