// The pull-down menu driven by key scripts: the bar titles a screen offers,
// moving between them, closing, the unwind code, and the menus built from the
// exit-key set of the field being edited.
#include <filesystem>

#include "platform/files.h"
#include "tests/ui/menu_screen.h"

namespace {

using menutest::BoxLabels;
using menutest::Highlight;
using menutest::MenuTest;

TEST_F(MenuTest, OpeningScreenOffersOnlyTavAndFiles) {
  std::uint8_t key = 0;
  auto screens = RunWaitKey("F10 dump Left dump Right dump Right dump Right dump Esc Enter", key);
  ASSERT_EQ(screens.size(), 5u);
  // TAV: its title highlighted, its box under it.
  EXPECT_EQ(screens[0].At(1, 3, 3), "TAV");
  EXPECT_EQ(screens[0].Attr(1, 3), Highlight);
  EXPECT_EQ(BoxLabels(screens[0], 1, 2).front(), "Custom Settings");
  EXPECT_EQ(BoxLabels(screens[0], 1, 2).back(), "EXIT to DOS (Alt X)");
  // Left on the first title stays there.
  EXPECT_EQ(screens[1].Text, screens[0].Text);
  // Right goes to Files, and further Rights stay on Files.
  for (int i = 2; i <= 4; ++i) {
    EXPECT_EQ(screens[i].At(1, 12, 5), "Files") << i;
    EXPECT_EQ(screens[i].Attr(1, 12), Highlight) << i;
    EXPECT_EQ(BoxLabels(screens[i], 10, 2),
              (std::vector<std::string>{"Ingredient file", "Recipe file", "Meal file", "Plan file",
                                        "Update Information"}))
        << i;
    // The TAV box is gone.
    EXPECT_NE(screens[i].At(3, 3, 15), "Custom Settings") << i;
  }
  // Esc closed the menu without a key for the screen below; Enter is that key.
  EXPECT_EQ(key, 13);
  EXPECT_EQ(state::StateLetter, ' ');
}

TEST_F(MenuTest, BoxOpensUnderItsTitleAndArrowsMoveTheSelection) {
  std::uint8_t key = 0;
  auto screens = RunWaitKey("F10 Down Down dump Up Up Up Up dump Esc Enter", key);
  ASSERT_EQ(screens.size(), 2u);
  const auto& s = screens[0];
  // Top edge: corner, one double line, the opening under "TAV", then the rest.
  EXPECT_EQ(static_cast<unsigned char>(s.Line(2)[0]), 201);
  EXPECT_EQ(static_cast<unsigned char>(s.Line(2)[1]), 205);
  EXPECT_EQ(static_cast<unsigned char>(s.Line(2)[2]), 188);
  EXPECT_EQ(s.At(2, 4, 1), " ");
  EXPECT_EQ(static_cast<unsigned char>(s.Line(2)[4]), 200);
  // Entry 3 highlighted, entry 1 back to white on the screen colour.
  EXPECT_EQ(s.At(5, 3, 18), "The History of TAV");
  EXPECT_EQ(s.Attr(5, 3), Highlight);
  EXPECT_EQ(s.Attr(3, 3), 0x1F);
  // The right edge is straight down the box (labels of 21 and 22 characters).
  for (int line = 3; line <= 12; ++line)
    EXPECT_EQ(static_cast<unsigned char>(s.Line(line)[25]), 186) << line;
  EXPECT_EQ(static_cast<unsigned char>(s.Line(2)[25]), 187);
  EXPECT_EQ(static_cast<unsigned char>(s.Line(13)[25]), 188);
  // Up stops at the first entry.
  EXPECT_EQ(screens[1].Attr(3, 3), Highlight);
  EXPECT_EQ(key, 13);
}

TEST_F(MenuTest, EscRestoresTheScreenBelow) {
  std::string before;
  std::uint8_t key = 0;
  auto screens = Run("F10 Right Down Esc Enter", [&] {
    platform::GotoXY(1, 10);
    platform::WriteText("the screen below");
    before = platform::ScreenText();
    key = ui::WaitKey("HELP");
  });
  EXPECT_EQ(key, 13);
  EXPECT_EQ(platform::ScreenText(), before);
  EXPECT_FALSE(ui::MenuOpen);
}

TEST_F(MenuTest, F10InsideAMenuOrAWaitingMessageDoesNothingMore) {
  std::uint8_t key = 0;
  auto inMenu = RunWaitKey("F10 F10 Right F10 dump Esc Enter", key);
  ASSERT_EQ(inMenu.size(), 1u);
  // Still one box, on Files, and nothing drawn over it.
  EXPECT_EQ(BoxLabels(inMenu[0], 10, 2).size(), 5u);
  EXPECT_EQ(key, 13);

  // A waiting message takes F10 as its key and no menu opens.
  Run("F10", [] { ui::ShowMessage("Look here", "HELP", 0); });
  EXPECT_EQ(platform::ScreenText().find("Custom Settings"), std::string::npos);
  EXPECT_NE(platform::ScreenLine(25).find("Look here."), std::string::npos);
  EXPECT_FALSE(ui::MenuOpen);
}

TEST_F(MenuTest, ClickOnAnotherTitleSwitchesToItsPullDown) {
  std::uint8_t key = 0;
  auto screens = RunWaitKey("F10 click 1 13 dump click 1 4 dump Esc Enter", key);
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(screens[0].Attr(1, 12), Highlight);
  EXPECT_EQ(BoxLabels(screens[0], 10, 2).front(), "Ingredient file");
  EXPECT_EQ(screens[1].Attr(1, 3), Highlight);
  EXPECT_EQ(BoxLabels(screens[1], 1, 2).front(), "Custom Settings");
  EXPECT_EQ(key, 13);
}

TEST_F(MenuTest, ClickOnTheBarOpensTheMenuAtThatTitle) {
  std::uint8_t key = 0;
  auto screens = RunWaitKey("click 1 14 dump Esc Enter", key);
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(screens[0].Attr(1, 12), Highlight);
  EXPECT_EQ(BoxLabels(screens[0], 10, 2).size(), 5u);
  EXPECT_EQ(key, 13);
}

TEST_F(MenuTest, AltXInsideMenusUnwindsEverything) {
  struct Case {
    const char* Script;
    const char* Where;
  };
  for (const Case& c : {Case{"F10 Alt-X", "pull-down"},
                        Case{"F10 Right Enter Alt-X", "file menu"},
                        Case{"F10 Enter Alt-X", "custom settings"},
                        Case{"F10 Enter Down Down Down Down Down Enter Alt-X", "nutrition options"}}) {
    SetUp();
    std::uint8_t key = 0;
    std::string before;
    Run(c.Script, [&] {
      before = platform::ScreenText();
      key = ui::WaitKey("HELP");
    });
    EXPECT_EQ(key, state::UnwindCode) << c.Where;
    EXPECT_EQ(state::LastExitKey, state::UnwindCode) << c.Where;
    EXPECT_EQ(state::StateLetter, 'X') << c.Where;
    EXPECT_EQ(platform::ScreenText().substr(0, 24 * 81), before.substr(0, 24 * 81)) << c.Where;
    EXPECT_FALSE(ui::MenuOpen) << c.Where;
  }
}

// A menu opened and left without a command does not change the job of the
// screen below (for example a question of the file set on the way to an
// editor); a command still replaces it.
TEST_F(MenuTest, LeavingTheMenuWithoutACommandKeepsTheJobBelow) {
  struct Case {
    const char* Script;
    std::uint8_t Key;
    char Letter;
    bool Queries = false;
  };
  static bool queried;
  const Case cases[] = {
      {"F10 Esc Enter", 13, 'R'},
      {"F10 Right Enter Esc Esc Enter", 13, 'R'},
      // The query menu is left without a query.
      {"F10 Right Enter Down Enter Esc Esc Enter", 13, 'R', true},
      {"F10 Right Down Down Enter Down Down Enter", state::UnwindCode, 'M'},
      {"F10 Alt-P", state::UnwindCode, 'P'},
  };
  for (const Case& c : cases) {
    SetUp();
    queried = false;
    ui::QueryMenuHook = [](int) {
      queried = true;
      return false;
    };
    state::StateLetter = 'R';
    std::uint8_t key = 0;
    RunWaitKey(c.Script, key);
    EXPECT_EQ(key, c.Key) << c.Script;
    EXPECT_EQ(state::StateLetter, c.Letter) << c.Script;
    EXPECT_EQ(queried, c.Queries) << c.Script;
  }
}

TEST_F(MenuTest, ExitEntrySetsTheLeavingLetter) {
  std::uint8_t key = 0;
  RunWaitKey("F10 Down Down Down Down Down Down Down Down Down Enter", key);
  EXPECT_EQ(key, state::UnwindCode);
  EXPECT_EQ(state::StateLetter, 'X');
}

// The Records and Fields menus offer what the field's exit-key set accepts.
TEST_F(MenuTest, RecordAndFieldMenusFollowTheExitKeySet) {
  struct Case {
    std::vector<int> Keys;
    std::vector<std::string> Records;
    std::vector<std::string> Fields;
  };
  const std::vector<std::string> basic = {
      "Exit editing             (Esc)", "Find                  (^F, F2)",
      "Begin of file       (^B,^PgUp)", "End of file         (^E,^PgDn)",
      "Add New Record        (^A,Ins)", "Copy Other Record      (Alt C)",
      "Print [Multiply & Output] (^P)"};
  auto with = [&](std::vector<std::string> more) {
    auto v = basic;
    v.insert(v.end(), more.begin(), more.end());
    return v;
  };
  const std::vector<std::string> paging = {"Next Record           (PageDn)",
                                           "Previous Record       (PageUp)",
                                           "Delete This Record    (Cntl D)"};
  const std::vector<Case> cases = {
      {{13, 27}, basic, {"HELP                  (F1)", "Clear right   (Cntl U, F4)"}},
      {{4, 13, 27},
       with(paging),
       {"HELP                  (F1)", "Clear right   (Cntl U, F4)"}},
      {{4, 138, 14},
       with({paging[0], paging[1], paging[2], "Multiply Record Quantities", "Export Record          (Alt E)",
             "Nutrition Display (Cntl N, F9)", "Output with Conversion Value"}),
       {"HELP                  (F1)", "Clear right   (Cntl U, F4)", "Field Nutrition    (Alt N)"}},
      {{14},
       with({"Nutrition Display (Cntl N, F9)", "Output with Conversion Value"}),
       {"HELP                  (F1)", "Clear right   (Cntl U, F4)", "Field Nutrition    (Alt N)"}},
      {{7, 12},
       basic,
       {"HELP                  (F1)", "Clear right   (Cntl U, F4)", "Field Nutrition    (Alt N)",
        "Get Ing/Rcp/Meal/C (^G,F7)", "Locate specific ing(^L,F8)"}},
      {{7, 18},
       basic,
       {"HELP                  (F1)", "Clear right   (Cntl U, F4)", "Field Nutrition    (Alt N)",
        "Get Ing/Rcp/Meal/C (^G,F7)"}},
      {{18},
       basic,
       {"HELP                  (F1)", "Clear right   (Cntl U, F4)", "Field Nutrition    (Alt N)",
        "Reject conv value (Cntl R)"}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SetUp();
    state::InRecordEditor = true;
    ui::KeySet keys;
    for (int k : cases[i].Keys) keys.set(static_cast<std::size_t>(k));
    const ui::OfferedKeys offered(keys);
    std::uint8_t key = 0;
    auto screens = Run("Right Right dump Right dump Right dump Esc", [&] {
      key = ui::PullDownMenu("QUANTITY");
    });
    ASSERT_EQ(screens.size(), 3u);
    EXPECT_EQ(screens[0].At(1, 21, 7), "Records") << i;
    auto trimmed = [](std::vector<std::string> v) {
      for (auto& s : v)
        while (!s.empty() && s.back() == ' ') s.pop_back();
      return v;
    };
    EXPECT_EQ(BoxLabels(screens[0], 19, 2), trimmed(cases[i].Records)) << i;
    EXPECT_EQ(screens[1].At(1, 30, 6), "Fields") << i;
    EXPECT_EQ(BoxLabels(screens[1], 28, 2), cases[i].Fields) << i;
    // No Planner outside the plan editor: Right stays on Fields.
    EXPECT_EQ(screens[2].Text, screens[1].Text) << i;
    EXPECT_EQ(key, ui::MenuNothing) << i;
  }
}

// A field offers its own exit keys while it is edited; the keys offered
// around it (the editor's) come back when it ends.
TEST_F(MenuTest, TheFieldBeingEditedShapesTheFieldsMenuWhileItLasts) {
  state::InRecordEditor = true;
  const ui::KeySet editorKeys = ui::MakeKeySet({13, 27, 30});
  ui::KeySet withList = editorKeys;
  withList.set(ui::key::GetList);
  const ui::OfferedKeys offered(editorKeys);
  std::string text = "abc";
  auto screens = Run("F10 Right Right Right dump Esc Enter F10 Right Right Right dump Esc Enter", [&] {
    ui::EditField(text, 10, 5, 8, ui::PrintableChars(), "QUANTITY", withList);
    EXPECT_EQ(ui::Menu.Offered, &editorKeys);
    ui::EditField(text, 10, 5, 8, ui::PrintableChars(), "QUANTITY", editorKeys);
  });
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(BoxLabels(screens[0], 28, 2),
            (std::vector<std::string>{"HELP                  (F1)", "Clear right   (Cntl U, F4)",
                                      "Field Nutrition    (Alt N)", "Get Ing/Rcp/Meal/C (^G,F7)"}));
  EXPECT_EQ(BoxLabels(screens[1], 28, 2),
            (std::vector<std::string>{"HELP                  (F1)", "Clear right   (Cntl U, F4)"}));
}

TEST_F(MenuTest, EntriesReturnTheCodeOfTheirOwnLabel) {
  struct Case {
    std::vector<int> Keys;
    const char* Script;
    std::uint8_t Code;
  };
  const std::vector<Case> cases = {
      {{13}, "Right Right Enter", 27},
      {{13}, "Right Right Down Enter", 6},
      {{4}, "Right Right Down Down Down Down Down Down Down Down Down Enter", 4},
      // Without 4 the eighth entry is Multiply, not Next Record.
      {{138}, "Right Right Down Down Down Down Down Down Down Enter", 135},
      {{14}, "Right Right Down Down Down Down Down Down Down Down Enter", 133},
      {{4, 138, 14}, "Right Right Down Down Down Down Down Down Down Down Down Down Down Down Enter",
       14},
      {{7, 12}, "Right Right Right Down Down Down Enter", 7},
      {{7, 12}, "Right Right Right Down Down Down Down Enter", 12},
      {{18}, "Right Right Right Down Down Down Enter", 18},
      {{13}, "Right Right Right Down Enter", 21},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SetUp();
    state::InRecordEditor = true;
    ui::KeySet keys;
    for (int k : cases[i].Keys) keys.set(static_cast<std::size_t>(k));
    const ui::OfferedKeys offered(keys);
    std::uint8_t key = 0;
    Run(cases[i].Script, [&] { key = ui::PullDownMenu("QUANTITY"); });
    EXPECT_EQ(key, cases[i].Code) << i << ": " << cases[i].Script;
    EXPECT_EQ(state::StateLetter, ' ') << i;
  }
}

TEST_F(MenuTest, ViewerOffersTheEditorMenuAndNoFields) {
  state::InViewer = true;
  state::InRecordEditor = true;
  std::uint8_t key = 0;
  auto screens = Run("Right Right dump Right dump Down Down Down Down Down Enter",
                     [&] { key = ui::PullDownMenu("SCREEN OUTPUT"); });
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_EQ(screens[0].At(1, 21, 6), "Editor");
  auto labels = BoxLabels(screens[0], 19, 2);
  ASSERT_EQ(labels.size(), 9u);
  EXPECT_EQ(labels[4], "Insrt/OvrStk          (Insert)");
  EXPECT_EQ(screens[1].Text, screens[0].Text);
  EXPECT_EQ(key, 136);  // "Delete line"
}

TEST_F(MenuTest, PlannerSetsThePlanLettersAndPicksTheStartDay) {
  state::InRecordEditor = true;
  state::InPlanEditor = true;
  std::uint8_t key = 0;
  auto screens = Run("Left dump Down Down Down Enter",
                     [&] { ui::Menu.Title = 5; key = ui::PullDownMenu("PLAN"); });
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(screens[0].At(1, 30, 6), "Fields");  // Left from Planner went to Fields
  EXPECT_EQ(screens[0].Attr(1, 30), Highlight);
  (void)key;

  SetUp();
  state::InRecordEditor = state::InPlanEditor = true;
  ui::Menu.Title = 5;
  Run("Down Down Down Enter", [&] { key = ui::PullDownMenu("PLAN"); });
  EXPECT_EQ(state::StateLetter, '8');
  EXPECT_EQ(key, state::UnwindCode);

  SetUp();
  state::InRecordEditor = state::InPlanEditor = true;
  ui::Menu.Title = 5;
  state::Settings.StartDay = 3;
  screens = Run("Enter dump Down Enter", [&] { key = ui::PullDownMenu("PLAN"); });
  ASSERT_EQ(screens.size(), 1u);
  // The weekday box opens under its entry, on the remembered start day.
  EXPECT_EQ(BoxLabels(screens[0], 37, 4).size(), 7u);
  EXPECT_EQ(screens[0].At(7, 39, 9), "Tuesday  ");
  EXPECT_EQ(screens[0].Attr(7, 39), Highlight);
  EXPECT_EQ(state::Settings.StartDay, 4);
  EXPECT_EQ(state::StateLetter, 'P');
}

TEST_F(MenuTest, FileMenuSetsTheFileLetters) {
  struct Case {
    const char* Script;
    char Letter;
  };
  for (const Case& c : {Case{"Right Enter Down Down Enter", 'I'},
                        Case{"Right Down Enter Down Down Down Enter", '2'},
                        Case{"Right Down Down Down Enter Down Down Enter", 'P'}}) {
    SetUp();
    std::uint8_t key = 0;
    Run(c.Script, [&] { key = ui::PullDownMenu("HELP"); });
    EXPECT_EQ(state::StateLetter, c.Letter) << c.Script;
    EXPECT_EQ(key, state::UnwindCode) << c.Script;
  }
  // The file menu remembers its entry in the settings block.
  EXPECT_EQ(state::Settings.FileMenuEntry, 3);
}

TEST_F(MenuTest, MissingFunctionsSayNotAvailableAndStayOpen) {
  std::uint8_t key = 0;
  // Print Manual: the pull-down stays open with the message on line 25.
  auto screens = RunWaitKey("F10 Down Down Down Down Enter dump Esc Enter", key);
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_NE(screens[0].Line(25).find("Print Manual (26 p) is not available yet."), std::string::npos);
  EXPECT_EQ(BoxLabels(screens[0], 1, 2).size(), 10u);
  EXPECT_EQ(key, 13);

  // A file's listing: the file menu stays open.
  SetUp();
  screens = RunWaitKey("F10 Right Enter Enter dump Esc Esc Enter", key);
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_NE(screens[0].Line(25).find("List records in file is not available yet"), std::string::npos);
  EXPECT_EQ(BoxLabels(screens[0], 10, 4).size(), 5u);
  EXPECT_EQ(state::StateLetter, ' ');
}

TEST_F(MenuTest, DocumentsGoToTheOutputDestination) {
  static std::string shown;
  shown.clear();
  ui::OutputTextFileHook = [](const std::string& name) { shown = name; };
  testsupport::WriteFileBytes(dir_.file("HISTORY.DOC"), "history\n");
  std::uint8_t key = 0;
  RunWaitKey("F10 Down Down Enter Enter", key);
  EXPECT_EQ(shown, "HISTORY.DOC");
  EXPECT_EQ(key, 13);  // the menu closed; the screen below waits on

  shown.clear();
  SetUp();
  ui::OutputTextFileHook = [](const std::string& name) { shown = name; };
  auto screens = RunWaitKey("F10 Down Enter dump Enter", key);
  EXPECT_TRUE(shown.empty());
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_NE(screens[0].Line(25).find("README.TAV not found."), std::string::npos);
}

TEST_F(MenuTest, ChangeDirectoryListsSubDirectoriesAndStoresTheChoice) {
  std::filesystem::create_directory(dir_.path() / "alpha");
  std::filesystem::create_directory(dir_.path() / "beta");
  testsupport::WriteFileBytes(dir_.file("plain"), "x");
  const std::string here = std::filesystem::current_path().string();
  std::uint8_t key = 0;
  // "*" lists ".." first, then alpha, then beta (plain files are not offered).
  auto screens = RunWaitKey(
      "F10 Down Down Down Down Down Down Enter dump \"*\" Enter dump \"N\" dump \"N\" dump \"Y\"", key);
  ASSERT_EQ(screens.size(), 4u);
  EXPECT_NE(screens[0].Line(23).find("Drive/Dir (wildcard for list. E.g. \"*\"): "), std::string::npos);
  EXPECT_TRUE(screens[1].Contains("Change to .. (Y/N/Esc) ?"));
  EXPECT_TRUE(screens[2].Contains("Change to alpha (Y/N/Esc) ?"));
  EXPECT_TRUE(screens[3].Contains("Change to beta (Y/N/Esc) ?"));
  EXPECT_EQ(key, state::UnwindCode);
  EXPECT_EQ(state::StateLetter, 'D');
  EXPECT_EQ(state::DirectoryDisplay.str(), "beta");
  // Nothing changed yet: the main loop makes the change.
  EXPECT_EQ(std::filesystem::current_path().string(), here);
}

TEST_F(MenuTest, ChangeDirectoryRefusesAMissingDirectoryAndAsksAgain) {
  std::uint8_t key = 0;
  auto screens = RunWaitKey(
      "F10 Down Down Down Down Down Down Enter \"nosuch\" Enter dump Esc dump Esc Enter", key);
  ASSERT_EQ(screens.size(), 2u);
  // The error is on line 25 and the prompt is back.
  EXPECT_NE(screens[0].Line(25).find("not found"), std::string::npos);
  EXPECT_NE(screens[0].Line(23).find("Drive/Dir "), std::string::npos);
  // Esc at the prompt leaves the TAV menu open on its entry.
  EXPECT_EQ(BoxLabels(screens[1], 1, 2).size(), 10u);
  EXPECT_EQ(key, 13);
  EXPECT_EQ(state::StateLetter, ' ');
  EXPECT_TRUE(state::DirectoryDisplay.empty());
}

// A directory picked from the list whose name does not fit where it is kept
// (30 characters for a change, 20 for a merge target) is refused, instead of
// being cut to the name of another directory.
TEST_F(MenuTest, ChangeDirectoryRefusesANameTooLongToKeep) {
  const std::string longName = "directory_with_a_name_of_32_char";
  ASSERT_EQ(longName.size(), 32u);
  std::filesystem::create_directory(dir_.path() / longName);
  std::filesystem::create_directory(dir_.path() / "fits");
  std::uint8_t key = 0;
  auto screens = RunWaitKey(
      "F10 Down Down Down Down Down Down Enter \"dir*\" Enter \"Y\" dump Esc Esc Enter", key);
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_NE(screens[0].Line(25).find("Drive/Dir name too long, at most 30 characters."),
            std::string::npos)
      << screens[0].Line(25);
  EXPECT_NE(screens[0].Line(23).find("Drive/Dir "), std::string::npos);
  EXPECT_EQ(state::StateLetter, ' ');
  EXPECT_TRUE(state::DirectoryDisplay.empty());

  // A merge target keeps 20 characters.
  SetUp();
  ui::MergeAvailable = true;
  screens = Run("Right Enter Down Down Down Down Enter \"dir*\" Enter \"Y\" dump Esc Esc Esc",
                [&] { key = ui::PullDownMenu("HELP"); });
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_NE(screens[0].Line(25).find("at most 20 characters."), std::string::npos)
      << screens[0].Line(25);
  EXPECT_FALSE(ui::Menu.PendingMerge);
  EXPECT_TRUE(state::Settings.LastDirectory.empty());
}

TEST_F(MenuTest, ChooseTextFileOffersPlainFilesOnly) {
  static std::string shown;
  shown.clear();
  ui::OutputTextFileHook = [](const std::string& name) { shown = name; };
  for (const char* f : {"INGRED.DAT", "INGRED.KEY", "notes.txt", "TAV.EXE", "zz.txt"})
    testsupport::WriteFileBytes(dir_.file(f), "text\n");
  std::filesystem::create_directory(dir_.path() / "sub");
  std::uint8_t key = 0;
  auto screens = RunWaitKey(
      "F10 Down Down Down Down Down Down Down Enter \"*\" Enter dump \"N\" dump \"Y\" Enter", key);
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_TRUE(screens[0].Contains("OutPut notes.txt (Y/N/Esc) ?"));
  EXPECT_TRUE(screens[1].Contains("OutPut zz.txt (Y/N/Esc) ?"));
  EXPECT_EQ(shown, "zz.txt");
  EXPECT_EQ(key, 13);

  // A name that does not open: "file not found" and the prompt again.
  SetUp();
  shown.clear();
  ui::OutputTextFileHook = [](const std::string& name) { shown = name; };
  screens = RunWaitKey(
      "F10 Down Down Down Down Down Down Down Enter \"gone.txt\" Enter dump Esc Esc Enter", key);
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_NE(screens[0].Line(25).find("file not found."), std::string::npos);
  EXPECT_NE(screens[0].Line(23).find("File name (Use wildcard for List."), std::string::npos);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(key, 13);
}

// Programs have no extension here: an executable file without one is the
// program itself (or another), not a text to show; a plain file without an
// extension is offered.
TEST_F(MenuTest, ChooseTextFileSkipsProgramsWithoutExtension) {
  ui::OutputTextFileHook = [](const std::string&) {};
  for (const char* f : {"aaprog", "readme", "tav"}) testsupport::WriteFileBytes(dir_.file(f), "\x7f" "ELF");
  for (const char* f : {"aaprog", "tav"}) ASSERT_TRUE(platform::SetFileMode(dir_.file(f), 0755));
  std::uint8_t key = 0;
  auto screens = RunWaitKey(
      "F10 Down Down Down Down Down Down Down Enter \"*\" Enter dump \"N\" dump Esc Esc Enter", key);
  ASSERT_EQ(screens.size(), 2u);
  EXPECT_TRUE(screens[0].Contains("OutPut readme (Y/N/Esc) ?"));
  // The list ran out: the prompt is back.
  EXPECT_FALSE(screens[1].Contains("OutPut"));
  EXPECT_NE(screens[1].Line(23).find("File name (Use wildcard for List."), std::string::npos);
}

TEST_F(MenuTest, MergeAsksForTheTargetAndSetsThePendingJob) {
  ui::MergeAvailable = true;
  std::filesystem::create_directory(dir_.path() / "target");
  state::Settings.LastDirectory = "target";
  std::uint8_t key = 0;
  auto screens = Run("Right Enter Down Down Down Down Enter dump Enter",
                     [&] { key = ui::PullDownMenu("HELP"); });
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_NE(screens[0].Line(23).find("Drive/Dir of target file (wildcard for list. E.g. \"*\"): target"),
            std::string::npos)
      << screens[0].Line(23);
  EXPECT_EQ(key, state::UnwindCode);
  EXPECT_TRUE(ui::Menu.PendingMerge);
  EXPECT_EQ(state::StateLetter, 'I');
  EXPECT_EQ(state::Settings.LastDirectory.str(), "target");

  // Refused: the file menu stays up and no job is left behind.
  SetUp();
  ui::MergeAvailable = true;
  screens = Run("Right Enter Down Down Down Down Enter Esc dump Esc Esc",
                [&] { key = ui::PullDownMenu("HELP"); });
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(BoxLabels(screens[0], 10, 4).size(), 5u);
  EXPECT_EQ(key, ui::MenuNothing);
  EXPECT_FALSE(ui::Menu.PendingMerge);
  EXPECT_EQ(state::StateLetter, ' ');
}

TEST_F(MenuTest, ImportChoosesTheTextFileOfRecipes) {
  ui::ImportAvailable = true;
  state::Settings.ImportFileName = "old.txt";
  testsupport::WriteFileBytes(dir_.file("recipes.txt"), "START\n");
  std::uint8_t key = 0;
  Run("Right Down Enter Down Down Down Down Down Enter F4 \"recipes.txt\" Enter",
      [&] { key = ui::PullDownMenu("HELP"); });
  EXPECT_EQ(key, state::UnwindCode);
  EXPECT_TRUE(ui::Menu.PendingImport);
  EXPECT_EQ(state::StateLetter, 'R');
  EXPECT_EQ(state::Settings.ImportFileName.str(), "recipes.txt");

  // Esc at the prompt abandons it even with a default name there.
  SetUp();
  ui::ImportAvailable = true;
  state::Settings.ImportFileName = "recipes.txt";
  Run("Right Down Enter Down Down Down Down Down Enter Esc Esc Esc",
      [&] { key = ui::PullDownMenu("HELP"); });
  EXPECT_EQ(key, ui::MenuNothing);
  EXPECT_FALSE(ui::Menu.PendingImport);
  EXPECT_EQ(state::StateLetter, ' ');
}

}  // namespace
