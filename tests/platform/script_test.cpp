/*
 * Checks the key script that stands in for a keyboard and mouse. UseScriptBackend parses the text
 * into tokens, and the tests then consume them through ReadKey, WaitForInput and MouseButtons. A
 * plain token is held back until a blocking call needs it, so the order of polls and waits decides
 * what a test sees. Refused scripts and exhausted waits end the process, which is why those cases
 * run as death tests.
 */
#include "platform/script.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "tests/support/scratch.h"

namespace {

using namespace platform;

// Reads n key bytes the way the program does.
std::vector<int> Read(int n) {
  std::vector<int> keys;
  for (int i = 0; i < n; ++i) keys.push_back(ReadKey());
  return keys;
}

TEST(KeyScript, TokensGiveTheKeyBytesADosProgramReads) {
  // Keys without a character code take two reads, 0 and then a scan code: Up gives 0, 72. The
  // expected list therefore counts bytes, not tokens.
  struct Case {
    const char* script;
    std::vector<int> keys;
  } cases[] = {
      {"Enter Esc Tab Backspace Space", {13, 27, 9, 8, 32}},
      {"Shift-Tab Up Down Left Right", {0, 15, 0, 72, 0, 80, 0, 75, 0, 77}},
      {"Home End PgUp PgDn", {0, 71, 0, 79, 0, 73, 0, 81}},
      {"Ctrl-PgUp Ctrl-PgDn Ins Del", {0, 132, 0, 118, 0, 82, 0, 83}},
      {"F1 F5 F10 Shift-F3", {0, 59, 0, 63, 0, 68, 0, 86}},
      {"Alt-A Alt-C Alt-E Alt-I Alt-L Alt-M", {0, 30, 0, 46, 0, 18, 0, 23, 0, 38, 0, 50}},
      {"Alt-N Alt-P Alt-R Alt-X Alt-Q Alt-Z", {0, 49, 0, 25, 0, 19, 0, 45, 0, 16, 0, 44}},
      {"Ctrl-A Ctrl-U Ctrl-Z Ctrl-]", {1, 21, 26, 29}},
      {"\"ab c\" \"q\\\"\\\\\" \"\\xF8\"", {'a', 'b', ' ', 'c', 'q', '"', '\\', 0xF8}},
      {"# a comment\n enter  # names are case-blind\n ESC", {13, 27}},
  };
  for (const Case& c : cases) {
    UseScriptBackend(c.script);
    // The read count comes from the expected list; a script giving fewer bytes would end the
    // process with code 255 instead of failing the comparison.
    EXPECT_EQ(Read(static_cast<int>(c.keys.size())), c.keys) << c.script;
    EXPECT_EQ(ScriptTokensLeft(), 0) << c.script;
  }
}

TEST(KeyScript, FaultyScriptsAreRefusedWithTheirLine) {
  // Among these are a line past 25, a column past 80, a click with no column, an unclosed string,
  // an unknown escape and a lone typed-ahead mark.
  const char* bad[] = {"Enter\nF11", "Bogus", "\"open", "click 26 1", "click 1", "rclick 1 81",
                       "\"\\q\"", "Alt-1", "!"};
  for (const char* script : bad) {
    // EXPECT_EXIT runs the call in a child process, so the exit with code 2 does not stop the
    // loop.
    EXPECT_EXIT(UseScriptBackend(script), testing::ExitedWithCode(2), "key script line")
        << script;
  }
  EXPECT_EXIT(UseScriptBackend("Enter\nF11"), testing::ExitedWithCode(2), "line 2: unknown key 'F11'");
}

TEST(KeyScript, TokensArriveOnlyWhenTheProgramWaitsUnlessTypedAhead) {
  // The exclamation mark makes "b" typed ahead: it becomes available once "a" has been taken,
  // while Esc needs a wait of its own.
  UseScriptBackend("\"a\" !\"b\" Esc");
  EXPECT_FALSE(KeyPressed());  // polling does not take a plain token
  EXPECT_EQ(ReadKey(), 'a');   // a wait does
  EXPECT_TRUE(KeyPressed());   // the typed-ahead token is already there
  EXPECT_EQ(ReadKey(), 'b');
  EXPECT_FALSE(KeyPressed());
  // WaitForInput brings Esc in without consuming it, so the ReadKey below still returns 27.
  WaitForInput();
  EXPECT_TRUE(KeyPressed());
  EXPECT_EQ(ReadKey(), 27);
}

TEST(KeyScript, AWaitWithTheScriptUsedUpEndsLikeCtrlBreak) {
  UseScriptBackend("\"x\"");
  EXPECT_EQ(ReadKey(), 'x');
  EXPECT_FALSE(KeyPressed());  // polling an empty script is fine
  EXPECT_EXIT(ReadKey(), testing::ExitedWithCode(255), "");
  EXPECT_EXIT(WaitForInput(), testing::ExitedWithCode(255), "");
  // A Ctrl-C token ends the program at the wait that reaches it, although "b" is still in the
  // script.
  UseScriptBackend("\"a\" Ctrl-C \"b\"");
  EXPECT_EQ(ReadKey(), 'a');
  EXPECT_EXIT(ReadKey(), testing::ExitedWithCode(255), "");
}

TEST(KeyScript, AppendedTokensFollowTheRest) {
  UseScriptBackend("\"a\"");
  AppendScript("Enter");
  EXPECT_EQ(ScriptTokensLeft(), 2);
  EXPECT_EQ(Read(2), (std::vector<int>{'a', 13}));
}

TEST(ScriptMouse, AClickIsAPressAndAReleaseOneEventPerCall) {
  // The script gives line before column, but MouseButtons takes column before line.
  UseScriptBackend("click 1 5 rclick 24 80 \"k\"");
  MouseReset();
  int column = 0, line = 0;
  EXPECT_EQ(MouseButtons(column, line), 0);  // nothing yet: polling does not take it
  // The wait brings in the click, and the two MouseButtons calls that follow take its press and
  // release separately. KeyPressed stays false because a click is no key.
  WaitForInput();
  EXPECT_FALSE(KeyPressed());
  EXPECT_EQ(MouseButtons(column, line), 1);
  EXPECT_EQ(line, 1);
  EXPECT_EQ(column, 5);
  EXPECT_EQ(MouseButtons(column, line), 0);  // the release
  EXPECT_EQ(MouseButtons(column, line), 0);  // nothing more: stays up, same place
  EXPECT_EQ(column, 5);
  WaitForInput();
  EXPECT_EQ(MouseButtons(column, line), 2);
  EXPECT_EQ(line, 24);
  EXPECT_EQ(column, 80);
  EXPECT_EQ(MouseButtons(column, line), 0);
  EXPECT_EQ(ReadKey(), 'k');  // a blocking key read goes past clicks too
}

TEST(ScriptMouse, WithoutAMouseClicksAreDroppedAndTheDriverAnswersNothing) {
  UseScriptBackend("click 3 3 \"k\"", false);
  EXPECT_FALSE(MousePresent());
  EXPECT_FALSE(MouseReset());
  // With no mouse the wait passes over the click and stops at "k", which stays queued for ReadKey.
  WaitForInput();
  int column = 0, line = 0;
  EXPECT_EQ(MouseButtons(column, line), 0);
  EXPECT_EQ(ReadKey(), 'k');
}

TEST(ScreenDump, DumpsTheScreenAtTheWaitThatReachesIt) {
  testsupport::ScratchDir dir;
  std::string path = dir.file("dump.txt");
  ::setenv("TAV_DUMP", path.c_str(), 1);
  UseScriptBackend("\"a\" dump dump \"b\"");
  SetTextAttr(0x1E);
  GotoXY(80, 1);
  WriteText("Z");  // wraps the cursor to line 2
  SetTextAttr(0x8F);
  GotoXY(3, 25);
  WriteText("\xC9");
  EXPECT_EQ(ReadKey(), 'a');
  // These changes come after "a" was read, so finding them in both headers shows that the dumps
  // were taken at the second wait.
  SetCursorVisible(false);
  GotoXY(7, 12);
  EXPECT_EQ(ReadKey(), 'b');  // both dumps happen at this wait
  ::unsetenv("TAV_DUMP");

  std::string dump = testsupport::ReadFileBytes(path);
  auto repeat = [](const std::string& s, int n) {
    std::string r;
    for (int i = 0; i < n; ++i) r += s;
    return r;
  };
  std::string expected;
  // Each dump is a header with the cursor as line,column, then 25 lines of characters and 25 lines
  // of attributes in two hex digits per cell. The second dump is appended to the first.
  for (int n = 1; n <= 2; ++n) {
    expected += "=== dump " + std::to_string(n) + " cursor 12,7 hidden\n";
    expected += std::string(79, ' ') + "Z\n";
    expected += repeat(std::string(80, ' ') + "\n", 23);
    expected += "  \xC9" + std::string(77, ' ') + "\n";
    expected += repeat("07", 79) + "1E\n";
    expected += repeat(repeat("07", 80) + "\n", 23);
    expected += "07078F" + repeat("07", 77) + "\n";
  }
  EXPECT_EQ(dump, expected);
}

TEST(ScreenDump, ScreenTextGivesLinesOfEightyCharacters) {
  UseScriptBackend("");
  GotoXY(1, 3);
  WriteText("hello");
  EXPECT_EQ(ScreenLine(3), "hello" + std::string(75, ' '));
  std::string text = ScreenText();
  EXPECT_EQ(text.size(), 81u * 25u);
  EXPECT_EQ(text.substr(81 * 2, 6), "hello ");
  EXPECT_EQ(ScreenAttribute(3, 1), 0x07);
}

}  // namespace
