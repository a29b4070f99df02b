// The real program on a fresh scratch copy of the starter set, for the
// editor tests that work through whole key scripts: each run starts from
// the shipped records (Alt-X stores what a run changed), and the files must
// be sound after it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/food/check_files.h"
#include "tests/support/scratch.h"
#include "tests/support/tav_run.h"

namespace editorstest {

// editor: the command letter (I, R, M, P); dir is the current directory.
inline testsupport::TavRun RunOnStarterSet(const testsupport::ScratchDir& dir, const char* editor,
                                           const std::string& script) {
  testsupport::CopyStarterSet(dir);
  testsupport::TavOptions options;
  options.Arguments = {editor};
  testsupport::TavRun run = testsupport::RunTav(dir, script, options);
  EXPECT_EQ(run.ExitCode, 0) << script << run.Output;
  CheckEveryFoodFile();
  return run;
}

}  // namespace editorstest
