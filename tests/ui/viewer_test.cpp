// The viewer driven by key scripts on the script backend, in process.
#include <gtest/gtest.h>

#include <cstdlib>

#include <string>

#include "platform/screen.h"
#include "platform/script.h"
#include "state/settings.h"
#include "tests/support/scratch.h"
#include "ui/viewer.h"

namespace {

class ViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("TAV_DUMP", dir_.file("dump.txt").c_str(), 1);
    shell::Settings = shell::DefaultSettings();
    ui::ViewerMemory = ui::DefaultViewerMemory;
    ui::ResetViewerState();
  }
  void TearDown() override {
    ui::ViewerMemory = ui::DefaultViewerMemory;
    ::unsetenv("TAV_DUMP");
  }

  // Shows `text` as the file T.TXT with the keys of `script`; returns the
  // file as it is afterwards.
  std::string View(const std::string& text, const std::string& script) {
    testsupport::WriteFileBytes(dir_.file("T.TXT"), text);
    platform::UseScriptBackend(script, true);
    ui::ShowText("TF-T.TXT");
    EXPECT_EQ(platform::ScriptTokensLeft(), 0) << "the viewer left keys unread";
    return testsupport::ReadFileBytes(dir_.file("T.TXT"));
  }

  static std::string Lines(int count, const std::string& prefix = "line ") {
    std::string s;
    for (int i = 1; i <= count; ++i) s += prefix + std::to_string(i) + "\n";
    return s;
  }

  // Line 25 of the last screen dumped (the "dump" token) during a View.
  std::string DumpedStatus() {
    std::string all = testsupport::ReadFileBytes(dir_.file("dump.txt"));
    std::size_t at = all.rfind("=== dump");
    at = all.find('\n', at) + 1 + 24 * 81;
    std::string s = all.substr(at, 80);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }

  static std::string Row(int line) {
    std::string s = platform::ScreenLine(line);
    return s.substr(0, s.find_last_not_of(' ') + 1);
  }

  testsupport::ScratchDir dir_;
};

TEST_F(ViewerTest, PgDnOnAShortFileGoesStraightToTheEnd) {
  View(Lines(30), "PgDn Esc");
  // A full screen ends with the end marker on line 24.
  EXPECT_EQ(Row(24), "[End of Output]");
  EXPECT_EQ(Row(2), "line 9");
}

TEST_F(ViewerTest, PgDnOnALongFileMovesTwentyLines) {
  View(Lines(100), "PgDn Esc");
  EXPECT_EQ(Row(2), "line 21");
}

TEST_F(ViewerTest, UnchangedTextAsksNothingOnLeaving) {
  // Were the save question asked, the script would run out of keys.
  std::string after = View("abc\n", "Right Right End Home Down Up Esc");
  EXPECT_EQ(after, "abc\n");
}

TEST_F(ViewerTest, OverstrikePastTheEndFillsWithBlanks) {
  shell::Settings.ViewerOverstrike = 1;
  std::string after = View("ab\n", "End Right Right \"X\" Esc \"Y\"");
  EXPECT_EQ(after, "ab  X\r\n");
}

TEST_F(ViewerTest, InsertModeTypesAtTheCursorAndSavesWithoutTrailingBlanks) {
  std::string after = View("ac   \nsecond\n", "Right \"b\" Esc \"Y\"");
  EXPECT_EQ(after, "abc\r\nsecond\r\n");
}

TEST_F(ViewerTest, AFullLineRefusesMoreTypingInInsertMode) {
  std::string full(100, 'x');
  std::string after = View(full + "\n", "\"y\" dump Esc");
  EXPECT_EQ(after, full + "\n");  // nothing typed, so nothing to save
  EXPECT_EQ(DumpedStatus(), "line is full, delete characters first.");
}

TEST_F(ViewerTest, BackspaceAtTheMarginJoinsTheLineAbove) {
  std::string after = View("one\ntwo\nthree\n", "Down Backspace Esc \"Y\"");
  EXPECT_EQ(after, "onetwo\r\nthree\r\n");
}

TEST_F(ViewerTest, DelAtTheEndOfALineJoinsTheNextOne) {
  std::string after = View("one\ntwo\n", "End Del Esc \"Y\"");
  EXPECT_EQ(after, "onetwo\r\n");
}

TEST_F(ViewerTest, EnterSplitsTheLineInInsertMode) {
  std::string after = View("onetwo\n", "Right Right Right Enter Esc \"Y\"");
  EXPECT_EQ(after, "one\r\ntwo\r\n");
}

TEST_F(ViewerTest, DeletedLineIsRestoredAboveTheCursorLine) {
  std::string after = View("a\nb\nc\n", "F3 Down Shift-F3 Esc \"Y\"");
  // "a" deleted: b is current; Down to c; restore puts "a" above c.
  EXPECT_EQ(after, "b\r\na\r\nc\r\n");
}

TEST_F(ViewerTest, SaveAnsweredNoLeavesTheFileAlone) {
  std::string after = View("abc\n", "\"z\" Esc \"N\"");
  EXPECT_EQ(after, "abc\n");
}

TEST_F(ViewerTest, EscAtTheSaveQuestionKeepsTheViewerOpen) {
  std::string after = View("abc\n", "\"z\" Esc Esc \"q\" Esc \"Y\"");
  EXPECT_EQ(after, "zqabc\r\n");
}

TEST_F(ViewerTest, ForwardFindIsCaseBlindAndTheSecondSearchStartsBelow) {
  std::string text = "alpha\nbeta\nGamma one\ndelta\ngamma two\nomega\n";
  View(text, "F2 \"gamma\" Enter Esc");
  EXPECT_EQ(Row(2), "Gamma one");
  // The search text is kept: Enter on it searches again, below the first hit.
  View(text, "F2 Enter F2 Enter Esc");
  EXPECT_EQ(Row(2), "gamma two");
}

TEST_F(ViewerTest, FailedFindSaysSoOnTheStatusLine) {
  View("alpha\nbeta\n", "F2 \"zebra\" Enter dump Down dump Esc");
  EXPECT_EQ(Row(2), "alpha");
  // Shown once, then the status line is back.
  EXPECT_EQ(DumpedStatus().substr(0, 12), " Insert mode");
  std::string all = testsupport::ReadFileBytes(dir_.file("dump.txt"));
  EXPECT_NE(all.find("zebra not found from curent line to end of file."), std::string::npos);
}

TEST_F(ViewerTest, TextBeyondTheBudgetEndsWithTheOutOfMemoryLine) {
  ui::ViewerMemory = ui::ViewerBudget{5, 100000};
  View(Lines(50), "Esc");
  EXPECT_EQ(Row(7), "[More output...], but out of memory to display.");
  EXPECT_EQ(Row(6), "line 5");
}

TEST_F(ViewerTest, PartialTextAsksTheTruncatedSaveQuestionAndSavesWhatWasRead) {
  ui::ViewerMemory = ui::ViewerBudget{4, 100000};
  std::string after = View(Lines(10), "\"x\" Esc \"Y\"");
  EXPECT_EQ(after, "xline 1\r\nline 2\r\nline 3\r\nline 4\r\n");
}

TEST_F(ViewerTest, EditsBeyondTheBudgetAreRefused) {
  // Room for the text as read, but not for a new line.
  ui::ViewerMemory = ui::ViewerBudget{2, 100000};
  std::string after = View("ab\n", "Right Enter dump Esc");
  EXPECT_EQ(after, "ab\n");
  EXPECT_EQ(DumpedStatus(), "out of memory, delete lines first.");
}

}  // namespace
