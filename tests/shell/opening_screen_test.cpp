// The program as a whole on a key script: the opening screen, leaving it,
// the command letter and colours.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

#include "tests/support/scratch.h"
#include "tests/support/tav_run.h"

namespace {

using testsupport::RunTav;
using testsupport::ScratchDir;
using testsupport::TavOptions;
using testsupport::TavRun;
using testsupport::TavScreen;

// A save that puts a new copy in the program's place gives the path another inode number even when
// the bytes are the same, so comparing the numbers around a run tells whether the file was
// written.
ino_t Inode(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_ino;
}

void ExpectOpeningScreen(const TavScreen& s, bool colour) {
  SCOPED_TRACE(s.All());
  EXPECT_EQ(s.Text(1, 1, 80), "  TAV      Files" + std::string(31, ' ') + "Menu-F10 Larderon V4.26" +
                                  std::string(10, ' '));
  EXPECT_EQ(s.Text(10, 24, 23), "Larderon - Version 4.26");
  EXPECT_EQ(s.Text(17, 24, 32), "Press F10 for Menu - F1 for Help");
  EXPECT_EQ(s.Char(9, 20), char(201));
  EXPECT_EQ(s.Char(9, 59), char(187));
  EXPECT_EQ(s.Char(18, 20), char(200));
  EXPECT_EQ(s.Char(18, 59), char(188));
  EXPECT_EQ(s.Char(13, 20), char(186));
  EXPECT_EQ(s.Text(12, 21, 38), std::string(38, ' '));
  EXPECT_NE(s.Line(25).find("Dr/Dir> "), std::string::npos);
  EXPECT_EQ(s.Char(25, 79), ' ') << "the directory is right-aligned to column 78";
  EXPECT_NE(s.Char(25, 78), ' ');
  EXPECT_FALSE(s.CursorShown);

  if (colour) {
    EXPECT_EQ(s.Attribute(1, 3), 0x1F);    // white on blue
    EXPECT_EQ(s.Attribute(1, 48), 0x1B);   // light cyan on blue
    EXPECT_EQ(s.Attribute(5, 5), 0x7E);    // yellow on light grey
    EXPECT_EQ(s.Attribute(13, 30), 0x1E);  // the box: yellow on blue
    EXPECT_EQ(s.Attribute(10, 24), 0x1D);  // light magenta on blue
    EXPECT_EQ(s.Attribute(2, 5), 0x1B);
    EXPECT_EQ(s.Attribute(24, 5), 0x1B);
    EXPECT_EQ(s.Attribute(25, 50), 0x1B);
  } else {
    // The high digit is the background and the low one the text: 0x70 is black on light grey for
    // the bars, 0x07 the reverse for the backdrop, 0x0F bright white on black for the box.
    EXPECT_EQ(s.Attribute(1, 3), 0x70);
    EXPECT_EQ(s.Attribute(5, 5), 0x07);
    EXPECT_EQ(s.Attribute(13, 30), 0x0F);
    EXPECT_EQ(s.Attribute(10, 24), 0x0F);
    EXPECT_EQ(s.Attribute(25, 50), 0x70);
  }
  // The shadow: columns 60 and 61 of lines 10 to 18, line 19 from column 22.
  for (int line = 10; line <= 18; ++line) {
    EXPECT_EQ(s.Attribute(line, 60), 0x00) << line;
    EXPECT_EQ(s.Attribute(line, 61), 0x00) << line;
    EXPECT_NE(s.Attribute(line, 62), 0x00) << line;
  }
  EXPECT_NE(s.Attribute(9, 60), 0x00);
  EXPECT_NE(s.Attribute(19, 21), 0x00);
  EXPECT_EQ(s.Attribute(19, 22), 0x00);
  EXPECT_EQ(s.Attribute(19, 61), 0x00);
  EXPECT_NE(s.Attribute(19, 62), 0x00);
}

TEST(OpeningScreen, EscAsksExitToDosNKeepsRunningYLeaves) {
  ScratchDir dir;
  // The third dump gets the same check as the first, so answering n has to put back what the
  // question box covered.
  TavRun run = RunTav(dir, "dump Esc dump \"n\" dump Esc \"Y\"");
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  ASSERT_EQ(run.Dumps.size(), 3u);
  ExpectOpeningScreen(run.Dumps[0], true);
  const TavScreen& ask = run.Dumps[1];
  EXPECT_EQ(ask.Char(13, 21), char(201)) << ask.All();
  EXPECT_EQ(ask.Text(17, 25, 31), "    Exit to DOS (Y/N/Esc) ?    ");
  EXPECT_EQ(ask.Text(10, 24, 23), "Larderon - Version 4.26") << "the box covers lines 13 to 21 only";
  ExpectOpeningScreen(run.Dumps[2], true);
}

TEST(OpeningScreen, LeavingWays) {
  const struct {
    const char* Script;
    int ExitCode;
  } cases[] = {
      {"Alt-X", 0},                  // no question
      {"Esc Esc Esc \"y\"", 0},      // Esc to the question keeps the program running
      {"\"a\" Enter F10 Esc Esc \"y\"", 0},  // other keys only redraw; Esc closes the menu
      {"", 255},                     // Ctrl-Break (the script running out)
  };
  for (const auto& c : cases) {
    // A normal end saves settings into the program file, so each run gets a directory of its own.
    ScratchDir dir;
    TavRun run = RunTav(dir, c.Script);
    EXPECT_EQ(run.ExitCode, c.ExitCode) << c.Script << "\n" << run.Output;
  }
}

TEST(OpeningScreen, BlackAndWhiteParameterAndTheCommandLetter) {
  const struct {
    std::vector<std::string> Arguments;
    bool Colour;
  } cases[] = {
      {{"B"}, false},
      {{"b"}, false},
      {{"P", "B"}, true},  // the letter is 'B', from the second parameter; colours stay
      {{"x"}, true},
      {{""}, true},
  };
  for (const auto& c : cases) {
    ScratchDir dir;
    TavOptions options;
    options.Arguments = c.Arguments;
    TavRun run = RunTav(dir, "dump Alt-X", options);
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    ASSERT_EQ(run.Dumps.size(), 1u);
    ExpectOpeningScreen(run.Dumps[0], c.Colour);
  }
}

TEST(OpeningScreen, LetterYEndsAtOnceWithoutSaving) {
  ScratchDir dir;
  std::string program = testsupport::TavCopy(dir);
  ino_t before = Inode(program);
  TavOptions options;
  options.Arguments = {"y"};
  TavRun run = RunTav(dir, "Alt-X", options);
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  EXPECT_EQ(Inode(program), before) << "the program file was not written";

  // The control run: with the same script but no letter the inode does change, so the equal
  // numbers above show that y skipped the save.
  TavRun normal = RunTav(dir, "Alt-X");
  EXPECT_EQ(normal.ExitCode, 0);
  EXPECT_NE(Inode(program), before) << "a normal end writes the settings back";
}

}  // namespace
