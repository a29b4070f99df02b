// Reports through TAV.TMP to the screen, the printer and disk files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/files.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "state/settings.h"
#include "state/state.h"
#include "tests/support/scratch.h"
#include "ui/output.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace {

class OutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    shell::Settings = shell::DefaultSettings();
    shell::PendingMessage.clear();
    shell::LastExitKey = ' ';
    shell::StateLetter = ' ';
    ui::NoPageBreaks = false;
    printer_ = dir_.file("printer.out");
    ::setenv("TAV_PRN", ("file:" + printer_).c_str(), 1);
  }
  void TearDown() override { ::unsetenv("TAV_PRN"); }

  // Writes a report of the given lines and serves it with the keys given.
  void Report(const std::vector<std::string>& lines, const std::string& script) {
    platform::UseScriptBackend(script, true);
    ASSERT_TRUE(ui::OpenTempOutput());
    for (const auto& line : lines) ui::WriteLineToOutput(line);
    ui::OutputDestination("");
    EXPECT_EQ(platform::ScriptTokensLeft(), 0);
  }

  std::string Printed() { return testsupport::ReadFileBytes(printer_); }

  testsupport::ScratchDir dir_;
  std::string printer_;
};

std::vector<std::string> Numbered(int count, int emptyEvery = 0) {
  std::vector<std::string> lines;
  for (int i = 1; i <= count; ++i) {
    lines.push_back(emptyEvery && i % emptyEvery == 0 ? "" : "line " + std::to_string(i));
  }
  return lines;
}

int Count(const std::string& s, char c) {
  int n = 0;
  for (char x : s) n += x == c;
  return n;
}

TEST_F(OutputTest, TheQuestionComesBackAfterScreenPrinterAndDisk) {
  Report({"alpha", "beta"}, "\"S\" Esc \"P\" \"D\" \"out.txt\" Enter Esc");
  EXPECT_EQ(testsupport::ReadFileBytes(dir_.file("out.txt")), "alpha\r\nbeta\r\n");
  EXPECT_EQ(Printed(), "\balpha\r\nbeta\r\n\f");
  // The message is shown on the next frame, under the question.
  EXPECT_EQ(platform::ScreenLine(25).find("Output is in file out.txt."), 0u);
}

TEST_F(OutputTest, PagesBreakAtTheFirstEmptyLineAfterTheLimit) {
  Report(Numbered(150, 10), "\"P\" Esc");
  std::string printed = Printed();
  // 66 lines per page: the empty lines 70 and 140 end the pages; the end
  // gets the final form feed.
  EXPECT_EQ(Count(printed, '\f'), 3);
  std::size_t first = printed.find('\f');
  EXPECT_EQ(Count(printed.substr(0, first), '\n'), 70);
}

TEST_F(OutputTest, AReportWithoutEmptyLinesGetsNoBreakBeforeItsEnd) {
  Report(Numbered(150), "\"P\" Esc");
  std::string printed = Printed();
  EXPECT_EQ(Count(printed, '\f'), 1);
  EXPECT_EQ(printed.back(), '\f');
}

TEST_F(OutputTest, NoLinesPerPageMeansNoBreaks) {
  shell::Settings.PrinterLinesPerPage = 0;
  Report(Numbered(150, 10), "\"P\" Esc");
  EXPECT_EQ(Count(Printed(), '\f'), 1);
}

TEST_F(OutputTest, AppendAddsAndOverwriteReplaces) {
  testsupport::WriteFileBytes(dir_.file("out.txt"), "old\r\n");
  Report({"new"}, "\"D\" \"out.txt\" Enter \"A\" Esc");
  EXPECT_EQ(testsupport::ReadFileBytes(dir_.file("out.txt")), "old\r\nnew\r\n");
  Report({"newer"}, "\"D\" \"out.txt\" Enter \"O\" Esc");
  EXPECT_EQ(testsupport::ReadFileBytes(dir_.file("out.txt")), "newer\r\n");
}

TEST_F(OutputTest, AnEmptyFileNameReturnsToTheQuestion) {
  Report({"x"}, "\"D\" Enter Esc");
  EXPECT_FALSE(platform::FileExists("out.txt"));
}

TEST_F(OutputTest, ADirectoryIsRefusedWithItsMessage) {
  ASSERT_TRUE(platform::MakeDir("sub"));
  Report({"x"}, "\"D\" \"sub\" Enter Esc");
  EXPECT_EQ(platform::ScreenLine(25).find("Cannot write to sub, file is Directory or Readonly."), 0u)
      << platform::ScreenLine(25);
}

TEST_F(OutputTest, AltXAtTheQuestionEndsTheOutput) {
  Report({"x"}, "Alt-X");
  EXPECT_EQ(shell::StateLetter, 'X');
  EXPECT_EQ(shell::LastExitKey, 30);
}

TEST_F(OutputTest, EscWhileCopyingStopsWithoutTheFinalFormFeed) {
  // The Esc is typed ahead, so the copy sees it at its first poll and stops
  // after that line.
  Report(Numbered(40), "\"P\" !Esc Esc");
  std::string printed = Printed();
  EXPECT_EQ(printed, "\bline 1\r\n");
}

TEST_F(OutputTest, AnExistingTextFileIsServedUnderItsName) {
  testsupport::WriteFileBytes(dir_.file("DOC.TXT"), "hello\r\n");
  platform::UseScriptBackend("\"D\" \"copy.txt\" Enter Esc", true);
  ASSERT_TRUE(ui::OpenTextForOutput("DOC.TXT"));
  ui::OutputDestination("TF-DOC.TXT");
  EXPECT_EQ(testsupport::ReadFileBytes(dir_.file("copy.txt")), "hello\r\n");
}

}  // namespace

namespace {

// The Editor menu of the pull-down bar works on the text in the viewer: its
// "Delete line (F3)" entry deletes the cursor line like F3.
TEST_F(OutputTest, TheEditorMenuWorksOnTheViewer) {
  ui::InstallMenus();
  ui::Menu.Title = 1;  // the bar remembers its title and entry between openings
  ui::Menu.Entry = 1;
  Report({"first", "second"},
         "\"S\" F10 Right Right Down Down Down Down Down Enter Esc \"Y\" "
         "\"D\" \"out.txt\" Enter Esc");
  EXPECT_EQ(testsupport::ReadFileBytes(dir_.file("out.txt")), "second\r\n");
  ui::PullDownMenuHook = nullptr;
}

}  // namespace
