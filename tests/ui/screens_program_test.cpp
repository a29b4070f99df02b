// Output, the viewer and help in the real program, on a scratch copy: an
// empty text, failing printers and disks, a document shown from inside the
// viewer, help topics, Alt-X inside help, the menu bar in black and white.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/scratch.h"
#include "tests/support/tav_run.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::RunTav;
using testsupport::ScratchDir;
using testsupport::TavOptions;
using testsupport::TavRun;
using testsupport::TavScreen;
using testsupport::WriteFileBytes;

// TAV > Output text file, then the file name.
std::string OutputTextFile(const std::string& name) {
  return "F10 Down Down Down Down Down Down Down Enter \"" + name + "\" Enter ";
}

std::string Trimmed(const std::string& line) { return line.substr(0, line.find_last_not_of(' ') + 1); }

// The row (2-24) that holds the end marker, 0 when there is none.
int MarkerRow(const TavScreen& screen) {
  for (int line = 2; line <= 24; ++line) {
    if (Trimmed(screen.Line(line)) == "[End of Output]") return line;
  }
  return 0;
}

// Every key on an empty text works on its one line: the end marker stays
// below it, unedited, and what was typed is what the file holds after Y (a
// text for people: in the UTF-8 locale the tests run in, LF line ends).
TEST(ScreensProgram, AnEmptyTextKeepsItsMarkerAndWhatWasTyped) {
  const struct {
    const char* Keys;
    const char* Shown;  // the first line of the text
    const char* Saved;
  } cases[] = {
      {"\"hello\"", "hello", "hello\n"},
      {"F3 \"a\"", "a", "a\n"},
      {"F3 Down", "", ""},
      {"F3 Enter", "", "\n\n"},  // the line split in two
      {"F3 Backspace", "", ""},
      {"F3 Del", "", ""},
      {"F3 Shift-F3", "", ""},
      {"F3 Ctrl-PgDn \"b\"", "b", "b\n"},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    WriteFileBytes(dir.file("empty.txt"), "");
    TavRun run = RunTav(dir, OutputTextFile("empty.txt") + "\"S\" " + c.Keys + " dump Esc \"Y\" Esc Alt-X");
    EXPECT_EQ(run.ExitCode, 0) << c.Keys << "\n" << run.Output;
    ASSERT_EQ(run.Dumps.size(), 1u) << c.Keys;
    const TavScreen& viewer = run.Dumps[0];
    EXPECT_GE(MarkerRow(viewer), 3) << c.Keys << "\n" << viewer.All();
    EXPECT_EQ(Trimmed(viewer.Line(2)), c.Shown) << c.Keys << "\n" << viewer.All();
    EXPECT_EQ(ReadFileBytes(dir.file("empty.txt")), c.Saved) << c.Keys;
  }
}

// A printer command that fails and a full disk are reported with their
// error, which waits for a key; the disk output is not said to be in the
// file.
TEST(ScreensProgram, FailedOutputIsReportedAndWaits) {
  const struct {
    const char* Answer;
    const char* Message;
  } cases[] = {
      {"\"P\"", "Write Error, Printer Off?. Press Key."},
      {"\"D\" \"/dev/full\" Enter \"O\"", "Disk write error - disk is full. Press Key."},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    WriteFileBytes(dir.file("report.txt"), "first line\r\nsecond line\r\n");
    TavOptions options;
    options.Environment = {{"TAV_PRN", "cmd:false"}};
    TavRun run = RunTav(dir, OutputTextFile("report.txt") + c.Answer + " dump Enter dump Esc Alt-X", options);
    EXPECT_EQ(run.ExitCode, 0) << c.Answer << "\n" << run.Output;
    ASSERT_EQ(run.Dumps.size(), 2u) << c.Answer;
    EXPECT_EQ(run.Dumps[0].Line(25).find(c.Message), 0u) << c.Answer << "\n" << run.Dumps[0].All();
    // After the key the question is back, with no word of success.
    EXPECT_NE(run.Dumps[1].All().find("Output this to the Screen, Printer, or Disk"), std::string::npos)
        << run.Dumps[1].All();
    EXPECT_EQ(run.Dumps[1].All().find("Output is in file"), std::string::npos) << run.Dumps[1].All();
    EXPECT_EQ(ReadFileBytes(dir.file("report.txt")), "first line\r\nsecond line\r\n");
  }
}

// A document shown from the menu inside the viewer leaves the viewer still
// known as active: Output text file is refused there.
TEST(ScreensProgram, ADocumentInsideTheViewerKeepsTheViewerActive) {
  ScratchDir dir;
  const std::string script = OutputTextFile("README.TAV") +
                             "\"S\" F10 Up Up Up Up Up Enter \"S\" dump Esc Esc dump "  // The History of TAV
                             "F10 Down Down Down Down Down Enter dump "                 // Output text file
                             "Esc Esc Esc Alt-X";
  TavRun run = RunTav(dir, script);
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  ASSERT_EQ(run.Dumps.size(), 3u) << run.Output;
  EXPECT_EQ(run.Dumps[0].Text(2, 1, 18), "THE HISTORY OF TAV") << run.Dumps[0].All();
  // Back in the outer viewer, with its Editor menu title.
  EXPECT_EQ(run.Dumps[1].Text(2, 1, 8), "LARDERON") << run.Dumps[1].All();
  EXPECT_EQ(run.Dumps[1].Text(1, 21, 6), "Editor") << run.Dumps[1].All();
  EXPECT_EQ(run.Dumps[2].Line(25).find("already editing a file, leave screen output first."), 0u)
      << run.Dumps[2].All();
}

// A topic with several markers on the lines that follow each other opens on
// its first line of text, whichever of its keywords asked.
TEST(ScreensProgram, HelpOpensOnTheFirstLineOfItsTopic) {
  const struct {
    const char* Keys;  // from the opening screen
    const char* First;
  } cases[] = {
      {"F10 Right Down F1", "10. THE RECIPE FILE AND THE MEAL FILE"},      // RECIPE FILE
      {"F10 Right Down Down F1", "10. THE RECIPE FILE AND THE MEAL FILE"},  // MEAL FILE
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    TavRun run = RunTav(dir, std::string(c.Keys) + " dump Esc Esc Alt-X");
    EXPECT_EQ(run.ExitCode, 0) << c.Keys << "\n" << run.Output;
    ASSERT_EQ(run.Dumps.size(), 1u) << c.Keys;
    EXPECT_EQ(Trimmed(run.Dumps[0].Line(2)), std::string(8, ' ') + c.First) << run.Dumps[0].All();
    EXPECT_EQ(run.Dumps[0].All().find("<<"), std::string::npos) << run.Dumps[0].All();
  }
}

// Alt-X inside help leaves the program at once, wherever help was asked for;
// the settings are saved as at every Alt-X.
TEST(ScreensProgram, AltXInsideHelpLeavesTheProgram) {
  for (const char* keys : {"F1 Alt-X", "Esc F1 Alt-X", "F10 F1 Alt-X", "F1 F2 Alt-X"}) {
    ScratchDir dir;
    TavRun run = RunTav(dir, keys);  // one key more would find the script used up: 255
    EXPECT_EQ(run.ExitCode, 0) << keys << "\n" << run.Output;
  }
}

// In black and white the selected title of the bar is the inverse of the
// bar, as the selected entry of a pull-down is the inverse of the others.
TEST(ScreensProgram, TheSelectedBarTitleShowsInBlackAndWhite) {
  ScratchDir dir;
  TavOptions options;
  options.Arguments = {"B"};
  TavRun run = RunTav(dir, "F10 dump Right dump Esc Alt-X", options);
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  ASSERT_EQ(run.Dumps.size(), 2u);
  const int tav = 3, files = 12;
  EXPECT_EQ(run.Dumps[0].Attribute(1, tav), 0x0F);
  EXPECT_EQ(run.Dumps[0].Attribute(1, files), 0x70);
  EXPECT_EQ(run.Dumps[1].Attribute(1, tav), 0x70);
  EXPECT_EQ(run.Dumps[1].Attribute(1, files), 0x0F);
}

}  // namespace
