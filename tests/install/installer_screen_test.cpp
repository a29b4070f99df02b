// The installer's screen in process, on the script backend: the menu keys,
// the help box and its messages, and the editor of the path values.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "install/installer.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "tests/support/scratch.h"
#include "tests/support/tav_run.h"

namespace {

using namespace install;

std::string At(int row, int column, std::size_t length) {
  return platform::ScreenLine(row).substr(static_cast<std::size_t>(column - 1), length);
}

// The installer at its starting values on a fresh screen with its keys.
void Start(const std::string& script) {
  platform::UseScriptBackend(script, false);
  ResetInstaller();
  DrawMainScreen();
}

TEST(InstallerMenu, KeysMoveWithinTheEntriesAndChoose) {
  struct Case {
    int From;
    const char* Keys;
    int Chosen;
  } cases[] = {
      {1, "Down Down Down Enter", entry::NewInstallation},
      {1, "Up Up Enter", entry::Destination},               // stops at the first
      {6, "Down Down Down Down Tab", entry::Exit},          // stops at the last; Tab chooses
      {4, "Esc", entry::Exit},                              // Escape is EXIT
      {2, "\"x\" Left F1 PgDn Down Enter", entry::Measurement},  // other keys do nothing
  };
  for (const Case& c : cases) {
    Start(c.Keys);
    EXPECT_EQ(RunMenu(c.From), c.Chosen) << c.Keys;
    EXPECT_EQ(platform::ScriptTokensLeft(), 0) << c.Keys;
  }
}

TEST(InstallerMenu, DrawsTheMainScreenAndMarksTheSelectedEntry) {
  Start("Down Enter");
  EXPECT_EQ(RunMenu(1), 2);
  EXPECT_EQ(At(2, 6, 72),
            "TAV VERSION 4.26 - INSTALLATION PROGRAM.   FOR NEW INSTALLS AND UPDATES.");
  EXPECT_EQ(At(3, 1, 3), "\xCC\xCD\xCD");
  EXPECT_EQ(At(6, 15, 1), "\xC9");
  EXPECT_EQ(At(6, 66, 1), "\xBB");  // the box is two columns wider than a label
  EXPECT_EQ(At(7, 17, 48), "Install Destination Dr/Dir >C:\\TAV4             ");
  EXPECT_EQ(At(9, 17, 49), "(Extract data with Measurements set to  >American");
  EXPECT_EQ(At(14, 17, 4), "EXIT");
  // Entry 2 is selected: label black on cyan, value yellow on cyan; the
  // others white on blue with light magenta values.
  EXPECT_EQ(platform::ScreenAttribute(8, 17), 0x30);
  EXPECT_EQ(platform::ScreenAttribute(8, 45), 0x3E);
  EXPECT_EQ(platform::ScreenAttribute(7, 17), 0x1F);
  EXPECT_EQ(platform::ScreenAttribute(7, 45), 0x1D);
  EXPECT_EQ(platform::ScreenAttribute(1, 1), 0x74);   // the outer frame
  EXPECT_EQ(platform::ScreenAttribute(18, 9), 0x4F);  // the help box frame
  EXPECT_EQ(platform::ScreenAttribute(25, 1), 0x0F);
  // The help box speaks of entry 2.
  EXPECT_EQ(At(19, 16, 36), "A: << Location of distribution disk.");
  EXPECT_EQ(At(21, 18, 37), "          Press <Ret> here to change.");
}

TEST(InstallerMenu, HelpBoxTextsOfTheEntries) {
  struct Case {
    int Entry, Row, Column;
    const char* Text;
  } cases[] = {
      {entry::Destination, 19, 16, "     C:\\TAV4 << Install TAV here."},
      {entry::Destination, 20, 15, "This directory will be created if it does not exist."},
      {entry::Measurement, 19, 16, "  Metric measurments use milliliter, grams, etc."},
      {entry::Measurement, 20, 16, "American measurements use cups, quarts, lbs, etc."},
      {entry::NewInstallation, 21, 18, "  Press <Ret> here to install all TAV Files."},
      {entry::NewInstallation, 19, 11, "FOR ALL TAV Ver 1 & 2 updates; & Ver 3-4.11 that want Rel 10"},
      {entry::Update, 21, 18, "Press <Ret> here to install all but the data files."},
      {entry::Update, 20, 13, "Or use this to put the program files on floppy #1 (>400K)."},
      {entry::DataOnly, 19, 13, "For FLOPPY installs put the program on one disk (above)."},
      {entry::TypeReadme, 21, 18, "     Press <Ret> here to type README.TAV"},
      {entry::TypeReadme, 20, 14, "It also contains information on USDA HB 8 RELEASE 10."},
      {entry::Exit, 21, 18, "Press <Ret> here to exit to DOS (or <Esc> anytime)."},
  };
  for (const Case& c : cases) {
    Start("");
    ShowEntryHelp(c.Entry);
    EXPECT_EQ(At(c.Row, c.Column, std::string(c.Text).size()), c.Text) << c.Entry;
    EXPECT_EQ(platform::ScreenAttribute(c.Row, c.Column), 0x4F) << c.Entry;
  }
  // A new entry's help replaces the whole box.
  Start("");
  ShowEntryHelp(entry::NewInstallation);
  ShowEntryHelp(entry::Exit);
  EXPECT_EQ(At(19, 11, 61), std::string(61, ' '));
  EXPECT_EQ(At(20, 11, 61), std::string(61, ' '));
}

TEST(InstallerMessages, TextsOfTheMessages) {
  struct Case {
    int Number;
    const char* Line19;
  } cases[] = {
      {message::ReadmeNotFound, "disk\\README.TAV  <<  file not found."},
      {message::DestinationFailed, "Unable to change to or create detination drive."},
      {message::DiskFull, "Destination Drive is FULL."},
      {message::StartFailed + 2, "disk\\TAV4KEYS.COM  <<  file not found."},
      {message::StartFailed + 3, "disk\\TAV4KEYS.COM  <<  file not found."},
      {message::StartFailed + 5, "Error extracting files."},
      {message::ExtractFailed, "Error extracting files."},
  };
  for (const Case& c : cases) {
    Start("");
    State.SourcePath = "disk\\";
    State.LastFile = "TAV4KEYS.COM";
    ShowMessage(c.Number);
    EXPECT_EQ(At(19, 11, std::string(c.Line19).size()), c.Line19) << c.Number;
    EXPECT_EQ(At(21, 11, 32), "          Press Key to continue.") << c.Number;
    EXPECT_EQ(platform::ScreenAttribute(21, 21), 0xCF) << c.Number;  // blinking bright white on red
  }
  // The question's message shows the three values.
  Start("");
  State.Measurement = "Metric  ";
  ShowMessage(message::Confirm);
  EXPECT_EQ(At(19, 11, 26), "The source Drive/Dir is A:");
  EXPECT_EQ(At(20, 11, 36), "The destination Drive/Dir is C:\\TAV4");
  EXPECT_EQ(At(21, 11, 45), "The data measuements are set to Metric       ");
  EXPECT_EQ(platform::ScreenAttribute(21, 21), 0x4F);
}

TEST(InstallerFieldEditor, EditsAValueInPlace) {
  struct Case {
    const char* Before;
    const char* Keys;
    const char* After;
  } cases[] = {
      {"C:\\TAV4", "\"x\" Enter", "x"},  // a printable first key clears the field
      {"C:\\TAV4", "Backspace \"5\" Enter", "C:\\TAV5"},
      {"C:\\TAV4", "\"abc\" Esc", "C:\\TAV4"},  // Escape restores the value
      {"C:\\TAV4", "Home Del \"D\" Enter", "D:\\TAV4"},
      {"C:\\TAV4", "Home Right Right End \"X\" Up", "C:\\TAV4X"},
      {"ab", "Left Left Right \"Z\" Down", "aZb"},
      {"ab", "Tab", "ab"},
      {"ab", "End \"  \" Enter", "ab"},  // trailing blanks are no part of a path
      // Past 20 characters the field goes on.
      {"abcdefghijklmnopqrst", "Home Right \"X\" Enter", "aXbcdefghijklmnopqrst"},
      {"abcdefghijklmnopqrst", "Left Right \"XY\" Enter", "abcdefghijklmnopqrstXY"},
      {"abcdefghijklmnopqrst", "\"X\" Enter", "X"},
  };
  for (const Case& c : cases) {
    Start(c.Keys);
    PathValue value = platform::MakeShortString<255>(c.Before);
    EditValue(value, 45, 7);
    EXPECT_EQ(value.str(), c.After) << c.Before << " / " << c.Keys;
    EXPECT_EQ(At(7, 45, 20), ShownValue(c.After)) << c.Keys;
    EXPECT_EQ(platform::ScreenAttribute(7, 45), 0x3E) << c.Keys;
    EXPECT_FALSE(platform::CursorVisible());
    EXPECT_EQ(platform::ScriptTokensLeft(), 0) << c.Keys;
  }
}

// A key named `count` times over.
std::string Keys(const std::string& key, int count) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += (i ? " " : "") + key;
  return keys;
}

// The screens of an edit at each "dump" of its keys.
std::vector<testsupport::TavScreen> EditScreens(const std::string& before, const std::string& keys) {
  testsupport::ScratchDir dir;
  ::setenv("TAV_DUMP", dir.file("dumps").c_str(), 1);
  Start(keys);
  PathValue value = platform::MakeShortString<255>(before);
  EditValue(value, 45, 7);
  ::unsetenv("TAV_DUMP");
  return testsupport::ParseDumps(testsupport::ReadFileBytes(dir.file("dumps")));
}

TEST(InstallerFieldEditor, APathLongerThanTheFieldScrollsAndShowsItsLastTwenty) {
  const std::string home = "/home/alexandra/larderon";  // 24 characters
  EXPECT_EQ(ShownValue(home), "e/alexandra/larderon");
  EXPECT_EQ(ShownValue("C:\\TAV4"), "C:\\TAV4             ");
  // Typed whole, the field shows its end with the cursor after it.
  std::vector<testsupport::TavScreen> typed = EditScreens("A:", "\"" + home + "\" dump Enter");
  ASSERT_EQ(typed.size(), 1u);
  EXPECT_EQ(typed[0].Text(7, 45, 20), "e/alexandra/larderon");
  EXPECT_EQ(typed[0].CursorColumn, 65);

  struct Case {
    std::string Keys;
    const char* Shown;  // the 20 columns where the keys left the cursor
    int CursorColumn;
  } cases[] = {
      {"", "e/alexandra/larderon", 65},  // after the last character, as on a full field
      {"Home", "/home/alexandra/lard", 45},
      {"Home Right Right", "/home/alexandra/lard", 47},
      {"Left Left Left Left Left", "e/alexandra/larderon", 60},
      // Past the view's ends it scrolls a character at a time.
      {"Home " + Keys("Right", 21), "home/alexandra/larde", 65},
      {Keys("Left", 21), "me/alexandra/lardero", 45},
      // Deleting brings the start back into view.
      {"Backspace Backspace Backspace Backspace", "/home/alexandra/lard", 65},
  };
  for (const Case& c : cases) {
    std::vector<testsupport::TavScreen> screens = EditScreens(home, c.Keys + " dump Esc");
    ASSERT_EQ(screens.size(), 1u) << c.Keys;
    EXPECT_EQ(screens[0].Text(7, 45, 20), c.Shown) << c.Keys;
    EXPECT_EQ(screens[0].CursorColumn, c.CursorColumn) << c.Keys;
    EXPECT_EQ(At(7, 45, 20), "e/alexandra/larderon") << "Esc: the old path again, by its end";
  }
}

TEST(InstallerFieldEditor, HoldsAPathOfUpTo255Characters) {
  Start("\"" + std::string(300, 'p') + "\" Enter");
  PathValue value = platform::MakeShortString<255>("A:");
  EditValue(value, 45, 7);
  EXPECT_EQ(value.str(), std::string(255, 'p')) << "the rest of the keys find the field full";
}

TEST(InstallerHelp, ALongPathIsShownByItsEndInsideTheHelpBox) {
  Start("");
  State.Destination = "/home/alexandra/recipes/larderon/version-four/installed";  // 55 characters
  State.Source = "/media/alexandra/LARDERON-DISK/dist";                      // 35
  // Each line ends at column 71, the last of the 61 the box clears.
  ShowEntryHelp(entry::Destination);
  EXPECT_EQ(At(19, 16, 57), "     ...eron/version-four/installed << Install TAV here. ");
  ShowEntryHelp(entry::Source);
  EXPECT_EQ(At(19, 16, 57), ".../LARDERON-DISK/dist << Location of distribution disk. ");
  FormWorkingPaths();
  ShowMessage(message::Confirm);
  EXPECT_EQ(At(19, 11, 62), "The source Drive/Dir is /media/alexandra/LARDERON-DISK/dist   ");
  EXPECT_EQ(At(20, 11, 62), "The destination Drive/Dir is ...rderon/version-four/installed ");
  State.LastFile = "TAV4KEYS.COM";
  ShowMessage(message::StartFailed + 2);
  EXPECT_EQ(At(19, 11, 62), "...andra/LARDERON-DISK/dist\\TAV4KEYS.COM  <<  file not found. ");
  EXPECT_EQ(At(19, 73, 1), "\xBA") << "the frame stays";
}

TEST(InstallerLoop, EditsTheValuesFlipsTheMeasurementAndLeavesOnEscape) {
  platform::UseScriptBackend("Enter \"dest\" Enter Down Enter \"disk\" Esc Down Enter Enter Enter Esc",
                             false);
  RunInstaller();
  EXPECT_EQ(platform::ScriptTokensLeft(), 0);
  EXPECT_EQ(State.Destination.str(), "dest");
  EXPECT_EQ(State.Source.str(), "A:") << "Escape kept the old source";
  EXPECT_TRUE(State.Metric) << "flipped three times";
  EXPECT_EQ(State.Measurement.str(), "Metric  ");
  // Left as a shell expects it: a clear screen in white on black, the cursor on.
  EXPECT_EQ(platform::ScreenText().find_first_not_of(" \n"), std::string::npos);
  EXPECT_EQ(platform::ScreenAttribute(1, 1), 0x0F);
  EXPECT_TRUE(platform::CursorVisible());
  EXPECT_EQ(ClosingLines(), "");
}

}  // namespace
