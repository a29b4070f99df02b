// The run marker of the program in a real terminal: held while it runs (a
// second copy is refused), removed by Ctrl-C, left by a kill for the next
// start to find.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/run_marker.h"
#include "shell/file_watch.h"
#include "tests/support/scratch.h"
#include "tests/support/tav_run.h"
#include "tests/support/tmux.h"

namespace fs = std::filesystem;

namespace {

using testsupport::ScratchDir;
using testsupport::TmuxSession;

// tav in the terminal, on the starter data, at its opening screen.
std::string StartedProgram(const ScratchDir& dir) {
  for (const auto& entry : fs::directory_iterator(fs::path(LARDERON_BINARY_DIR) / "starter" / "american"))
    fs::copy_file(entry.path(), dir.path() / entry.path().filename());
  testsupport::CopyShippedFiles(dir);
  return testsupport::TavCopy(dir);
}

// A termination from outside while no file is being changed ends the run
// as Alt-X does; a crash or a kill that cannot be handled leaves the marker.
TEST(FileWatchInTerminal, ATerminationRemovesItACrashOrAKillLeavesIt) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const struct {
    int Signal;
    bool Left;
  } cases[] = {{SIGTERM, false}, {SIGHUP, false}, {SIGSEGV, true}, {SIGKILL, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(strsignal(c.Signal));
    ScratchDir dir;
    TmuxSession tav({StartedProgram(dir)}, dir.path().string(), {"TAV_DATE=2026-03-15"});
    ASSERT_TRUE(tav.WaitForText("Press F10 for Menu - F1 for Help")) << tav.Capture();
    ::kill(std::stoi(tav.Format("#{pane_pid}")), c.Signal);
    int code = 0;
    ASSERT_TRUE(tav.WaitForExit(code));
    EXPECT_EQ(platform::ProbeMarker(dir.path().string()),
              c.Left ? platform::MarkerFound::Left : platform::MarkerFound::None);
  }
}

TEST(FileWatchInTerminal, HeldWhileItRunsAndLeftByAKill) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  TmuxSession tav({StartedProgram(dir)}, dir.path().string(), {"TAV_DATE=2026-03-15"});
  ASSERT_TRUE(tav.WaitForText("Press F10 for Menu - F1 for Help")) << tav.Capture();
  EXPECT_EQ(platform::ProbeMarker(dir.path().string()), platform::MarkerFound::Live);
  EXPECT_EQ(testsupport::RunTav(dir, "Alt-X").ExitCode, shell::SharingViolation);

  ::kill(std::stoi(tav.Format("#{pane_pid}")), SIGKILL);
  int code = 0;
  ASSERT_TRUE(tav.WaitForExit(code));
  EXPECT_EQ(platform::ProbeMarker(dir.path().string()), platform::MarkerFound::Left);

  // The next start checks (the files are sound: nothing to ask) and removes
  // the marker at its end.
  const testsupport::TavRun run = testsupport::RunTav(dir, "dump Alt-X");
  ASSERT_EQ(run.Dumps.size(), 1u);
  EXPECT_NE(run.Dumps[0].All().find("Press F10 for Menu - F1 for Help"), std::string::npos)
      << run.Dumps[0].All();
  EXPECT_FALSE(fs::exists(dir.path() / "TAV.RUN"));
}

TEST(FileWatchInTerminal, CtrlCRemovesIt) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  TmuxSession tav({StartedProgram(dir)}, dir.path().string(), {"TAV_DATE=2026-03-15"});
  ASSERT_TRUE(tav.WaitForText("Press F10 for Menu - F1 for Help")) << tav.Capture();
  tav.SendKeys({"M-r"});
  ASSERT_TRUE(tav.WaitForText("RECIPE FILE")) << tav.Capture();
  tav.SendKeys({"C-c"});
  int code = 0;
  ASSERT_TRUE(tav.WaitForExit(code));
  EXPECT_FALSE(fs::exists(dir.path() / "TAV.RUN"));
}

}  // namespace
