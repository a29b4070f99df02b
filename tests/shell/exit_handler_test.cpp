// The exit handler at the end of the program: the report of a run-time error
// on line 25, the cleared screen of a normal end, and the exit steps of the
// modules chained before it still running after it.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/runtime.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "platform/sound.h"
#include "shell/main_loop.h"
#include "tests/support/screen_session.h"
#include "ui/screen.h"

namespace {

std::string Trimmed(std::string s) {
  std::size_t end = s.find_last_not_of(' ');
  return end == std::string::npos ? "" : s.substr(0, end + 1);
}

// Stands for a module's exit step (the file set closing its files): reports
// the screen as the exit handler left it.
void ModuleExitStep() {
  std::fprintf(stderr, "[24:%s][25:%s][10:%s][bells:%d][cursor:%d][attr:%02X]\n",
               Trimmed(platform::ScreenLine(24)).c_str(), Trimmed(platform::ScreenLine(25)).c_str(),
               Trimmed(platform::ScreenLine(10)).c_str(), platform::BellsRung(),
               platform::CursorVisible() ? 1 : 0, platform::TextAttr());
  std::fflush(stderr);
}

// The end of a program whose modules chained their steps before the exit
// handler, as the start-up does.
[[noreturn]] void EndWith(int code) {
  testsupport::StartScreen("");
  ui::StartAttribute = 0x07;
  testsupport::FillScreen('x', 0x1E);
  std::string report = "The record store's own report";
  ui::WriteAt(1, 25, report + std::string(80 - report.size(), ' '));
  ui::HideCursor();
  platform::ChainExitStep(ModuleExitStep);
  platform::ChainExitStep(shell::ExitHandler);
  platform::Halt(code);
}

TEST(ExitHandlerDeathTest, RunTimeErrorIsReportedOnLine25AfterABell) {
  // The line that was at the bottom moves up; "Error: " and the text take
  // its place; the saved attribute and the cursor come back.
  EXPECT_EXIT(EndWith(201), ::testing::ExitedWithCode(201),
              "\\[24:The record store's own report\\]\\[25:Error: Range check error\\]"
              "\\[10:x+\\]\\[bells:1\\]\\[cursor:1\\]\\[attr:07\\]");
  EXPECT_EXIT(EndWith(7), ::testing::ExitedWithCode(7), "\\[25:Error: DOS Error #7\\]");
}

TEST(ExitHandlerDeathTest, NormalEndClearsTheScreen) {
  EXPECT_EXIT(EndWith(0), ::testing::ExitedWithCode(0),
              "\\[24:\\]\\[25:\\]\\[10:\\]\\[bells:0\\]\\[cursor:1\\]\\[attr:07\\]");
}

}  // namespace
