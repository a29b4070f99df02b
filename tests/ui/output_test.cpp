// Reports through TAV.TMP to the screen, the printer and disk files.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/charset.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "shell/modules.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "tests/support/scratch.h"
#include "ui/output.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace {

class OutputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state::Settings = state::DefaultSettings();
    state::PendingMessage.clear();
    state::LastExitKey = ' ';
    state::StateLetter = ' ';
    ui::NoPageBreaks = false;
    ui::OutputForPrograms = false;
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
  EXPECT_EQ(Printed(), "alpha\r\nbeta\r\n\f");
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
  state::Settings.PrinterLinesPerPage = 0;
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
  EXPECT_EQ(state::StateLetter, 'X');
  EXPECT_EQ(state::LastExitKey, 30);
}

TEST_F(OutputTest, EscWhileCopyingStopsWithoutTheFinalFormFeed) {
  // The Esc is typed ahead, so the copy sees it at its first poll and stops
  // after that line.
  Report(Numbered(40), "\"P\" !Esc Esc");
  std::string printed = Printed();
  EXPECT_EQ(printed, "line 1\r\n");
}

TEST_F(OutputTest, AnExistingTextFileIsServedUnderItsName) {
  testsupport::WriteFileBytes(dir_.file("DOC.TXT"), "hello\r\n");
  platform::UseScriptBackend("\"D\" \"copy.txt\" Enter Esc", true);
  ASSERT_TRUE(ui::OpenTextForOutput("DOC.TXT"));
  ui::OutputDestination("TF-DOC.TXT");
  EXPECT_EQ(testsupport::ReadFileBytes(dir_.file("copy.txt")), "hello\r\n");
}

// Disk files and printouts are texts for people: in a UTF-8 locale UTF-8
// with LF line ends, elsewhere the program's own CP437 with CR LF; a file
// for other programs (a MealMaster export) keeps the program's form.  A text
// file served from either form reads the same.
TEST_F(OutputTest, DiskFilesAndPrintoutsAreWrittenInTheUsersForm) {
  struct Case {
    const char* what;
    bool dosText;
    bool forPrograms;
    std::string disk;
    std::string printed;
  } cases[] = {
      {"UTF-8 locale", false, false, "\xE2\x95\x94\xE2\x95\x90 Cr\xC3\xA8me\n-\n",
       "\xE2\x95\x94\xE2\x95\x90 Cr\xC3\xA8me\n-\n\f"},
      {"DOS text", true, false, "\xC9\xCD Cr\x8Ame\r\n-\r\n", "\xC9\xCD Cr\x8Ame\r\n-\r\n\f"},
      {"for programs", false, true, "\xC9\xCD Cr\x8Ame\r\n-\r\n",
       "\xE2\x95\x94\xE2\x95\x90 Cr\xC3\xA8me\n-\n\f"},
  };
  const platform::UserCharset before = platform::ActiveCharset();
  for (const Case& c : cases) {
    platform::UserCharset charset = platform::CharsetNamed("UTF-8");
    charset.DosText = c.dosText;
    platform::SetActiveCharset(charset);
    ui::OutputForPrograms = c.forPrograms;
    std::filesystem::remove(printer_);
    std::filesystem::remove(dir_.file("out.txt"));
    Report({"\xC9\xCD Cr\x8Ame", "-"}, "\"P\" \"D\" \"out.txt\" Enter Esc");
    EXPECT_EQ(testsupport::ReadFileBytes(dir_.file("out.txt")), c.disk) << c.what;
    EXPECT_EQ(Printed(), c.printed) << c.what;
  }
  ui::OutputForPrograms = false;
  platform::SetActiveCharset(before);

  for (const char* form : {"Cr\xC3\xA8me\n", "Cr\x8Ame\r\n"}) {
    testsupport::WriteFileBytes(dir_.file("DOC.TXT"), form);
    std::filesystem::remove(dir_.file("copy.txt"));
    platform::UseScriptBackend("\"D\" \"copy.txt\" Enter Esc", true);
    ASSERT_TRUE(ui::OpenTextForOutput("DOC.TXT"));
    ui::OutputDestination("TF-DOC.TXT");
    EXPECT_EQ(testsupport::ReadFileBytes(dir_.file("copy.txt")), "Cr\x8Ame\r\n") << form;
  }
}

}  // namespace

namespace {

// The Editor menu of the pull-down bar works on the text in the viewer: its
// "Delete line (F3)" entry deletes the cursor line like F3.
TEST_F(OutputTest, TheEditorMenuWorksOnTheViewer) {
  shell::WireMenuBar();
  ui::Menu.Title = 1;  // the bar remembers its title and entry between openings
  ui::Menu.Entry = 1;
  Report({"first", "second"},
         "\"S\" F10 Right Right Down Down Down Down Down Enter Esc \"Y\" "
         "\"D\" \"out.txt\" Enter Esc");
  EXPECT_EQ(testsupport::ReadFileBytes(dir_.file("out.txt")), "second\r\n");
  ui::PullDownMenuHook = nullptr;
}

}  // namespace

namespace {

// Line `line` of every screen dumped to the file, without trailing blanks.
std::vector<std::string> DumpedLines(const std::string& path, int line) {
  std::vector<std::string> lines;
  std::string all = testsupport::ReadFileBytes(path);
  for (std::size_t at = all.find("=== dump"); at != std::string::npos; at = all.find("=== dump", at + 1)) {
    std::string s = all.substr(all.find('\n', at) + 1 + static_cast<std::size_t>(line - 1) * 81, 80);
    lines.push_back(s.substr(0, s.find_last_not_of(' ') + 1));
  }
  return lines;
}

class OutputFailureTest : public OutputTest {
 protected:
  void SetUp() override {
    OutputTest::SetUp();
    ::setenv("TAV_DUMP", dir_.file("dump.txt").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("TAV_DUMP");
    OutputTest::TearDown();
  }
  std::vector<std::string> Messages() { return DumpedLines(dir_.file("dump.txt"), 25); }
};

// A printer that fails, at once or only when its command ends, is reported
// with the printer's error, and the report waits for a key; the question
// comes back after it.
TEST_F(OutputFailureTest, AFailingPrinterIsReportedAndWaits) {
  const struct {
    const char* Printer;
    int Lines;
    const char* Message;
  } cases[] = {
      {"cmd:false", 3, "Write Error, Printer Off?. Press Key."},  // fails only at its exit status
      {"cmd:head -c 1", 20000, "Write Error, Printer Off?. Press Key."},  // stops reading
      {"cmd:no-such-printer-program", 3, "Printer not Ready. Press Key."},  // cannot start
  };
  // As the program does at its start: a printer command that dies must give
  // a write error, not end the program.
  auto* oldPipe = std::signal(SIGPIPE, SIG_IGN);
  for (const auto& c : cases) {
    ::setenv("TAV_PRN", c.Printer, 1);
    std::filesystem::remove(dir_.file("dump.txt"));
    Report(Numbered(c.Lines), "\"P\" dump Enter dump Esc");
    std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 2u) << c.Printer;
    EXPECT_EQ(messages[0].find(c.Message), 0u) << c.Printer << ": " << messages[0];
  }
  std::signal(SIGPIPE, oldPipe);
}

// A full disk is reported with the disk error and the file is not said to
// hold the output.
TEST_F(OutputFailureTest, AFullDiskIsReportedAndNoSuccessIsClaimed) {
  for (int lines : {3, 20000}) {  // failing at the close, and on a write
    std::filesystem::remove(dir_.file("dump.txt"));
    Report(Numbered(lines), "\"D\" \"/dev/full\" Enter \"O\" dump Enter dump Esc");
    std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 2u) << lines;
    EXPECT_EQ(messages[0].find("Disk write error - disk is full. Press Key."), 0u) << messages[0];
    EXPECT_EQ(messages[1].find("Output is in file"), std::string::npos) << messages[1];
  }
}

// Overwrite puts a new file in the old one's place once the copy is
// complete: a disk that fills up part way leaves the old file as it was and
// no new file beside it.  (Append writes to the file itself.)
TEST_F(OutputFailureTest, AnOverwriteThatFailsLeavesTheOldFile) {
  struct sigaction ignore {}, old {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &old);
  rlimit before{};
  ::getrlimit(RLIMIT_FSIZE, &before);
  testsupport::WriteFileBytes(dir_.file("out.txt"), "old\r\n");
  std::string report;
  for (const auto& line : Numbered(20000)) report += line + "\r\n";
  testsupport::WriteFileBytes(dir_.file("REPORT.TXT"), report);
  platform::UseScriptBackend("\"D\" \"out.txt\" Enter \"O\" dump Enter dump Esc", true);
  ASSERT_TRUE(ui::OpenTextForOutput("REPORT.TXT"));
  rlimit small = before;
  small.rlim_cur = 64 * 1024;  // the report is larger; the dumps fit
  ::setrlimit(RLIMIT_FSIZE, &small);
  ui::OutputDestination("TF-REPORT.TXT");
  ::setrlimit(RLIMIT_FSIZE, &before);
  ::sigaction(SIGXFSZ, &old, nullptr);
  EXPECT_EQ(platform::ScriptTokensLeft(), 0);
  std::vector<std::string> messages = Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0].find("Disk write error - disk is full. Press Key."), 0u) << messages[0];
  EXPECT_EQ(messages[1].find("Output is in file"), std::string::npos) << messages[1];
  EXPECT_EQ(testsupport::ReadFileBytes(dir_.file("out.txt")), "old\r\n");
  EXPECT_EQ(testsupport::DirectoryNames(dir_.path()), (std::vector<std::string>{"REPORT.TXT", "dump.txt", "out.txt"}));
}

// A text file written over itself is read whole before it is replaced.
TEST_F(OutputTest, AFileOverwrittenWithItselfKeepsItsText) {
  testsupport::WriteFileBytes(dir_.file("DOC.TXT"), "hello\r\nworld\r\n");
  platform::UseScriptBackend("\"D\" \"doc.txt\" Enter \"O\" Esc", true);
  ASSERT_TRUE(ui::OpenTextForOutput("DOC.TXT"));
  ui::OutputDestination("TF-DOC.TXT");
  EXPECT_EQ(platform::ScriptTokensLeft(), 0);
  EXPECT_EQ(testsupport::ReadFileBytes(dir_.file("DOC.TXT")), "hello\r\nworld\r\n");
  EXPECT_EQ(platform::ScreenLine(25).find("Output is in file doc.txt."), 0u) << platform::ScreenLine(25);
}

// A source text that is gone by the time it is served is reported, and no
// destination file is made for it.
TEST_F(OutputFailureTest, AVanishedSourceIsReported) {
  // Reported at once, before a file name is asked for.
  for (const char* answer : {"\"S\"", "\"P\"", "\"D\""}) {
    testsupport::WriteFileBytes(dir_.file("DOC.TXT"), "hello\r\n");
    std::filesystem::remove(dir_.file("dump.txt"));
    platform::UseScriptBackend(std::string(answer) + " dump Enter", true);
    ASSERT_TRUE(ui::OpenTextForOutput("DOC.TXT"));
    std::filesystem::remove(dir_.file("DOC.TXT"));
    ui::OutputDestination("TF-DOC.TXT");
    EXPECT_EQ(platform::ScriptTokensLeft(), 0) << answer;
    std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 1u) << answer;
    EXPECT_EQ(messages[0].find("File not found. Press Key."), 0u) << answer << ": " << messages[0];
    EXPECT_FALSE(std::filesystem::exists(printer_)) << answer;
  }
}

}  // namespace
