// The installer's screen in process, on the script backend: the menu keys,
// the help box and its messages, and the editor of the path values.
#include <gtest/gtest.h>

#include <string>

#include "install/installer.h"
#include "platform/screen.h"
#include "platform/script.h"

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
      // A full field drops its last character to make room.
      {"abcdefghijklmnopqrst", "Home Right \"X\" Enter", "aXbcdefghijklmnopqrs"},
      // At the end of a full field nothing more goes in.
      {"abcdefghijklmnopqrst", "Left Right \"X\" Enter", "abcdefghijklmnopqrst"},
      {"abcdefghijklmnopqrst", "\"X\" Enter", "X"},
  };
  for (const Case& c : cases) {
    Start(c.Keys);
    std::string padded = c.Before;
    padded.resize(20, ' ');
    platform::ShortString<20> value = platform::MakeShortString<20>(padded);
    EditValue(value, 45, 7);
    std::string expected = c.After;
    expected.resize(20, ' ');
    EXPECT_EQ(value.str(), expected) << c.Before << " / " << c.Keys;
    EXPECT_EQ(At(7, 45, 20), expected) << c.Keys;
    EXPECT_EQ(platform::ScreenAttribute(7, 45), 0x3E) << c.Keys;
    EXPECT_FALSE(platform::CursorVisible());
    EXPECT_EQ(platform::ScriptTokensLeft(), 0) << c.Keys;
  }
}

TEST(InstallerLoop, EditsTheValuesFlipsTheMeasurementAndLeavesOnEscape) {
  platform::UseScriptBackend("Enter \"dest\" Enter Down Enter \"disk\" Esc Down Enter Enter Enter Esc",
                             false);
  RunInstaller();
  EXPECT_EQ(platform::ScriptTokensLeft(), 0);
  EXPECT_EQ(State.Destination.str(), "dest                ");
  EXPECT_EQ(State.Source.str(), "A:                  ") << "Escape kept the old source";
  EXPECT_TRUE(State.Metric) << "flipped three times";
  EXPECT_EQ(State.Measurement.str(), "Metric  ");
  // Left as a shell expects it: a clear screen in white on black, the cursor on.
  EXPECT_EQ(platform::ScreenText().find_first_not_of(" \n"), std::string::npos);
  EXPECT_EQ(platform::ScreenAttribute(1, 1), 0x0F);
  EXPECT_TRUE(platform::CursorVisible());
  EXPECT_EQ(ClosingLines(), "");
}

}  // namespace
