/*
 * Drives the screen routines with scripted keys and clicks and compares the 80 by 25 text screen,
 * its attributes and the global exit state with fixed expectations. StartScreen gives a case its
 * script and a known state, the ui call reads the tokens, and ScriptTokensLeft tells whether it
 * waited or returned early. AskChoice takes its box down before it returns, so the script presses
 * F1 inside the wait and a help hook copies the screen at that moment. The copy, the counters and
 * the hooks are globals shared by the tests, so a test has to set them up before it reads them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/screen.h"
#include "platform/script.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "tests/support/screen_session.h"
#include "ui/screen.h"

namespace {

using testsupport::ScreenText;
using testsupport::StartScreen;

// The screen as it was when help was asked for (F1 inside a wait).
std::string HelpKeyword;
std::string ScreenAtHelp;
std::uint8_t AttributesAtHelp[25][80];
int HelpCalls = 0;
// Draws nothing and reads no key, so the wait that called it goes on with the next script token
// and the box under test stays undisturbed.
void CaptureHelp(const std::string& keyword) {
  ++HelpCalls;
  HelpKeyword = keyword;
  ScreenAtHelp = platform::ScreenText();
  for (int l = 1; l <= 25; ++l) {
    for (int c = 1; c <= 80; ++c) AttributesAtHelp[l - 1][c - 1] = platform::ScreenAttribute(l, c);
  }
}
std::string HelpLine(int line) { return ScreenAtHelp.substr(static_cast<std::size_t>((line - 1) * 81), 80); }
char HelpChar(int line, int column) { return HelpLine(line)[static_cast<std::size_t>(column - 1)]; }
std::uint8_t HelpAttribute(int line, int column) { return AttributesAtHelp[line - 1][column - 1]; }

void StartWithHelp(const std::string& script, bool mouse = false) {
  StartScreen(script, mouse);
  // Installed after StartScreen, because tests that use StartScreen alone expect F1 to do nothing
  // and so count on it to drop a hook left by an earlier test.
  ui::ShowHelpHook = CaptureHelp;
  HelpCalls = 0;
  ScreenAtHelp.clear();
}

TEST(SetColours, MonochromeMappingByKind) {
  using ui::Mono;
  // An attribute has the foreground in bits 0 to 3, the background in bits 4 to 6 and blinking in
  // bit 7. White 15 on blue 1 gives 0x10 + 0x0F = 0x1F; foreground 31 is 15 plus 16 for blinking,
  // which gives 0x80 + 0x0F = 0x8F.
  const struct {
    int Foreground, Background;
    ui::Mono Kind;
    std::uint8_t Colour, Monochrome;
  } cases[] = {
      {15, 1, Mono::Normal, 0x1F, 0x0F},  // white on blue shows white on black
      {14, 1, Mono::Dim, 0x1E, 0x07},
      {11, 1, Mono::Reverse, 0x1B, 0x70},
      {15, 4, Mono::Blinking, 0x4F, 0x8F},         // white blinking on black
      {15, 4, Mono::BlinkingReverse, 0x4F, 0xF0},  // black blinking on light grey
      {14, 4, Mono::Kept, 0x4E, 0x4E},             // never mapped
      {15, 6, Mono::Kept, 0x60, 0x60},             // white on brown is drawn black on brown
      {31, 0, Mono::Kept, 0x8F, 0x8F},             // above 15 blinks
  };
  // ColourDisplay is still false when a row ends, so the next StartScreen has to switch it back on
  // before the colour check.
  for (const auto& c : cases) {
    StartScreen("");
    ui::SetColours(c.Foreground, c.Background, c.Kind);
    EXPECT_EQ(platform::TextAttr(), c.Colour) << c.Foreground << "/" << c.Background;
    ui::ColourDisplay = false;
    ui::SetColours(c.Foreground, c.Background, c.Kind);
    EXPECT_EQ(platform::TextAttr(), c.Monochrome) << c.Foreground << "/" << c.Background << " mono";
  }
}

TEST(SetColours, GetColoursRestoresABlinkingPair) {
  StartScreen("");
  // 31 on 2 is 0x80 + 0x20 + 0x0F = 0xAF. The 0 on 0 set later makes sure that the final value
  // comes from the pair GetColours returned, blink bit included.
  ui::SetColours(31, 2, ui::Mono::Kept);
  int fg, bg;
  ui::GetColours(fg, bg);
  ui::SetColours(0, 0, ui::Mono::Kept);
  ui::SetColours(fg, bg, ui::Mono::Kept);
  EXPECT_EQ(platform::TextAttr(), 0xAF);
}

TEST(AskChoice, ExitToDosBoxAtColumn21WithShadowAndButtons) {
  // F1 takes the picture while the box is open; the small y then answers, and comes back as a
  // capital.
  StartWithHelp("F1 \"y\"");
  testsupport::FillScreen('.', 0x4E);  // yellow on red underneath
  std::string before = platform::ScreenText();

  EXPECT_EQ(ui::AskChoice("Exit to DOS", ui::Choices::YesNo, "ZEV-TAV"), 'Y');
  ASSERT_EQ(HelpCalls, 1);
  EXPECT_EQ(HelpKeyword, "ZEV-TAV");

  // W = 35: corners at columns 21 and 57.
  EXPECT_EQ(HelpChar(13, 21), char(201));
  // The codes are cast to char because plain char may be signed: 187 as an int would then differ
  // from the same byte read from the screen.
  EXPECT_EQ(HelpChar(13, 57), char(187));
  EXPECT_EQ(HelpLine(13).substr(21, 35), std::string(35, char(205)));
  EXPECT_EQ(HelpChar(15, 21), char(199));
  EXPECT_EQ(HelpChar(15, 57), char(182));
  EXPECT_EQ(HelpChar(20, 21), char(200));
  EXPECT_EQ(HelpChar(20, 57), char(188));
  EXPECT_EQ(HelpChar(18, 21), char(186));
  EXPECT_EQ(HelpChar(18, 57), char(186));
  EXPECT_EQ(HelpChar(13, 20), '.');
  EXPECT_EQ(HelpAttribute(18, 40), 0x1F);
  EXPECT_EQ(HelpLine(14).substr(29, 17), "Press F1 for Help");
  EXPECT_EQ(HelpAttribute(14, 30), 0x1B);
  // The text field starts at L + 4 = 25 and is W - 4 = 31 wide. The question has 11 + 12 = 23
  // characters and is centred with four blanks on each side.
  EXPECT_EQ(HelpLine(17).substr(24, 31), "    Exit to DOS (Y/N/Esc) ?    ");
  // Buttons at L + 7 + (i - 1) * (W div 3); the first one selected.
  EXPECT_EQ(HelpLine(19).substr(27, 3), "Yes");
  // The step is 35 div 3 = 11, so the buttons start at columns 28, 39 and 50; the substr offsets
  // are one lower because strings count from 0.
  EXPECT_EQ(HelpLine(19).substr(38, 2), "No");
  EXPECT_EQ(HelpLine(19).substr(49, 3), "Esc");
  EXPECT_EQ(HelpAttribute(19, 28), 0x70);
  EXPECT_EQ(HelpAttribute(19, 39), 0x1B);
  // Shadow: two columns right of the frame on lines 14-20, line 21 from
  // L + 2 to L + W + 3; yellow becomes brown on black, characters stay.
  for (int line = 14; line <= 20; ++line) {
    EXPECT_EQ(HelpAttribute(line, 58), 0x06) << line;
    EXPECT_EQ(HelpAttribute(line, 59), 0x06) << line;
    EXPECT_EQ(HelpAttribute(line, 60), 0x4E) << line;
  }
  EXPECT_EQ(HelpAttribute(13, 58), 0x4E);
  EXPECT_EQ(HelpAttribute(21, 22), 0x4E);
  EXPECT_EQ(HelpAttribute(21, 23), 0x06);
  EXPECT_EQ(HelpAttribute(21, 59), 0x06);
  EXPECT_EQ(HelpChar(21, 30), '.');

  EXPECT_EQ(platform::ScreenText(), before) << "lines 13 to 21 are put back";
}

TEST(AskChoice, LongPromptWithUserName) {
  StartWithHelp("F1 Esc");
  state::Settings.UserName = "ZEV, ";
  EXPECT_EQ(
      ui::AskChoice("File already exists. Overwrite or Append.", ui::Choices::OverwriteAppend, "Disk OUTPUT"),
      27);
  // "ZEV, " + prompt + " (O/A" + "/Esc) ?" = 58 characters: W = 62, L = 8.
  EXPECT_EQ(HelpChar(13, 8), char(201));
  EXPECT_EQ(HelpChar(13, 71), char(187));
  // Here the text fills its field exactly: it starts at L + 4 = 12, and W - 4 = 58 is its length.
  EXPECT_EQ(HelpLine(17).substr(11, 58), "ZEV, File already exists. Overwrite or Append. (O/A/Esc) ?");
  EXPECT_EQ(HelpLine(19).substr(14, 9), "Overwrite");  // W div 3 = 20
  EXPECT_EQ(HelpLine(19).substr(34, 6), "Append");
  EXPECT_EQ(HelpLine(19).substr(54, 3), "Esc");
}

TEST(AskChoice, NameLeftOutOfAPromptThatIsLongAlready) {
  StartWithHelp("F1 Esc");
  state::Settings.UserName = "ZEV, ";
  // With the 12 characters of the answer list this makes 62, and the name would bring it to 67.
  // The name is given up; the prompt and the answers stay whole.
  std::string prompt(50, 'p');
  ui::AskChoice(prompt, ui::Choices::YesNo, "x");
  EXPECT_NE(HelpLine(17).find(prompt + " (Y/N/Esc) ?"), std::string::npos);
  EXPECT_EQ(HelpLine(17).find("ZEV"), std::string::npos);
}

TEST(AskChoice, KeysArrowsAndClicks) {
  using ui::Choices;
  // An answer is the button's capital letter or digit, or 27 for Esc. With three buttons, Right
  // three times is back at the first.
  const struct {
    const char* Script;
    ui::Choices Kind;
    char Answer;
  } cases[] = {
      {"\"n\"", Choices::YesNo, 'N'},
      {"Esc", Choices::YesNo, 27},
      {"Enter", Choices::YesNo, 'Y'},
      {"Right Enter", Choices::YesNo, 'N'},
      {"Left Enter", Choices::YesNo, 27},  // wraps to the Esc button
      {"Right Right Right Enter", Choices::YesNo, 'Y'},
      {"\"x\" \"q\" \"y\"", Choices::YesNo, 'Y'},  // refused keys only beep
      {"Enter", Choices::TableVolumeOther, 'T'},
      {"\"v\"", Choices::TableVolumeOther, 'V'},
      {"Right Enter", Choices::AllOrOne, '1'},
      {"\"d\"", Choices::ScreenPrinterDisk, 'D'},
      {"click 19 40", Choices::YesNo, 'N'},       // "No" starts at column 39
      {"click 19 52", Choices::YesNo, 27},        // the Esc button
      {"click 19 10", Choices::YesNo, 'Y'},       // left of the first button: Enter on the selection
      {"click 5 40 \"n\"", Choices::YesNo, 'N'},  // outside the box: refused
      {"Alt-X", Choices::YesNo, 27},
  };
  for (const auto& c : cases) {
    StartScreen(c.Script, true);
    EXPECT_EQ(ui::AskChoice("Question", c.Kind, "h"), c.Answer) << c.Script;
    EXPECT_EQ(platform::ScriptTokensLeft(), 0) << c.Script;
  }
  // These read what the last row left behind, so the Alt-X row must stay at the end of the table.
  EXPECT_EQ(state::LastExitKey, state::UnwindCode) << "Alt-X unwinds";
  EXPECT_EQ(state::StateLetter, 'X');
}

TEST(ShowMessage, NamePrefixPressKeyAndWaiting) {
  StartScreen("Enter");
  state::Settings.UserName = "ZEV, ";
  ui::ShowMessage("File not found", "I/O Errors", 10);
  EXPECT_EQ(platform::ScriptTokensLeft(), 0) << "a message with a help keyword waits";
  EXPECT_EQ(ScreenText(25, 1, 32), "ZEV, File not found. Press Key. ");
  EXPECT_EQ(platform::ScreenAttribute(25, 1), 0x1B);
  // The text ends at column 32, so this shows that the message colour covers the whole line.
  EXPECT_EQ(platform::ScreenAttribute(25, 80), 0x1B);

  // The Enter is there to be left over: without a keyword the call returns before reading it, and
  // the text has no "Press Key".
  StartScreen("Enter");
  state::Settings.UserName = "ZEV, ";
  ui::ShowMessage("File not found", "", 5);
  EXPECT_EQ(platform::ScriptTokensLeft(), 1) << "without a keyword it does not wait";
  EXPECT_EQ(ScreenText(25, 1, 21), "ZEV, File not found. ");

  // No name is expected here, so StartScreen must have cleared the one set for the case above.
  StartScreen("");
  ui::ShowMessage("File not found", "", 0);
  EXPECT_EQ(ScreenText(25, 1, 16), "File not found. ");

  StartScreen("Enter");
  state::Settings.UserName = "ZEV, ";
  std::string longText(65, 'm');
  ui::ShowMessage(longText, "k", 0);
  EXPECT_EQ(ScreenText(25, 1, 67), longText + ". ") << "66 characters or more: no name, no Press Key";
}

TEST(ShowMessage, EmptyTextClearsTheLineAndAMessageStaysOnItsLine) {
  StartScreen("");
  testsupport::FillScreen('x', 0x07);
  ui::ShowMessage("", "", 0);
  EXPECT_EQ(platform::ScreenLine(25), std::string(80, ' '));
  EXPECT_EQ(platform::ScreenLine(24), std::string(80, 'x'));

  StartScreen("");
  ui::ShowMessage(std::string(90, 'w'), "", 0);
  EXPECT_EQ(platform::ScreenLine(25), std::string(80, 'w'));
  EXPECT_EQ(platform::ScreenLine(24), std::string(80, ' ')) << "a long message must not scroll";
}

TEST(ShowMessage, WaitingMessageUnwindsOnAHotKey) {
  // The hot key ends the wait like any key, but leaves the unwind code for the callers and its
  // letter in StateLetter.
  StartScreen("Alt-R");
  ui::ShowMessage("Note", "k", 0);
  EXPECT_EQ(state::LastExitKey, state::UnwindCode);
  EXPECT_EQ(state::StateLetter, 'R');
}

// The pull-down menu stand-in: records how it was opened.
int MenuCalls = 0;
bool MenuByMouse = false;
// 140 stands for nothing chosen, after which GetKey waits on; the other answers used below, 6 and
// 30, come back as GetKey's result.
std::uint8_t MenuAnswer = 140;
std::uint8_t FakeMenu(const std::string&) {
  ++MenuCalls;
  MenuByMouse = ui::MenuOpenedByMouse;
  return MenuAnswer;
}

TEST(GetKey, HotKeysHelpMenuAndMouse) {
  const struct {
    const char* Script;
    std::uint8_t Mode;
    std::uint8_t Menu;  // what the menu answers
    int Result;
    char State;
    int MenuCalls, HelpCalls;
  } cases[] = {
      {"\"a\"", 246, 140, 'a', ' ', 0, 0},
      {"Alt-I", 246, 140, 30, 'I', 0, 0},
      {"Alt-R", 246, 140, 30, 'R', 0, 0},
      {"Alt-M", 246, 140, 30, 'M', 0, 0},
      {"Alt-P", 246, 140, 30, 'P', 0, 0},
      {"Alt-X", 246, 140, 30, 'X', 0, 0},
      {"F1 \"b\"", 246, 140, 'b', ' ', 0, 1},
      {"F10 \"c\"", 246, 140, 'c', ' ', 1, 0},   // nothing chosen: wait on
      {"F10", 246, 6, 6, ' ', 1, 0},              // the menu's code comes back
      {"Up", 246, 140, 0, ' ', 0, 0},             // other extended keys: 0
      {"click 1 13 \"d\"", 246, 140, 'd', ' ', 1, 0},
      {"click 1 13", 246, 30, 30, ' ', 1, 0},
      {"click 12 40", 246, 140, 31, ' ', 0, 0},
      {"rclick 12 40 \"e\"", 246, 140, 'e', ' ', 0, 1},
      {"rclick 12 40", 228, 140, 'Q', ' ', 0, 0},  // the record picker's mode
  };
  for (const auto& c : cases) {
    StartWithHelp(c.Script, true);
    ui::PullDownMenuHook = FakeMenu;
    MenuCalls = 0;
    MenuByMouse = false;
    MenuAnswer = c.Menu;
    EXPECT_EQ(ui::GetKey(c.Mode, "KW"), c.Result) << c.Script;
    EXPECT_EQ(state::StateLetter, c.State) << c.Script;
    EXPECT_EQ(MenuCalls, c.MenuCalls) << c.Script;
    EXPECT_EQ(HelpCalls, c.HelpCalls) << c.Script;
    // HelpKeyword is not cleared between rows, so it is compared only when this row called help.
    if (c.HelpCalls > 0) {
      EXPECT_EQ(HelpKeyword, "KW") << c.Script;
    }
    // The blank after the 1 is among the eight characters compared, so "click 12 40" does not
    // match.
    if (std::strncmp(c.Script, "click 1 ", 8) == 0) {
      EXPECT_TRUE(MenuByMouse) << c.Script;
    }
  }
}

TEST(GetKey, MenuKeysDoNothingWhileAMenuIsOpen) {
  StartScreen("F10 click 1 5 \"z\"", true);
  ui::PullDownMenuHook = FakeMenu;
  MenuCalls = 0;
  ui::MenuOpen = true;
  EXPECT_EQ(ui::GetKey(246, ""), 0);
  EXPECT_EQ(ui::LastScanCode, 68);
  EXPECT_EQ(ui::GetKey(246, ""), 31);
  EXPECT_EQ(MenuCalls, 0);
}

TEST(GetKey, WithoutHooksF1AndF10DoNothing) {
  StartScreen("F1 F10 click 1 5 \"k\"", true);
  EXPECT_EQ(ui::GetKey(246, "x"), 'k');
}

TEST(GetKey, F5ShowsTheHelpKeywordAndKeepsTheCursor) {
  StartScreen("F5 \"q\"");
  platform::GotoXY(10, 7);
  EXPECT_EQ(ui::GetKey(246, "MY TOPIC"), 'q');
  EXPECT_EQ(ScreenText(25, 1, 29), "INTERNAL Help flag=MY TOPIC. ");
  EXPECT_EQ(platform::WhereX(), 10);
  EXPECT_EQ(platform::WhereY(), 7);
}

TEST(WaitKey, ReturnsTheUnwindCodeAtOnceWhileUnwinding) {
  StartScreen("\"a\"");
  // An unwind code left by a hot key makes later waits return without reading, so the "a" is still
  // in the script until the code is reset.
  state::LastExitKey = state::UnwindCode;
  EXPECT_EQ(ui::WaitKey("x"), state::UnwindCode);
  EXPECT_EQ(platform::ScriptTokensLeft(), 1);
  state::LastExitKey = ' ';
  EXPECT_EQ(ui::WaitKey("x"), 'a');
}

TEST(PollKey, LooksWithoutWaiting) {
  // The ! marks a key as typed ahead, so it is already there at the first look. Esc and Alt-X both
  // mean stop.
  const struct {
    const char* Script;
    bool Mouse;
    ui::Polled Result;
  } cases[] = {
      {"", false, ui::Polled::NoKey},          {"", true, ui::Polled::NoKey},
      {"!Esc", false, ui::Polled::Stop},       {"!Esc", true, ui::Polled::Stop},
      {"!\"a\"", false, ui::Polled::OtherKey}, {"!Alt-X", true, ui::Polled::Stop},
  };
  for (const auto& c : cases) {
    StartScreen(c.Script, c.Mouse);
    EXPECT_EQ(ui::PollKey("job"), c.Result) << c.Script << (c.Mouse ? " mouse" : "");
  }
  // Left by the Alt-X row, which therefore has to stay last.
  EXPECT_EQ(state::LastExitKey, state::UnwindCode);
}

TEST(ScreenSave, ScreenAndPromptLineComeBack) {
  StartScreen("");
  testsupport::FillScreen('a', 0x1E);
  platform::GotoXY(7, 9);
  // 10 on 4 is 0x40 + 0x0A = 0x4A, the value expected after RestoreScreen at the end.
  ui::SetColours(10, 4, ui::Mono::Kept);
  ui::SavedScreen saved;
  ui::SaveScreen(saved);
  ui::SavedPromptLine line;
  ui::SavePromptLine(line);

  testsupport::FillScreen('b', 0x70);
  ui::ClearPromptLine();
  // Columns 3 to 79 are cleared; 1, 2 and 80 keep their b. RestorePromptLine then brings back all
  // 80 columns.
  EXPECT_EQ(ScreenText(23, 1, 3), "bb ");
  EXPECT_EQ(ScreenText(23, 79, 2), " b");
  EXPECT_EQ(platform::ScreenAttribute(23, 3), 0x0A) << "spaces on black in the current colour";
  EXPECT_EQ(platform::WhereX(), 3);
  ui::RestorePromptLine(line);
  EXPECT_EQ(platform::ScreenLine(23), std::string(80, 'a'));

  // Cursor and colour are moved away first, so that the values checked below can only come from
  // the saved screen.
  platform::GotoXY(1, 1);
  ui::SetColours(0, 0, ui::Mono::Kept);
  ui::RestoreScreen(saved);
  EXPECT_EQ(platform::ScreenLine(1), std::string(80, 'a'));
  EXPECT_EQ(platform::ScreenLine(24), std::string(80, 'a'));
  EXPECT_EQ(platform::ScreenLine(25), std::string(80, 'b')) << "line 25 is not part of the saved screen";
  EXPECT_EQ(platform::WhereX(), 7);
  EXPECT_EQ(platform::WhereY(), 9);
  EXPECT_EQ(platform::TextAttr(), 0x4A);
}

TEST(Writers, ProgressSeparatorAndRecordFrame) {
  StartScreen("");
  ui::ShowProgress("Records", 1, 3);
  EXPECT_EQ(ScreenText(14, 27, 22), "Records: 33%          ");
  // A total of 0 must not be divided by; 500% is what 5 * 100 gives when the total counts as 1.
  ui::ShowProgress("Records", 5, 0);
  EXPECT_EQ(ScreenText(14, 27, 13), "Records:500% ");

  ui::DrawSeparator(11);
  EXPECT_EQ(platform::ScreenLine(11), char(199) + std::string(78, char(196)) + char(182));
  EXPECT_EQ(platform::ScreenAttribute(11, 40), 0x0E);

  ui::DrawRecordFrame("RECIPE FILE", 5);
  // The parts add up to 21 + 11 + 11 + 15 + 18 = 76 columns, so the title begins at column 24.
  EXPECT_EQ(ScreenText(3, 3, 76), std::string(21, ' ') + "RECIPE FILE" + std::string(11, ' ') +
                                      "records in file" + std::string(18, ' '));
  EXPECT_EQ(platform::ScreenAttribute(3, 3), 0x50);
  EXPECT_EQ(platform::ScreenLine(2), char(201) + std::string(78, char(205)) + char(187));
  EXPECT_EQ(platform::ScreenLine(4), char(204) + std::string(78, char(205)) + char(185));
  EXPECT_EQ(platform::ScreenLine(24), char(200) + std::string(78, char(205)) + char(188));
  EXPECT_EQ(ScreenText(12, 1, 1), std::string(1, char(186)));
  EXPECT_EQ(ScreenText(12, 80, 1), std::string(1, char(186)));
  EXPECT_EQ(platform::ScreenAttribute(12, 1), 0x0E);
  // The file colour 5 plus 8 for bright is 13, or 0x0D, on black.
  EXPECT_EQ(platform::TextAttr(), 0x0D) << "record text in the light form of the file colour";
  EXPECT_EQ(ScreenText(1, 3, 3), "TAV");
}

TEST(BoxCharacters, AsciiSetForAPrinterWithoutLineDrawing) {
  StartScreen("");
  // The ASCII set needs both IbmPrinter 0 and the argument false; the later calls change one of
  // the two at a time and get line drawing.
  state::Settings.IbmPrinter = 0;
  ui::SelectBoxCharacters(false);
  EXPECT_EQ(ui::Box.DoubleTopLeft, '*');
  EXPECT_EQ(ui::Box.DoubleVertical, '|');
  EXPECT_EQ(ui::Box.SingleCross, '+');
  EXPECT_EQ(ui::Box.Shade, '#');
  ui::SelectBoxCharacters(true);
  EXPECT_EQ(ui::Box.Shade, char(178));
  state::Settings.IbmPrinter = 1;
  ui::SelectBoxCharacters(false);
  EXPECT_EQ(ui::Box.TopTee, char(209));
}

}  // namespace
