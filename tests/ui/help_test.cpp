// Help out of the manual, and the user's editor standing in for the viewer.
#include <gtest/gtest.h>

#include "platform/charset.h"

#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "platform/script.h"
#include "state/settings_block.h"
#include "tests/support/scratch.h"
#include "tests/support/tav_run.h"
#include "ui/help.h"
#include "ui/output.h"
#include "ui/screen.h"
#include "ui/viewer.h"

namespace {

const char* const Manual =
    "LARDERON\n"
    "title page, printed but never shown\n"
    "        TABLE OF CONTENTS\n"
    "        1. The opening screen\n"
    "        << HELP >>\n"
    "XXXXXXXXThe opening screen waits for a key.\n"
    "        Press F10 for the menu.\n"
    "        << CUSTOM SETTINGS >>\n"
    "        Custom settings change the program.\n";

class HelpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state::Settings = state::DefaultSettings();
    testsupport::WriteFileBytes(dir_.file("TAV.DOC"), Manual);
    ui::ShowHelpHook = ui::ShowHelp;
  }

  testsupport::ScratchDir dir_;
};

// The text lines of every screen dumped while help was up.
std::vector<std::vector<std::string>> Dumps(const std::string& path) {
  std::vector<std::vector<std::string>> dumps;
  std::string all = testsupport::ReadFileBytes(path);
  std::size_t at = 0;
  while ((at = all.find("=== dump", at)) != std::string::npos) {
    at = all.find('\n', at) + 1;
    std::vector<std::string> lines;
    for (int i = 0; i < 25; ++i) {
      lines.push_back(all.substr(at, 80));
      at += 81;
    }
    dumps.push_back(lines);
  }
  return dumps;
}

std::string ShownText(const std::string& row) {
  std::string s = row.substr(8, 70);
  return s.substr(0, s.find_last_not_of(' ') + 1);
}

// The screen of help on keyword while the script's dump token is read.
std::vector<std::string> HelpScreen(const testsupport::ScratchDir& dir, const std::string& keyword,
                                    const std::string& script) {
  const std::string dumpFile = dir.file("dump.txt");
  std::filesystem::remove(dumpFile);
  ::setenv("TAV_DUMP", dumpFile.c_str(), 1);
  platform::UseScriptBackend(script, true);
  ui::ShowHelp(keyword);
  ::unsetenv("TAV_DUMP");
  EXPECT_EQ(platform::ScriptTokensLeft(), 0) << keyword;
  auto dumps = Dumps(dumpFile);
  return dumps.size() == 1 ? dumps[0] : std::vector<std::string>(25, "");
}

TEST_F(HelpTest, TopicAndTableOfContentsAreWhereHelpOpens) {
  struct Case {
    const char* keyword;
    const char* firstShown;
  } cases[] = {
      {"help", "The opening screen waits for a key."},  // upper-cased
      {"CUSTOM SETTINGS", "Custom settings change the program."},
      {"NO SUCH TOPIC", "TABLE OF CONTENTS"},
  };
  for (const Case& c : cases) {
    // F1 inside help does nothing (no second help, no key eaten).
    std::vector<std::string> screen = HelpScreen(dir_, c.keyword, "F1 dump Esc");
    EXPECT_EQ(ShownText(screen[1]), c.firstShown) << c.keyword;
    EXPECT_EQ(screen[0].substr(0, 41), "     HELP SCREEN - press <Esc> to return.");
  }
}

// In the shipped manual several keywords share a topic, their markers on
// the lines that follow each other (or several on a line): whichever of them
// asked, help opens on the topic's first line of text.
TEST_F(HelpTest, ATopicWithSeveralMarkersOpensOnItsText) {
  std::filesystem::copy_file(std::string(LARDERON_SOURCE_DIR) + "/data/TAV.DOC", dir_.file("TAV.DOC"),
                             std::filesystem::copy_options::overwrite_existing);
  const struct {
    const char* Keyword;
    const char* FirstShown;
  } cases[] = {
      {"RECORD EDITING", "7. EDITING RECORDS: THE KEYS EVERY FILE SHARES"},
      {"ZEV-RECORD OPTIONS", "7. EDITING RECORDS: THE KEYS EVERY FILE SHARES"},
      {"RECIPE FILE", "10. THE RECIPE FILE AND THE MEAL FILE"},
      {"MEAL FILE", "10. THE RECIPE FILE AND THE MEAL FILE"},
      {"DATA FILES", "24. DATA FILES, KEY FILES AND ERRORS"},
      {"I/O ERRORS", "24. DATA FILES, KEY FILES AND ERRORS"},
      {"B12", "SORTING BY A VITAMIN, A MINERAL OR AN EXCHANGE"},
      {"HIFAT MEAT/PROT", "SORTING BY A VITAMIN, A MINERAL OR AN EXCHANGE"},
      {"LISTINGS", "17. LISTINGS AND THE INVENTORY"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> screen = HelpScreen(dir_, c.Keyword, "dump Esc");
    EXPECT_EQ(ShownText(screen[1]), c.FirstShown) << c.Keyword;
    const std::string marker = std::string("<< ") + c.Keyword + " >>";
    for (int row = 1; row < 24; ++row) {
      EXPECT_EQ(screen[row].find(marker), std::string::npos) << c.Keyword << " row " << row + 1;
    }
  }
}

// The whole screen, the message line 25 (a menu's hint) too.
TEST_F(HelpTest, TheScreenBelowIsRestoredAfterEsc) {
  platform::UseScriptBackend("Esc", true);
  platform::GotoXY(5, 10);
  platform::WriteText("underneath");
  platform::GotoXY(1, 25);
  platform::WriteText("Press F1 for HELP on HIGHLIGHT");
  std::string before = platform::ScreenText();
  ui::ShowHelp("CUSTOM SETTINGS");
  EXPECT_EQ(platform::ScreenText(), before);
}

TEST_F(HelpTest, NoKeywordMeansNoHelp) {
  platform::UseScriptBackend("", true);
  ui::ShowHelp("");
  ui::ShowHelp("Z");
  SUCCEED();  // had help opened, it would have waited for a key
}

TEST_F(HelpTest, AMissingManualIsReported) {
  std::filesystem::remove(dir_.file("TAV.DOC"));
  platform::UseScriptBackend("", true);
  ui::ShowHelp("HELP");
  EXPECT_NE(platform::ScreenLine(25).find("Error reading TAV.DOC; help not available."),
            std::string::npos);
}

// A FIFO named TAV.DOC is refused at once, never waited on.
TEST_F(HelpTest, AFifoNamedLikeTheManualIsReportedAtOnce) {
  std::filesystem::remove(dir_.file("TAV.DOC"));
  ASSERT_EQ(::mkfifo(dir_.file("TAV.DOC").c_str(), 0644), 0);
  platform::UseScriptBackend("", true);
  ui::ShowHelp("HELP");
  EXPECT_NE(platform::ScreenLine(25).find("Error reading TAV.DOC; help not available."),
            std::string::npos);
}

TEST_F(HelpTest, TheUsersEditorEditsTheReportThatDiskOutputThenWrites) {
  std::string editor = dir_.file("editor");
  testsupport::WriteFileBytes(editor, "#!/bin/sh\nprintf 'edited\\r\\n' >> \"$1\"\n");
  std::filesystem::permissions(editor, std::filesystem::perms::owner_all);
  state::Settings.UserEditor = "./editor";  // the setting holds 30 characters
  platform::UseScriptBackend("\"S\" \"D\" \"out.txt\" Enter Esc", true);
  ASSERT_TRUE(ui::OpenTempOutput());
  ui::WriteLineToOutput("report");
  ui::OutputDestination("");
  EXPECT_EQ(testsupport::ReadFileBytes(dir_.file("out.txt")), "report\r\nedited\r\n");
}

// In a UTF-8 locale the editor gets the report as texts for people are
// written (UTF-8, LF), and what it saves in that form goes on to the disk
// file.
TEST_F(HelpTest, TheUsersEditorSeesTheReportInTheUsersCharacterSet) {
  const platform::UserCharset before = platform::ActiveCharset();
  platform::SetActiveCharset(platform::CharsetNamed("UTF-8"));
  std::string editor = dir_.file("editor");
  testsupport::WriteFileBytes(editor,
                              "#!/bin/sh\ncp \"$1\" seen.txt\nprintf 'Cr\\303\\250me\\n' >> \"$1\"\n");
  std::filesystem::permissions(editor, std::filesystem::perms::owner_all);
  state::Settings.UserEditor = "./editor";
  platform::UseScriptBackend("\"S\" \"D\" \"out.txt\" Enter Esc", true);
  ASSERT_TRUE(ui::OpenTempOutput());
  ui::WriteLineToOutput("\xC4\xC4 Cr\x82pe 425\xF8");
  ui::OutputDestination("");
  platform::SetActiveCharset(before);
  EXPECT_EQ(testsupport::ReadFileBytes(dir_.file("seen.txt")),
            "\xE2\x94\x80\xE2\x94\x80 Cr\xC3\xA9pe 425\xC2\xB0\n");
  EXPECT_EQ(testsupport::ReadFileBytes(dir_.file("out.txt")),
            "\xE2\x94\x80\xE2\x94\x80 Cr\xC3\xA9pe 425\xC2\xB0\nCr\xC3\xA8me\n");
}

TEST_F(HelpTest, AnEditorThatCannotBeFoundFallsBackToTheViewer) {
  state::Settings.UserEditor = "NOEDITOR.EXE";
  platform::UseScriptBackend("\"S\" Enter Esc Esc", true);
  ASSERT_TRUE(ui::OpenTempOutput());
  ui::WriteLineToOutput("report");
  ui::OutputDestination("");
  EXPECT_EQ(platform::ScriptTokensLeft(), 0);
}

}  // namespace

// The same through the real program: F1 on the opening screen, and the TAV
// menu's documents and tutorial.
namespace {

TEST(HelpInProgram, F1OnTheOpeningScreenOpensTheHelpTopic) {
  testsupport::ScratchDir dir;
  testsupport::WriteFileBytes(dir.file("TAV.DOC"), Manual);
  testsupport::TavRun run = testsupport::RunTav(dir, "F1 dump Esc dump Alt-X");
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  ASSERT_EQ(run.Dumps.size(), 2u);
  EXPECT_EQ(run.Dumps[0].Text(1, 1, 41), "     HELP SCREEN - press <Esc> to return.");
  EXPECT_EQ(run.Dumps[0].Text(2, 9, 35), "The opening screen waits for a key.");
  EXPECT_EQ(run.Dumps[1].Text(10, 24, 23), "Larderon - Version 4.26");
}

TEST(HelpInProgram, TheMenuShowsTheDocumentsAndTheTutorial) {
  testsupport::ScratchDir dir;
  testsupport::WriteFileBytes(dir.file("TAV.DOC"),
                              std::string(Manual) + "        << TUTORIAL >>\n        First steps.\n");
  testsupport::WriteFileBytes(dir.file("README.TAV"), "About this program\n");
  testsupport::WriteFileBytes(dir.file("HISTORY.DOC"), "Its history\n");
  // About: the S/P/D question, the viewer, Esc twice back to the opening
  // screen; the menu opens again on the entry chosen last, so the history is
  // one further down and the tutorial three more.
  testsupport::TavRun run = testsupport::RunTav(
      dir, "F10 Down Enter \"S\" dump Esc Esc F10 Down Enter \"S\" dump Esc Esc "
           "F10 Down Down Down Enter dump Esc Alt-X");
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  ASSERT_EQ(run.Dumps.size(), 3u);
  EXPECT_EQ(run.Dumps[0].Text(2, 1, 18), "About this program");
  EXPECT_EQ(run.Dumps[1].Text(2, 1, 11), "Its history");
  EXPECT_EQ(run.Dumps[2].Text(2, 9, 12), "First steps.");
}

}  // namespace

// Printing the manual on the port of the printer setup.
namespace {

class PrintManualTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state::Settings = state::DefaultSettings();
    state::Settings.PrinterPort = '2';
    printed_ = dir_.file("lpt2.out");
    ::setenv("TAV_LPT2", ("file:" + printed_).c_str(), 1);
  }
  void TearDown() override { ::unsetenv("TAV_LPT2"); }
  std::string Printed() {
    return std::filesystem::exists(printed_) ? testsupport::ReadFileBytes(printed_) : "";
  }
  testsupport::ScratchDir dir_;
  std::string printed_;
};

TEST_F(PrintManualTest, EveryLineGoesToThePortCutToEightyColumns) {
  testsupport::WriteFileBytes(dir_.file("TAV.DOC"), "title\n" + std::string(90, 'w') + "\nend\n");
  platform::UseScriptBackend("", true);
  ui::PrintManual();
  EXPECT_EQ(Printed(), "title\r\n" + std::string(80, 'w') + "\r\nend\r\n");
  // The progress runs against the manual's real length: it ends at 100 %.
  EXPECT_NE(platform::ScreenLine(14).find("Printing Documentation:100%"), std::string::npos)
      << platform::ScreenLine(14);
}

TEST_F(PrintManualTest, EscStopsThePrinting) {
  testsupport::WriteFileBytes(dir_.file("TAV.DOC"), "one\ntwo\nthree\n");
  platform::UseScriptBackend("!Esc", true);
  ui::PrintManual();
  EXPECT_EQ(Printed(), "") << "nothing printed, not even a backspace";
}

// A printer that fails while the manual is printed, or only when its
// command ends, is reported with the printer's error and waits.
TEST_F(PrintManualTest, AFailingPrinterIsReportedAndWaits) {
  auto* oldPipe = std::signal(SIGPIPE, SIG_IGN);  // as the program does at its start
  std::filesystem::copy_file(std::string(LARDERON_SOURCE_DIR) + "/data/TAV.DOC", dir_.file("TAV.DOC"));
  for (const char* printer : {"cmd:false", "cmd:head -c 1"}) {
    ::setenv("TAV_LPT2", printer, 1);
    platform::UseScriptBackend("Enter", true);  // the message waits for a key
    ui::PrintManual();
    EXPECT_EQ(platform::ScriptTokensLeft(), 0) << printer;
    EXPECT_EQ(platform::ScreenLine(25).find("Write Error, Printer Off?. Press Key."), 0u)
        << printer << ": " << platform::ScreenLine(25);
  }
  std::signal(SIGPIPE, oldPipe);
}

TEST_F(PrintManualTest, AMissingManualIsReportedAndNothingPrinted) {
  platform::UseScriptBackend("Enter", true);  // the message waits for a key
  ui::PrintManual();
  EXPECT_EQ(platform::ScriptTokensLeft(), 0);
  EXPECT_EQ(platform::ScreenLine(25).find("Error - TAV.DOC not found."), 0u)
      << platform::ScreenLine(25);
  EXPECT_EQ(Printed(), "");
}

}  // namespace

// Help asked for from inside the viewer leaves the viewer's own text alone.
namespace {

TEST_F(HelpTest, HelpFromInsideTheViewerKeepsTheViewersText) {
  testsupport::WriteFileBytes(dir_.file("T.TXT"), "one\ntwo\nthree\n");
  std::string dumpFile = dir_.file("dump.txt");
  ::setenv("TAV_DUMP", dumpFile.c_str(), 1);
  platform::UseScriptBackend("F1 Esc Down \"x\" dump Esc \"Y\"", true);
  ui::ShowText("TF-T.TXT");
  ::unsetenv("TAV_DUMP");
  EXPECT_EQ(platform::ScriptTokensLeft(), 0);
  EXPECT_EQ(testsupport::ReadFileBytes(dir_.file("T.TXT")), "one\r\nxtwo\r\nthree\r\n");
  auto dumps = Dumps(dumpFile);
  ASSERT_EQ(dumps.size(), 1u);
  EXPECT_EQ(dumps[0][1].substr(0, 3), "one");
}

TEST_F(HelpTest, HelpAtTheFindPromptInsideHelpComesBackToIt) {
  // F2 in help asks "Forward Find"; F1 there opens help again (at the table
  // of contents, SCREEN OUTPUT having no topic here); Esc, Esc, then the
  // first help goes on.
  platform::UseScriptBackend("F2 F1 Esc Esc Down Up Esc", true);
  ui::ShowHelp("HELP");
  EXPECT_EQ(platform::ScriptTokensLeft(), 0);
}

}  // namespace
