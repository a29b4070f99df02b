// Custom Settings driven through the TAV menu with key scripts: the values
// the dialogs store, their checks and messages, and the sub-menus.
#include <filesystem>

#include "measures/conversion_table.h"
#include "shell/modules.h"
#include "tests/ui/menu_screen.h"

namespace {

using menutest::BoxLabels;
using menutest::MenuTest;

// Keys from the opening screen to entry n of Custom Settings (opened on
// entry 1), chosen.
std::string ToEntry(int n) {
  // ToEntry(3) gives "F10 Enter Down Down Enter". The cursor already stands on entry 1, so n - 1
  // Downs reach entry n, and ToEntry(1) needs none.
  std::string s = "F10 Enter";
  for (int i = 1; i < n; ++i) s += " Down";
  return s + " Enter";
}
// Leaves Custom Settings and the menu; Enter is the key the screen gets.
const char* const Leave = " Esc Esc Enter";

class CustomSettingsTest : public MenuTest {
 protected:
  // Each script has to end with Leave, whose last Enter should reach the opening screen as key 13.
  // If a dialog is still open, or the Escs do not match the menu depth, that key does not come
  // back, and the failure prints the script.
  std::vector<menutest::Screen> RunKeys(const std::string& script) {
    std::uint8_t key = 0;
    auto screens = RunWaitKey(script, key);
    EXPECT_EQ(key, 13) << script;
    return screens;
  }
};

TEST_F(CustomSettingsTest, UserNameGetsItsSeparatorUnlessCleared) {
  struct Case {
    const char* Before;
    const char* Typed;  // after clearing the field
    const char* Stored;
  };
  for (const Case& c : {Case{"Bob, ", "", ""}, Case{"", "Ann", "Ann, "},
                        Case{"Bob, ", "Margaret", "Margaret, "}}) {
    // The framework has already run SetUp once. Calling it again puts the settings back to their
    // defaults, so no case inherits what the one before it stored.
    SetUp();
    state::Settings.UserName = c.Before;
    auto screens = RunKeys(ToEntry(1) + " F4 \"" + c.Typed + "\" Enter dump" + Leave);
    EXPECT_EQ(state::Settings.UserName.str(), c.Stored) << c.Typed;
    ASSERT_EQ(screens.size(), 1u);
    // The label takes 11 cells, and one cell past the stored text is read as well, to show that
    // nothing of a longer old value remains. For "Ann, " that is 11 + 5 + 1 = 17 cells.
    EXPECT_EQ(screens[0].At(5, 3, 11 + std::string(c.Stored).size() + 1),
              std::string("User Name: ") + c.Stored + " ")
        << c.Typed;
  }
}

TEST_F(CustomSettingsTest, ProgramPathIsStoredOnlyWhereTheProgramIs) {
  std::filesystem::create_directory(dir_.path() / "prog");
  std::filesystem::create_directory(dir_.path() / "empty");
  testsupport::WriteFileBytes(dir_.file("prog/tav"), "program");
  struct Case {
    const char* Typed;
    const char* Stored;
    const char* Message;
  };
  // With or without the typed slash, the stored path ends in exactly one. The program is found
  // under the name tav although the message says TAV.EXE. The directory without it leaves the
  // setting empty.
  for (const Case& c : {Case{"prog", "prog/", "New path will be saved to prog/TAV.EXE."},
                        Case{"prog/", "prog/", "New path will be saved to prog/TAV.EXE."},
                        Case{"empty", "", "Cannot find empty/TAV.EXE. Copy first."}}) {
    SetUp();
    auto screens = RunKeys(ToEntry(2) + " \"" + c.Typed + "\" Enter dump" + Leave);
    EXPECT_EQ(state::Settings.ProgramPath.str(), c.Stored) << c.Typed;
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_NE(screens[0].Line(25).find(c.Message), std::string::npos) << screens[0].Line(25);
  }
}

TEST_F(CustomSettingsTest, IngredientPathMustBeADirectory) {
  std::filesystem::create_directory(dir_.path() / "food");
  // Static, so that the lambda can count in it without a capture. It is set to 0 separately
  // because a static keeps its value if the test is repeated in one process.
  static int stale = 0;
  stale = 0;
  state::MarkCachedListsStale = [] { ++stale; };
  const std::string here = std::filesystem::current_path().string();
  RunKeys(ToEntry(3) + " \"food\" Enter" + Leave);
  EXPECT_EQ(state::Settings.IngredientPath.str(), "food/");
  EXPECT_EQ(stale, 1);
  // Checking the typed directory must not leave the program in it, or later relative file names
  // would resolve there.
  EXPECT_EQ(std::filesystem::current_path().string(), here);

  SetUp();
  auto screens = RunKeys(ToEntry(3) + " \"nowhere\" Enter dump" + Leave);
  EXPECT_EQ(state::Settings.IngredientPath.str(), "");
  // Still 1 from the accepted path: a refused directory changes no setting, so the cached lists
  // are not marked stale.
  EXPECT_EQ(stale, 1);
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_NE(screens[0].Line(25).find("Cannot find directory, path not installed."), std::string::npos);
  // The hook is global and would otherwise go on counting in the tests that follow.
  state::MarkCachedListsStale = nullptr;
}

TEST_F(CustomSettingsTest, UserEditorMustNameAProgram) {
  testsupport::WriteFileBytes(dir_.file("notes"), "just text");
  testsupport::WriteFileBytes(dir_.file("ed.com"), "program");
  testsupport::WriteFileBytes(dir_.file("myed"), "#!/bin/sh\n");
  // Without an extension, myed can be accepted only as a program, so it gets the execute
  // permission, which owner_all includes. ed.com gets no such permission here and passes with its
  // extension.
  std::filesystem::permissions(dir_.path() / "myed", std::filesystem::perms::owner_all);

  // Accepted as typed.
  for (const char* name : {"ed.com", "myed"}) {
    SetUp();
    RunKeys(ToEntry(4) + " \"" + name + "\" Enter" + Leave);
    EXPECT_EQ(state::Settings.UserEditor.str(), name);
  }

  // No extension and not a program: refused, and the entry is edited again
  // (Esc there keeps the old value).
  SetUp();
  state::Settings.UserEditor = "ed.com";
  // The refusal keeps the field open, so this script needs one Esc more than the others. The dump
  // comes before that Esc and still shows the refused text in the field.
  auto screens = RunKeys(ToEntry(4) + " F4 \"notes\" Enter dump Esc" + Leave);
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_NE(screens[0].Line(25).find("Editor must have an extenion of .EXE or .COM."), std::string::npos);
  EXPECT_EQ(screens[0].At(8, 16, 5), "notes");
  EXPECT_EQ(state::Settings.UserEditor.str(), "ed.com");

  // The right form, but no such file.
  SetUp();
  // Unlike the refusal above, this one closes the field, so Leave follows directly with no
  // additional Esc.
  screens = RunKeys(ToEntry(4) + " \"missing.exe\" Enter dump" + Leave);
  EXPECT_EQ(state::Settings.UserEditor.str(), "");
  EXPECT_NE(screens[0].Line(25).find("Editor not found, specify full path and extension."),
            std::string::npos);

  // An empty answer clears the setting.
  SetUp();
  state::Settings.UserEditor = "ed.com";
  RunKeys(ToEntry(4) + " F4 Enter" + Leave);
  EXPECT_EQ(state::Settings.UserEditor.str(), "");
}

TEST_F(CustomSettingsTest, EmptiedCommentCharacterStoresABlank) {
  state::Settings.CommentChar = "#";
  RunKeys(ToEntry(9) + " F4 Enter" + Leave);
  // An emptied field is stored as one blank and not as an empty string, so the setting is one
  // character long in both halves of this test.
  EXPECT_EQ(state::Settings.CommentChar.str(), " ");

  SetUp();
  RunKeys(ToEntry(9) + " F4 \"~\" Enter" + Leave);
  EXPECT_EQ(state::Settings.CommentChar.str(), "~");
}

TEST_F(CustomSettingsTest, PrinterLinesMustBeAWholeNumber) {
  struct Case {
    const char* Typed;
    int Stored;
    const char* Message;
  };
  // 66 is the value after SetUp, so "6x" is refused as a whole and not read as 6. Zero is a valid
  // number and is stored.
  for (const Case& c : {Case{"6x", 66, "cannot convert 6x to number."}, Case{"0", 0, ""},
                        Case{"72", 72, ""}}) {
    SetUp();
    auto screens = RunKeys(ToEntry(7) + " Down Down Enter F4 \"" + c.Typed + "\" Enter dump Esc" + Leave);
    EXPECT_EQ(state::Settings.PrinterLinesPerPage, c.Stored) << c.Typed;
    ASSERT_EQ(screens.size(), 1u);
    // Cases without a message skip the search, since find with an empty string matches any line
    // and would prove nothing.
    if (*c.Message) {
      EXPECT_NE(screens[0].Line(25).find(c.Message), std::string::npos) << screens[0].Line(25);
    }
    EXPECT_EQ(screens[0].At(15, 3, 21), "Printer  Lines/Page: ");
  }
}

TEST_F(CustomSettingsTest, PrinterPortAndTypeCycle) {
  // The Enter inside ToEntry opens the sub-menu; the three after it each step the port. The port
  // is kept as a character, hence '1' and not 1.
  RunKeys(ToEntry(7) + " Enter Enter Enter Esc" + Leave);
  EXPECT_EQ(state::Settings.PrinterPort, '1');  // 1, 2, 3, back to 1
  SetUp();
  RunKeys(ToEntry(7) + " Enter Down Enter Esc" + Leave);
  EXPECT_EQ(state::Settings.PrinterPort, '2');
  EXPECT_EQ(state::Settings.IbmPrinter, 0);
  // The screen's box characters are the graphic ones again afterwards.
  EXPECT_EQ(static_cast<unsigned char>(ui::Box.DoubleVertical), 186);
}

TEST_F(CustomSettingsTest, AllowanceSetWrapsAndReloadsTheTable) {
  std::filesystem::copy_file(std::string(LARDERON_SOURCE_DIR) + "/data/TAV.TBL", dir_.file("TAV.TBL"));
  state::Settings.RdaSet = 1;
  measures::LoadConversionTable();
  const float infantVitaminA = measures::VitaminAllowance(1);
  // The set's name and the loaded table both follow from RdaSet but do not change with it, so they
  // are refreshed by hand here. The dialog has to do both itself, which the checks after the
  // script show.
  state::Settings.RdaSet = 4;
  state::SetAllowanceName();
  measures::LoadConversionTable();
  // If both sets had the same allowance, the comparison after the wrap would pass even without a
  // reload.
  ASSERT_NE(measures::VitaminAllowance(1), infantVitaminA);

  auto screens = RunKeys(ToEntry(6) + " Down Down Down Down Down Enter dump Esc" + Leave);
  EXPECT_EQ(state::Settings.RdaSet, 1);
  EXPECT_EQ(state::AllowanceSetName.str(), "INFANT");
  EXPECT_EQ(measures::VitaminAllowance(1), infantVitaminA);
  ASSERT_EQ(screens.size(), 1u);
  EXPECT_EQ(screens[0].At(17, 3, 30), "RDA  percentage set to: INFANT");
}

TEST_F(CustomSettingsTest, DisplayNutritionCyclesAskYesNo) {
  struct Case {
    int Choices;
    int Ask, Yes;
    bool Display;
    const char* Label;
    const char* Vitamins;
  };
  // The cycle starts at ASK, so one Enter gives YES, two NO and three ASK again. While asking,
  // DisplayNutrition is false, yet the vitamins line reads YES.
  for (const Case& c : {Case{1, 0, 1, true, "Display    Nutrition: YES", "   Display  Vitamins: YES"},
                        Case{2, 0, 0, false, "Display    Nutrition: NO ", "   Display  Vitamins: NO "},
                        Case{3, 1, 0, false, "Display    Nutrition: ASK", "   Display  Vitamins: YES"}}) {
    SetUp();
    // Starts as true in each case, so that the false expected for NO and ASK must come from the
    // dialog.
    state::DisplayNutrition = true;
    std::string keys = ToEntry(6);
    for (int i = 0; i < c.Choices; ++i) keys += " Enter";
    auto screens = RunKeys(keys + " dump Esc" + Leave);
    EXPECT_EQ(state::Settings.NutritionAsk, c.Ask) << c.Choices;
    EXPECT_EQ(state::Settings.NutritionYes, c.Yes) << c.Choices;
    EXPECT_EQ(state::DisplayNutrition, c.Display) << c.Choices;
    ASSERT_EQ(screens.size(), 1u);
    EXPECT_EQ(screens[0].At(12, 3, 25), c.Label);
    EXPECT_EQ(screens[0].At(13, 3, 25), c.Vitamins);
  }
}

TEST_F(CustomSettingsTest, FileColoursCycleAndReset) {
  state::Settings.IngredientColour = 7;
  auto screens = RunKeys(ToEntry(8) + " Enter dump Down Enter Enter dump Esc" + Leave);
  EXPECT_EQ(state::Settings.IngredientColour, 1);  // 7 wraps to 1
  EXPECT_EQ(state::Settings.RecipeColour, 7);      // 5, 6, 7
  ASSERT_EQ(screens.size(), 2u);
  // Each file's swatch shows its colour after the name.
  EXPECT_EQ(screens[0].At(14, 3, 16), "Ingredient File ");
  // Bits 4 to 6 of an attribute hold the background colour: 0x1E shifted right by 4 and masked
  // with 7 gives 1. Column 19 is the first cell after the 16-character name that starts at column
  // 3.
  EXPECT_EQ((screens[0].Attr(14, 19) >> 4) & 7, 1);
  EXPECT_EQ((screens[1].Attr(15, 19) >> 4) & 7, 7);
  EXPECT_EQ((screens[1].Attr(16, 19) >> 4) & 7, 7);  // meal
  EXPECT_EQ((screens[1].Attr(18, 19) >> 4) & 7, 4);  // reminders

  SetUp();
  state::Settings.IngredientColour = 6;
  state::Settings.PlanColour = 1;
  // Five Downs pass the five files and reach the reset entry. This needs the sub-menu to open on
  // its first entry, which the SetUp above provides after the first script left it further down.
  RunKeys(ToEntry(8) + " Down Down Down Down Down Enter Esc" + Leave);
  EXPECT_EQ(state::Settings.IngredientColour, 2);
  EXPECT_EQ(state::Settings.RecipeColour, 5);
  EXPECT_EQ(state::Settings.MealColour, 7);
  EXPECT_EQ(state::Settings.PlanColour, 3);
  EXPECT_EQ(state::Settings.ReminderColour, 4);
}

}  // namespace
