// The terminal backend in a real terminal (tmux): keys, mouse, colours,
// resizing, child programs, and the terminal given back on every way out.
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/scratch.h"
#include "tests/support/tmux.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::ScratchDir;
using testsupport::TmuxSession;

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::vector<std::string> ProbeEnv(const ScratchDir& dir) {
  return {"PROBE_LOG=" + dir.file("probe.log"), "TAV_SCRIPT=", "TERM=screen"};
}

// The probe run by a shell that then reports its exit status, writes the
// terminal settings to stty.txt and stays, so that the terminal's state after
// the probe can be read from tmux.
std::vector<std::string> ProbeThenShell(const std::string& args) {
  return {"sh", "-c",
          std::string("'") + LARDERON_PROBE + "' " + args +
              "; rc=$?; stty -a > stty.txt; echo rc=$rc; sleep 30"};
}

// Logs what the program writes from now on (see ExpectTerminalGivenBack).
void LogOutput(TmuxSession& tmux, const ScratchDir& dir) {
  tmux.LogOutput(dir.file("output.log"));
  Pause(100);  // tmux starts the logger on its own time
}

// Back on the normal screen, mouse reporting off, cursor shown, line wrap on,
// cooked mode.  When the output was logged: the terminal's own cursor shape
// and modes 1036 and 1039 as they were, before the normal screen comes back.
void ExpectTerminalGivenBack(TmuxSession& tmux, const ScratchDir& dir) {
  EXPECT_EQ(tmux.Format("#{alternate_on} #{mouse_sgr_flag} #{mouse_button_flag} #{cursor_flag} "
                        "#{wrap_flag}"),
            "0 0 0 1 1");
  if (std::filesystem::exists(dir.file("output.log"))) {
    std::string out;
    for (int tries = 0; tries < 50; ++tries) {  // the logger may lag behind the screen
      out = ReadFileBytes(dir.file("output.log"));
      if (out.find("\x1b[?1049l") != std::string::npos) break;
      Pause(20);
    }
    std::size_t normalScreen = out.rfind("\x1b[?1049l");
    ASSERT_NE(normalScreen, std::string::npos) << "the normal screen never came back";
    for (const char* restore : {"\x1b[0 q", "\x1b[?1036r", "\x1b[?1039r", "\x1b[?1000l", "\x1b[?1002l",
                                "\x1b[?1006l", "\x1b[0m", "\x1b[?7h", "\x1b[?25h"}) {
      EXPECT_NE(out.rfind(restore, normalScreen), std::string::npos)
          << testing::PrintToString(restore) << " before the normal screen";
    }
  }
  std::string stty = ReadFileBytes(dir.file("stty.txt"));
  for (const char* flag : {"icanon", "echo", "isig", "icrnl", "opost"}) {
    EXPECT_NE(stty.find(flag), std::string::npos) << flag;
    EXPECT_EQ(stty.find(std::string("-") + flag + " "), std::string::npos) << stty;
  }
}

std::string ReadLog(const ScratchDir& dir) {
  try {
    return ReadFileBytes(dir.file("probe.log"));
  } catch (...) {
    return "";
  }
}

class TerminalEndToEnd : public testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  }
};

TEST_F(TerminalEndToEnd, KeysArriveAsDosCodesAndTheTerminalIsGivenBack) {
  ScratchDir dir;
  TmuxSession tmux(ProbeThenShell("keys"), dir.path().string(), ProbeEnv(dir), 90, 30);
  ASSERT_TRUE(tmux.WaitForText("Probe ready")) << tmux.Capture();
  EXPECT_EQ(tmux.Format("#{alternate_on} #{mouse_sgr_flag} #{mouse_button_flag}"), "1 1 1");
  LogOutput(tmux, dir);

  // Colours, box characters and the PC's symbols, at the top left.
  std::string screen = tmux.Capture();
  EXPECT_EQ(screen.find("  Probe ready"), screen.find('\n') + 1) << screen;
  EXPECT_NE(screen.find("\xE2\x95\x94\xE2\x95\x90\xE2\x95\x90\xE2\x95\x97 \xE2\x96\x93\xE2\x96\x88 "
                        "\xE2\x86\x91\xE2\x86\x93 \xC2\xB0 \xC2\xB5"),
            std::string::npos)
      << screen;
  std::string colours = tmux.Capture(true);
  EXPECT_NE(colours.find("\x1b[93m\x1b[44m"), std::string::npos);  // yellow on blue
  EXPECT_NE(colours.find("\x1b[97m\x1b[41mRED"), std::string::npos);
  EXPECT_NE(colours.find("\x1b[5m"), std::string::npos);           // blink

  tmux.SendKeys({"Up", "Down", "Left", "Right", "Home", "End", "PageUp", "PageDown", "IC", "DC",
                 "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "S-F3", "C-PageUp",
                 "C-PageDown", "BTab", "M-a", "M-x", "M-I", "BSpace", "Enter", "Tab", "C-]"});
  tmux.SendText("a\xC3\xA9");
  Pause(150);
  tmux.SendKeys({"Escape"});
  Pause(150);
  tmux.SendBytes("\x1b[<0;10;5M\x1b[<0;10;5m");
  Pause(150);
  tmux.SendKeys({"q"});
  ASSERT_TRUE(tmux.WaitForText("rc=0")) << tmux.Capture();

  std::string expected;
  for (int k : {0, 72, 0, 80, 0, 75, 0, 77, 0, 71, 0, 79, 0, 73, 0, 81, 0, 82, 0, 83, 0, 59, 0, 60,
                0, 61, 0, 62, 0, 63, 0, 64, 0, 65, 0, 66, 0, 67, 0, 68, 0, 86, 0, 132, 0, 118, 0, 15,
                0, 30, 0, 45, 0, 23, 8, 13, 9, 29, 97, 0x82, 27})
    expected += "key " + std::to_string(k) + "\n";
  expected += "mouse 1 5 10\nmouse 0 5 10\nkey 113\n";
  EXPECT_EQ(ReadLog(dir), expected);

  ExpectTerminalGivenBack(tmux, dir);
  EXPECT_EQ(tmux.Capture().find("Probe ready"), std::string::npos);
}

TEST_F(TerminalEndToEnd, CtrlCEndsTheProgramWithCode255) {
  ScratchDir dir;
  TmuxSession tmux(ProbeThenShell("keys"), dir.path().string(), ProbeEnv(dir));
  ASSERT_TRUE(tmux.WaitForText("Probe ready")) << tmux.Capture();
  LogOutput(tmux, dir);
  tmux.SendKeys({"C-c"});
  ASSERT_TRUE(tmux.WaitForText("rc=255")) << tmux.Capture();
  ExpectTerminalGivenBack(tmux, dir);
  EXPECT_EQ(ReadLog(dir), "");  // Ctrl-C never reaches the program as a key
  // The last lines of the program's screen (up to three, up to a blank line)
  // are shown again on the normal one.
  std::string after = tmux.Capture();
  EXPECT_EQ(after.find("  RED\n  \xE2\x95\x94"), 0u) << after;
  EXPECT_NE(after.find("  BLINK\nrc=255"), std::string::npos) << after;
  EXPECT_EQ(after.find("Probe ready"), std::string::npos) << after;
}

TEST_F(TerminalEndToEnd, AnInterruptFromOutsideIsCtrlBreakToo) {
  ScratchDir dir;
  std::vector<std::string> env = ProbeEnv(dir);
  env.push_back("PROBE_PID=" + dir.file("probe.pid"));
  TmuxSession tmux(ProbeThenShell("keys"), dir.path().string(), env);
  ASSERT_TRUE(tmux.WaitForText("Probe ready")) << tmux.Capture();
  ASSERT_EQ(::kill(std::stoi(ReadFileBytes(dir.file("probe.pid"))), SIGINT), 0);
  ASSERT_TRUE(tmux.WaitForText("rc=255")) << tmux.Capture();
  ExpectTerminalGivenBack(tmux, dir);
}

TEST_F(TerminalEndToEnd, AFatalSignalStillGivesTheTerminalBack) {
  const struct {
    int Signal;
    const char* Status;  // the shell's report: died of the signal
  } cases[] = {{SIGTERM, "rc=143"}, {SIGSEGV, "rc=139"}};
  for (const auto& c : cases) {
    ScratchDir dir;
    std::vector<std::string> env = ProbeEnv(dir);
    env.push_back("PROBE_PID=" + dir.file("probe.pid"));
    TmuxSession tmux(ProbeThenShell("keys"), dir.path().string(), env);
    ASSERT_TRUE(tmux.WaitForText("Probe ready")) << tmux.Capture();
    LogOutput(tmux, dir);
    int pid = std::stoi(ReadFileBytes(dir.file("probe.pid")));
    ASSERT_EQ(::kill(pid, c.Signal), 0);
    ASSERT_TRUE(tmux.WaitForText(c.Status)) << c.Signal << "\n" << tmux.Capture();
    ExpectTerminalGivenBack(tmux, dir);
  }
}

// A long job never waits for a key, yet what it shows reaches the terminal
// while it runs, and keeps changing there.
TEST_F(TerminalEndToEnd, ALongJobsProgressShowsWhileItRuns) {
  ScratchDir dir;
  TmuxSession tmux({LARDERON_PROBE, "busy", "30"}, dir.path().string(), ProbeEnv(dir));
  ASSERT_TRUE(tmux.WaitForText("step ")) << tmux.Capture();
  const std::string first = tmux.Capture();
  Pause(400);
  const std::string later = tmux.Capture();
  EXPECT_NE(first, later) << later;
  EXPECT_EQ(later.find("job done"), std::string::npos) << "the job should still be running";
}

// A long job that looks for a key at every step (the terminal itself is
// looked at only once in a few milliseconds) is stopped by Esc, and the
// keys typed after it all arrive, in order.
TEST_F(TerminalEndToEnd, EscStopsAJobThatLooksForAKeyAtEveryStep) {
  ScratchDir dir;
  TmuxSession tmux({LARDERON_PROBE, "stop", "60"}, dir.path().string(), ProbeEnv(dir));
  ASSERT_TRUE(tmux.WaitForText("step ")) << tmux.Capture();
  tmux.SendKeys({"Escape"});
  auto logged = [&](const std::string& text) {
    for (int i = 0; i < 500 && ReadLog(dir).find(text) == std::string::npos; ++i) Pause(20);
    return ReadLog(dir).find(text) != std::string::npos;
  };
  ASSERT_TRUE(logged("stopped by key 27 ")) << ReadLog(dir) << tmux.Capture();
  tmux.SendText("abc");
  tmux.SendKeys({"q"});
  int code = -1;  // tmux does not always learn it
  ASSERT_TRUE(tmux.WaitForExit(code)) << tmux.Capture();
  const std::string log = ReadLog(dir);
  EXPECT_EQ(log.substr(log.find('\n') + 1), "key 97\nkey 98\nkey 99\nkey 113\n") << log;
}

// A stop from outside gives the terminal back and takes it again when the
// program goes on.  Here no shell does job control, so the system drops the
// stop itself: the program must take the terminal straight back and go on
// reading keys (not spin on the stop).
TEST_F(TerminalEndToEnd, AStopFromOutsideLeavesTheProgramWorking) {
  ScratchDir dir;
  std::vector<std::string> env = ProbeEnv(dir);
  env.push_back("PROBE_PID=" + dir.file("probe.pid"));
  TmuxSession tmux(ProbeThenShell("keys"), dir.path().string(), env);
  ASSERT_TRUE(tmux.WaitForText("Probe ready")) << tmux.Capture();
  int pid = std::stoi(ReadFileBytes(dir.file("probe.pid")));
  ASSERT_EQ(::kill(pid, SIGTSTP), 0);
  tmux.SendKeys({"a"});
  ASSERT_TRUE(tmux.WaitForText("key 97")) << tmux.Capture();
  // A continue (as after a stop) redraws the screen.
  ASSERT_EQ(::kill(pid, SIGCONT), 0);
  tmux.SendKeys({"b"});
  ASSERT_TRUE(tmux.WaitForText("key 98")) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find("Probe ready"), std::string::npos);
  EXPECT_EQ(tmux.Format("#{alternate_on} #{mouse_sgr_flag}"), "1 1");
  tmux.SendKeys({"q"});
  ASSERT_TRUE(tmux.WaitForText("rc=0")) << tmux.Capture();
  ExpectTerminalGivenBack(tmux, dir);
}

TEST_F(TerminalEndToEnd, ASmallTerminalShowsANoticeUntilItIsLargeEnough) {
  ScratchDir dir;
  TmuxSession tmux({LARDERON_PROBE, "keys"}, dir.path().string(), ProbeEnv(dir), 70, 20);
  ASSERT_TRUE(tmux.WaitForText("80 x 25")) << tmux.Capture();
  EXPECT_EQ(tmux.Capture().find("Probe ready"), std::string::npos);
  tmux.Resize(80, 25);
  ASSERT_TRUE(tmux.WaitForText("Probe ready")) << tmux.Capture();
  EXPECT_EQ(tmux.Capture().find("80 x 25"), std::string::npos);
  tmux.SendKeys({"q"});
  int code = -1;
  EXPECT_TRUE(tmux.WaitForExit(code));
}

TEST_F(TerminalEndToEnd, AChildProgramGetsACookedTerminalAndTheScreenComesBack) {
  ScratchDir dir;
  TmuxSession tmux({LARDERON_PROBE, "exec", "/bin/sh", "-c", "stty -a > child.txt; exit 3"},
                   dir.path().string(), ProbeEnv(dir));
  ASSERT_TRUE(tmux.WaitForText("back")) << tmux.Capture();
  EXPECT_NE(tmux.Capture().find("Probe ready"), std::string::npos);
  EXPECT_EQ(tmux.Format("#{alternate_on} #{mouse_sgr_flag}"), "1 1");
  tmux.SendKeys({"x"});
  int code = -1;
  ASSERT_TRUE(tmux.WaitForExit(code)) << tmux.Capture();
  EXPECT_EQ(ReadLog(dir), "exec result 0 status 3\n");
  std::string stty = ReadFileBytes(dir.file("child.txt"));
  EXPECT_EQ(stty.find("-icanon"), std::string::npos) << stty;
  EXPECT_EQ(stty.find("-echo "), std::string::npos) << stty;
}

}  // namespace
