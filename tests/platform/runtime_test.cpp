/*
 * Checks start-up, the exit chain, the key script's limits and the fixed date. Whatever ends the
 * program runs in a separate probe process, judged by its exit code, its log and its error output;
 * ProgramFile and Today are called directly. Since the probe has no terminal, most runs name a
 * script file, "keys", which the test must write into the scratch directory first. An empty script
 * is enough where no key is read.
 */
#include "platform/runtime.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "tests/support/scratch.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::ScratchDir;
using testsupport::WriteFileBytes;

// The code is -1 if the shell did not exit normally. An empty log means that nothing was logged or
// that the log could not be read.
struct ProbeRun {
  int code;
  std::string log;
  std::string err;
};

// Runs the probe program in the scratch directory with the given environment
// settings and arguments, standard input and output not a terminal.
ProbeRun RunProbe(const ScratchDir& dir, const std::string& env, const std::string& args) {
  std::string log = dir.file("probe.log");
  std::string err = dir.file("probe.err");
  // The probe opens its log for appending, so a second run in the same directory would otherwise
  // show the lines of the first as well.
  std::remove(log.c_str());
  // Inherited TAV_SCRIPT and TAV_DATE settings are removed before the ones in env are applied, so
  // the caller's environment cannot change a result. The env text is not quoted and may hold
  // several settings separated by spaces.
  std::string command = "cd '" + dir.path().string() + "' && env -u TAV_SCRIPT -u TAV_DATE PROBE_LOG='" +
                        log + "' " + env + " '" LARDERON_PROBE "' " + args + " </dev/null >'" +
                        dir.file("probe.out") + "' 2>'" + err + "'";
  int status = std::system(command.c_str());
  ProbeRun r{WIFEXITED(status) ? WEXITSTATUS(status) : -1, "", ReadFileBytes(err)};
  // A probe refused at start-up may never have opened its log; that is a valid outcome, not a
  // failure of the helper.
  try {
    r.log = ReadFileBytes(log);
  } catch (...) {
  }
  return r;
}

TEST(ExitChain, StepsRunOnceMostRecentFirstAndAHaltInsideGoesOn) {
  ScratchDir dir;
  WriteFileBytes("keys", "");
  // Step B halts again with code + 1: the rest of the chain runs with the new
  // code, nothing runs twice, and the program ends with the new code.
  ProbeRun r = RunProbe(dir, "TAV_SCRIPT=keys", "halt 3");
  // The probe chains C, B, A, so they run as A, B, C. B sees 3 and halts with 4, which C and the
  // caller then see.
  EXPECT_EQ(r.code, 4);
  EXPECT_EQ(r.log, "step A code 3\nstep B code 3\nstep C code 4\n");
}

TEST(ExitChain, ReturningFromMainRunsTheStepsToo) {
  ScratchDir dir;
  WriteFileBytes("keys", "");
  ProbeRun r = RunProbe(dir, "TAV_SCRIPT=keys", "exit");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.log, "step A code 0\n");
}

TEST(ExitChain, TheEndOfTheScriptIsCtrlBreak) {
  ScratchDir dir;
  WriteFileBytes("keys", "\"a\"");
  ProbeRun r = RunProbe(dir, "TAV_SCRIPT=keys", "wait");
  EXPECT_EQ(r.code, 0);  // the one key it waits for is there
  // With no key left, the wait ends with code 255 instead of returning.
  WriteFileBytes("keys", "");
  r = RunProbe(dir, "TAV_SCRIPT=keys", "wait");
  EXPECT_EQ(r.code, 255);
}

TEST(ExitChain, AnExceptionNobodyCatchesIsARunTimeError) {
  ScratchDir dir;
  WriteFileBytes("keys", "");
  const struct {
    const char* Args;
    int Code;
  } cases[] = {{"throw memory", 203}, {"throw range", 201}};
  // The range case takes substr(10) of a five-letter text, which throws std::out_of_range before
  // anything is logged. The exit step must already see the run-time error code, so the log repeats
  // it.
  for (const auto& c : cases) {
    ProbeRun r = RunProbe(dir, "TAV_SCRIPT=keys", c.Args);
    EXPECT_EQ(r.code, c.Code) << c.Args << "\n" << r.err;
    EXPECT_EQ(r.log, "step A code " + std::to_string(c.Code) + "\n") << "the exit steps ran: " << c.Args;
  }
}

TEST(StartUp, ARelativeDumpFileStaysWhereTheProgramStarted) {
  ScratchDir dir;
  std::filesystem::create_directory("sub");
  WriteFileBytes("keys", "dump \"k\"");
  // The probe changes to "sub" before it reads a key, and the dump comes from the script after
  // that. The relative name must therefore have been tied to the starting directory earlier.
  ProbeRun r = RunProbe(dir, "TAV_SCRIPT=keys TAV_DUMP=screens.txt", "wait sub");
  EXPECT_EQ(r.code, 0) << r.err;
  EXPECT_NE(ReadFileBytes(dir.file("screens.txt")).find("Probe ready"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.file("sub/screens.txt")));
}

TEST(StartUp, WithoutATerminalOrAScriptTheProgramSaysSoAndFails) {
  ScratchDir dir;
  ProbeRun r = RunProbe(dir, "", "keys");
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.err.find("needs a terminal"), std::string::npos) << r.err;
  // The first newline must be the last character, which rules out a second line.
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line: " << r.err;
}

TEST(StartUp, AMissingScriptOrAnUnreadableDateIsRefused) {
  ScratchDir dir;
  ProbeRun r = RunProbe(dir, "TAV_SCRIPT=none", "keys");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("cannot read the key script"), std::string::npos) << r.err;
  WriteFileBytes("keys", "");
  // The date is well formed, but February 2024 has only 29 days. The script exists this time, so
  // the date alone causes the refusal.
  r = RunProbe(dir, "TAV_SCRIPT=keys TAV_DATE=2024-02-30", "keys");
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("TAV_DATE"), std::string::npos) << r.err;
}

TEST(StartUp, ProgramFileIsTheRunningExecutable) {
  std::string self = platform::ProgramFile();
  EXPECT_NE(self.find("platform_tests"), std::string::npos) << self;
  EXPECT_EQ(self[0], '/');
}

// Weekdays count from Sunday as 0, so Saturday, 1 January 2000, is 6.
TEST(Clock, TavDateFixesTodayWithItsWeekday) {
  struct Case {
    const char* setting;
    int year, month, day, weekday;
  } cases[] = {
      {"2026-12-20", 2026, 12, 20, 0},  // a Sunday
      {"2024-02-29", 2024, 2, 29, 4},
      {"2000-01-01", 2000, 1, 1, 6},
  };
  for (const Case& c : cases) {
    ::setenv("TAV_DATE", c.setting, 1);
    // The variable changes between rows in one process, so Today has to read it at each call and
    // not keep the first value.
    platform::Date d = platform::Today();
    EXPECT_EQ(d.Year, c.year) << c.setting;
    EXPECT_EQ(d.Month, c.month) << c.setting;
    EXPECT_EQ(d.Day, c.day) << c.setting;
    EXPECT_EQ(d.DayOfWeek, c.weekday) << c.setting;
  }
  ::unsetenv("TAV_DATE");
  // With the setting gone the real clock counts again, so only a lower bound can be checked.
  platform::Date d = platform::Today();
  EXPECT_GE(d.Year, 2024);
}

TEST(ExitChain, AJobThatPollsPastTheScriptsStepLimitIsTakenToLoop) {
  ScratchDir dir;
  WriteFileBytes("keys", "\"a\"");
  // The limit counts the polls between two tokens given: a job of 500 steps
  // passes a limit of 1000 and trips one of 100.
  ProbeRun r = RunProbe(dir, "TAV_SCRIPT=keys TAV_SCRIPT_STEPS=1000", "poll 500");
  EXPECT_EQ(r.code, 0) << r.err;
  r = RunProbe(dir, "TAV_SCRIPT=keys TAV_SCRIPT_STEPS=100", "poll 500");
  EXPECT_EQ(r.code, 3);
  EXPECT_NE(r.err.find("100 polls without a key; the program seems to loop"), std::string::npos) << r.err;
  // A limit that is not a number is refused with 2, the code for bad settings, and not with 3, the
  // code for a suspected loop.
  r = RunProbe(dir, "TAV_SCRIPT=keys TAV_SCRIPT_STEPS=lots", "poll 5");
  EXPECT_EQ(r.code, 2);
}

}  // namespace
