// The program at start-up without TAV.TBL in its directory: it asks where it
// is installed, and the answer is kept with the settings for the next start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/scratch.h"
#include "tests/support/tav_run.h"

namespace {

TEST(StartUp, AsksForTheProgramDirectoryAndRemembersIt) {
  testsupport::ScratchDir dir;
  std::filesystem::create_directory(dir.path() / "prog");
  testsupport::WriteFileBytes(dir.file("prog/TAV.TBL"),
                              testsupport::ReadFileBytes(LARDERON_SOURCE_DIR "/data/TAV.TBL"));
  // The program is installed in prog/ too, where the settings are saved.
  const std::filesystem::path installed = dir.path() / "prog" / "tav";
  std::filesystem::copy_file(testsupport::TavCopy(dir), installed);
  testsupport::TavOptions options;
  options.ShippedFiles = false;

  testsupport::TavRun run = testsupport::RunTav(dir, "dump \"prog\" Enter dump Esc \"Y\"", options);
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  ASSERT_EQ(run.Dumps.size(), 2u);
  const testsupport::TavScreen& asking = run.Dumps[0];
  EXPECT_NE(asking.Line(25).find("Cannot locate TAV.TBL, Please specify path where TAV is installed"),
            std::string::npos)
      << asking.All();
  EXPECT_NE(asking.Line(23).find("Enter Path of TAV installation (<Esc> to exit): "), std::string::npos)
      << asking.All();
  EXPECT_EQ(run.Dumps[1].Line(23).find("Enter Path"), std::string::npos) << run.Dumps[1].All();

  // Started with the saved settings, the program finds the table through
  // the path it was given.
  std::filesystem::copy_file(installed, testsupport::TavCopy(dir),
                             std::filesystem::copy_options::overwrite_existing);
  run = testsupport::RunTav(dir, "dump Esc \"Y\"", options);
  ASSERT_EQ(run.ExitCode, 0) << run.Output;
  ASSERT_EQ(run.Dumps.size(), 1u);
  EXPECT_EQ(run.Dumps[0].Line(23).find("Enter Path"), std::string::npos) << run.Dumps[0].All();
  EXPECT_EQ(run.Dumps[0].Line(25).find("Cannot locate"), std::string::npos) << run.Dumps[0].All();
}

TEST(StartUp, EscAtThePathQuestionEndsTheProgram) {
  testsupport::ScratchDir dir;
  testsupport::TavOptions options;
  options.ShippedFiles = false;
  testsupport::TavRun run = testsupport::RunTav(dir, "Esc", options);
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
}

}  // namespace
