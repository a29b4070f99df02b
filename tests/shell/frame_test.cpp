/*
 * Checks the top and bottom lines drawn around a screen, the change of directory, and the loop
 * that runs the program by its state letter. StartScreen supplies the screen to draw on and a
 * script of keys to be read. A test then sets the shared state variables, calls the code and reads
 * the result back by row, column and length, or as a colour attribute. Those variables are global,
 * so a test sets what it relies on and takes out a hook it has installed.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/files.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "shell/main_loop.h"
#include "shell/modules.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "tests/support/scratch.h"
#include "tests/support/screen_session.h"
#include "ui/frame.h"
#include "ui/screen.h"

namespace {

using testsupport::ScreenText;
using testsupport::StartScreen;

// The flags do not settle the titles alone. Picker shows none even with Record and Plan set, and
// in Plain the Viewer flag gives "Editor" with or without Record, while Plan by itself gives
// nothing.
TEST(DrawScreenFrame, MenuTitlesFollowTheActiveScreen) {
  const struct {
    ui::FrameMode Mode;
    bool Record, Plan, Viewer;
    const char* Titles;  // columns 21 to 46
  } cases[] = {
      {ui::FrameMode::WithCursor, false, false, false, ""},
      {ui::FrameMode::RecordEditor, true, false, false, "Records  Fields"},
      {ui::FrameMode::RecordEditor, true, true, false, "Records  Fields   Planner"},
      {ui::FrameMode::Plain, true, false, true, "Editor"},
      {ui::FrameMode::Plain, false, false, true, "Editor"},
      {ui::FrameMode::Plain, false, true, false, ""},
      {ui::FrameMode::Picker, true, true, false, ""},  // the record picker shows only TAV and Files
  };
  for (const auto& c : cases) {
    StartScreen("");
    state::InRecordEditor = c.Record;
    state::InPlanEditor = c.Plan;
    state::InViewer = c.Viewer;
    ui::DrawScreenFrame(c.Mode);
    std::string titles = c.Titles;
    // Padding to 27 cells takes the comparison through column 47, just before "Menu-F10" at 48, so
    // a title left over from a longer bar would be seen.
    titles.resize(27, ' ');
    EXPECT_EQ(ScreenText(1, 1, 20), "  TAV      Files    ") << static_cast<int>(c.Mode);
    EXPECT_EQ(ScreenText(1, 21, 27), titles) << static_cast<int>(c.Mode) << c.Record << c.Plan << c.Viewer;
    EXPECT_EQ(ScreenText(1, 48, 23), "Menu-F10 Larderon V4.26");
    EXPECT_EQ(platform::ScreenAttribute(1, 1), 0x1F);
    EXPECT_EQ(platform::ScreenAttribute(1, 50), 0x1B);
  }
}

TEST(DrawScreenFrame, EachMode) {
  StartScreen("");
  // A screen full of x shows which rows a frame clears: row 5 must still hold 80 of them.
  testsupport::FillScreen('x', 0x07);
  ui::DrawScreenFrame(ui::FrameMode::Help);
  // The L in column 57 is where "Larderon" begins in the ordinary bar (48 plus the 9 cells of
  // "Menu-F10 "), so help blanks the menu hint and keeps the name.
  EXPECT_EQ(ScreenText(1, 1, 57), "     HELP SCREEN - press <Esc> to return." + std::string(14, ' ') + " L");
  EXPECT_EQ(platform::ScreenLine(5), std::string(80, 'x')) << "the help frame keeps the screen";

  StartScreen("");
  ui::DrawScreenFrame(ui::FrameMode::Processing);
  EXPECT_EQ(ScreenText(12, 15, 46), "Processing. Press <Esc> to abort. F1 for Help.");
  EXPECT_FALSE(platform::CursorVisible());
  EXPECT_EQ(platform::TextAttr(), 0x0E) << "left yellow on black";

  StartScreen("");
  ui::DrawScreenFrame(ui::FrameMode::ProcessingNoAbort);
  EXPECT_EQ(ScreenText(12, 15, 34), "Processing. No interuption please.");

  StartScreen("");
  // Hidden first, so that a visible cursor can only come from the frame.
  ui::HideCursor();
  ui::DrawScreenFrame(ui::FrameMode::WithCursor);
  EXPECT_TRUE(platform::CursorVisible());
  EXPECT_EQ(platform::ScreenAttribute(10, 10), 0x0E) << "cleared yellow on black";

  StartScreen("");
  ui::DrawScreenFrame(ui::FrameMode::Picker);
  EXPECT_EQ(ScreenText(25, 1, 80),
            "Use Arrows-PgUp-PgDn-^PgUp-^PgDn-Home-End;  <Ret>(Left But)=select; <Esc>=Quit. ");
}

// A message stands until a key is read: every redraw of the frame before
// then shows it again, the first one after shows the status line.
TEST(DrawScreenFrame, AMessageIsShownUntilTheNextKeyThenTheDirectory) {
  testsupport::ScratchDir dir;
  std::filesystem::create_directories(dir.path() / "a-rather-long-directory-name" / "kitchen");
  platform::ChangeDir((dir.path() / "a-rather-long-directory-name" / "kitchen").string());
  // One key for each of the two WaitKey calls; each ends the life of one message.
  StartScreen("\"x\" \"y\"");
  state::PendingMessage = "Update costs";
  ui::DrawScreenFrame(ui::FrameMode::Picker);
  EXPECT_EQ(ScreenText(25, 1, 14), "Update costs. ");
  // The first draw takes the pending message, yet the next draw shows it again, so the text on
  // show is kept apart from PendingMessage.
  EXPECT_TRUE(state::PendingMessage.empty());
  ui::DrawScreenFrame(ui::FrameMode::RecordEditor);
  EXPECT_EQ(ScreenText(25, 1, 14), "Update costs. ");
  ui::WaitKey("");

  ui::ShowMessage("Pancakes added to Recipe file", "", 0);
  ui::DrawScreenFrame(ui::FrameMode::Opening);
  EXPECT_EQ(ScreenText(25, 1, 31), "Pancakes added to Recipe file. ");
  // A note of work under way leaves the message that stands.
  ui::ShowNote("Loading choices");
  ui::DrawScreenFrame(ui::FrameMode::Picker);
  EXPECT_EQ(ScreenText(25, 1, 31), "Pancakes added to Recipe file. ");
  ui::WaitKey("");

  ui::DrawScreenFrame(ui::FrameMode::RecordEditor);
  std::string cwd = platform::CurrentDir();
  // The two directory names with their slash make 36 characters, so the path is cut to its last
  // 30. With "Dr/Dir> " before it and two blanks after, that fills columns 41 to 80.
  std::string shown = cwd.substr(cwd.size() - 30);
  EXPECT_EQ(ScreenText(25, 41, 40), "Dr/Dir> " + shown + "  ");
  EXPECT_EQ(state::DirectoryDisplay.str(), shown);
  EXPECT_EQ(platform::ScreenAttribute(25, 41), 0x1B);
}

int StaleCalls = 0;
void CountStale() { ++StaleCalls; }

TEST(ApplyDirectoryChange, ChangesAndSaysSoOrReportsTheError) {
  testsupport::ScratchDir dir;
  std::filesystem::create_directory(dir.path() / "Pantry");
  StartScreen("");
  // The counter shows whether a change of directory makes the cached lists stale.
  state::MarkCachedListsStale = CountStale;
  StaleCalls = 0;
  state::StateLetter = 'D';
  state::DirectoryDisplay = "pantry";  // names are case-blind
  shell::ApplyDirectoryChange();
  EXPECT_EQ(state::StateLetter, ' ');
  EXPECT_EQ(std::filesystem::current_path(), dir.path() / "Pantry");
  EXPECT_EQ(state::PendingMessage.str(), "Drive/Dir changed to pantry");
  EXPECT_EQ(ScreenText(25, 1, 29), "Drive/Dir changed to pantry. ");
  EXPECT_EQ(StaleCalls, 1);

  // With a path of their own, ingredients do not depend on the current directory, so the count
  // stays at 1.
  state::Settings.IngredientPath = "/elsewhere/";
  state::DirectoryDisplay = "..";
  shell::ApplyDirectoryChange();
  EXPECT_EQ(StaleCalls, 1) << "ingredients in their own directory stay valid";

  state::PendingMessage.clear();
  state::DirectoryDisplay = "no-such-place";
  shell::ApplyDirectoryChange();
  EXPECT_EQ(std::filesystem::current_path(), dir.path());
  EXPECT_TRUE(state::PendingMessage.empty());
  EXPECT_NE(ScreenText(25, 1, 14), "Drive/Dir chan");
  EXPECT_NE(ScreenText(25, 1, 10), std::string(10, ' '));
  EXPECT_EQ(platform::TakeIoResult(), 0) << "the error was taken by the report";
  // The hook is global and would otherwise still count in later tests.
  state::MarkCachedListsStale = nullptr;
}

// With two or more parameters the second one counts, with one the first, and with none or an empty
// one a blank. Case is kept, and a 40-letter parameter is cut.
TEST(MainLoop, CommandParameterAndLetters) {
  const struct {
    std::vector<std::string> Parameters;
    const char* Text;
  } cases[] = {
      {{}, " "},
      {{""}, " "},
      {{"r"}, "r"},
      {{"B", "R"}, "R"},
      {{"P", "B", "M"}, "B"},
      {{std::string(40, 'i')}, "iiiiiiiiiiiiiiiiiiiiiiiiiiiiii"},
  };
  for (const auto& c : cases) EXPECT_EQ(shell::ChooseCommandText(c.Parameters), c.Text);
}

TEST(MainLoop, ALetterNoModuleRunsGoesBackToTheOpeningScreen) {
  StartScreen("Alt-X");
  // No module answers to 9, so the opening screen must come up and read the single scripted key,
  // which leaves X as the letter.
  state::StateLetter = '9';
  shell::MainLoop();
  EXPECT_EQ(state::StateLetter, 'X');
  EXPECT_EQ(platform::ScriptTokensLeft(), 0);
  EXPECT_EQ(ScreenText(10, 24, 23), "Larderon - Version 4.26");
}

TEST(MainLoop, LowerCaseLettersAreDispatchedLikeUpperCase) {
  testsupport::ScratchDir dir;
  std::filesystem::create_directory(dir.path() / "sub");
  StartScreen("Alt-X");
  state::StateLetter = 'd';
  state::DirectoryDisplay = "sub";
  shell::MainLoop();
  EXPECT_EQ(std::filesystem::current_path(), dir.path() / "sub");
}

}  // namespace
