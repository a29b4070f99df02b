// The menu box, the pull-down loop over the bar titles and the command tree
// of the bar menus.
#include "ui/menu.h"

#include <algorithm>
#include <cstring>

#include "platform/files.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "ui/field.h"
#include "ui/screen.h"
#include "ui/viewer.h"

namespace ui {

// Shared by the builders, MenuBox and the Run...Command functions. PullDownMenu does not reset
// Title or Entry when it starts, so with F10 the menu can reopen where it was left.
MenuState Menu;

void ResetMenuState() { Menu = MenuState{}; }

const char* const MenuHint =
    "Press F1 for HELP on HIGHLIGHT;   <Ret> or Left Button to select;   <Esc>=Quit";

TextFileOutputHook OutputTextFileHook = nullptr;
PrintManualHookType PrintManualHook = nullptr;
FileJobMenuHook ListingMenuHook = nullptr;
FileJobMenuHook QueryMenuHook = nullptr;
UpdateMenuHookType UpdateMenuHook = nullptr;
CustomSettingsHookType CustomSettingsHook = nullptr;
LetterHandledHookType LetterHandledHook = nullptr;
bool MergeAvailable = false;
bool ImportAvailable = false;

namespace {

// A count of zero or less gives an empty string. Cast to size_t without the test, a negative count
// would ask for an enormous one.
std::string Repeat(int count, char c) {
  return count > 0 ? std::string(static_cast<std::size_t>(count), c) : std::string();
}

int FileColour(int file) {
  switch (file) {
    case 1: return state::Settings.IngredientColour;
    case 2: return state::Settings.RecipeColour;
    case 3: return state::Settings.MealColour;
    case 4: return state::Settings.PlanColour;
    default: return state::Settings.ReminderColour;
  }
}

// x and y are the corner of the box, so labels start two columns in, past the edge and a blank,
// and entry 1 lies on the line below the top edge.
void DrawEntry(int x, int y, int entry, bool selected) {
  if (selected)
    SetColours(Black, Cyan, Mono::Reverse);
  else
    SetColours(White, state::Settings.ScreenColour, Mono::Normal);
  WriteAt(x + 2, y + entry, Menu.Labels[entry]);
}

bool ShowsCharacter(std::string_view text, char c) {
  return text.find(c) != std::string_view::npos;
}

// Slot 0 is a filler so that the index equals the entry number, which for 1 to 4 is also the
// number handed to FileMenu.
const char* const FilesLabels[] = {"", "Ingredient file   ", "Recipe file       ",
                                   "Meal file         ", "Plan file         ",
                                   "Update Information "};

// The entry numbers are tied to the cases of RunTavCommand: moving an entry here means moving its
// case there.
void BuildTavMenu() {
  SetMenuEntry(1, "Custom Settings      ", "CUSTOM SETTINGS");
  SetMenuEntry(2, "About  (Abstract)     ", "ABSTRACT");
  SetMenuEntry(3, "The History of TAV    ", "ZEV-TAV");
  SetMenuEntry(4, "The Shareware Concept ", "ZEV-TAV");
  SetMenuEntry(5, "Print Manual (26 p)   ", "ZEV-TAV");
  SetMenuEntry(6, "Tutorial              ", "TUTORIAL");
  SetMenuEntry(7, "Change Dr/Dir         ", "CHANGE DIRECTORY");
  SetMenuEntry(8, "Output text file      ", "OUTPUT TEXT FILE");
  SetMenuEntry(9, "Reminder File        ", "REMINDER FILE");
  SetMenuEntry(10, "EXIT to DOS (Alt X)   ", "ZEV-TAV");
  Menu.Count = 10;
}

void BuildFilesMenu() {
  SetMenuEntry(1, FilesLabels[1], "INGREDIENT FILE");
  SetMenuEntry(2, FilesLabels[2], "RECIPE FILE");
  SetMenuEntry(3, FilesLabels[3], "MEAL FILE");
  SetMenuEntry(4, FilesLabels[4], "PLAN FILE");
  SetMenuEntry(5, FilesLabels[5], "UPDATE NUTRITION");
  Menu.Count = 5;
}

// A menu line whose choice is a key code. The code travels with the label, so an entry can change
// its position without changing its meaning.
struct CodedEntry {
  const char* Label;
  const char* Keyword;
  std::uint8_t Code;
};

// The record options in the order they are offered.
const CodedEntry RecordEntries[] = {
    {"Exit editing             (Esc)", "ZEV-RECORD OPTIONS", key::Quit},
    {"Find                  (^F, F2)", "FIND RECORD", key::Find},
    {"Begin of file       (^B,^PgUp)", "ZEV-RECORD OPTIONS", key::BeginOfFile},
    {"End of file         (^E,^PgDn)", "ZEV-RECORD OPTIONS", key::EndOfFile},
    {"Add New Record        (^A,Ins)", "ZEV-RECORD OPTIONS", key::AddRecord},
    {"Copy Other Record      (Alt C)", "COPY RECORD", key::CopyRecord},
    {"Print [Multiply & Output] (^P)", "PRINT RECORD", key::Print},
    {"Next Record           (PageDn)", "ZEV-RECORD OPTIONS", key::NextRecord},
    {"Previous Record       (PageUp)", "ZEV-RECORD OPTIONS", key::PreviousRecord},
    {"Delete This Record    (Cntl D)", "DELETE RECORD", key::DeleteRecord},
    {"Multiply Record Quantities    ", "MULTIPLY INFORMATION", key::Multiply},
    {"Export Record          (Alt E)", "MERGING DATA FILES", key::ExportRecord},
    {"Nutrition Display (Cntl N, F9)", "DISPLAY NUTRITION", key::Nutrition},
    {"Output with Conversion Value  ", "CONVERSION VALUE", key::OutputWithConversion},
    {"MealMaster Export      (Alt W)", "MEALMASTER EXPORT", key::ExportMealMaster},
};

const CodedEntry EditorEntries[] = {
    {"Exit editing             (Esc)", "SCREEN OUTPUT", viewcmd::Leave},
    {"Find                  (^F, F2)", "SCREEN OUTPUT", viewcmd::Find},
    {"Begin of file          (^PgUp)", "SCREEN OUTPUT", viewcmd::BeginOfText},
    {"End of file            (^PgDn)", "SCREEN OUTPUT", viewcmd::EndOfText},
    {"Insrt/OvrStk          (Insert)", "SCREEN OUTPUT", viewcmd::ToggleOverstrike},
    {"Delete line               (F3)", "SCREEN OUTPUT", viewcmd::DeleteLine},
    {"Restore line        (Shift F3)", "SCREEN OUTPUT", viewcmd::RestoreLine},
    {"End of line              (End)", "SCREEN OUTPUT", viewcmd::EndOfLine},
    {"Begin of line           (Home)", "SCREEN OUTPUT", viewcmd::BeginOfLine},
};

// Count is raised first, so entries are numbered from 1. A builder must set Count to 0 before its
// first call.
void AddCoded(const CodedEntry& e) {
  ++Menu.Count;
  SetMenuEntry(Menu.Count, e.Label, e.Keyword, e.Code);
}

// The keys the screen below offers (none when no screen offers any).
KeySet OfferedKeySet() { return Menu.Offered != nullptr ? *Menu.Offered : KeySet{}; }

// Picks RecordEntries by index range, so reordering that table means changing these loops. The
// groups close up: when Nutrition is offered without the delete and export groups, "Nutrition
// Display" (index 12) becomes entry 8. That is why the choice is carried by code and not by entry
// number.
void BuildRecordsMenu() {
  Menu.Count = 0;
  const KeySet e = OfferedKeySet();
  for (int i = 0; i < 7; ++i) AddCoded(RecordEntries[i]);
  if (e.test(key::DeleteRecord))
    for (int i = 7; i < 10; ++i) AddCoded(RecordEntries[i]);
  if (e.test(key::ExportRecord))
    for (int i = 10; i < 12; ++i) AddCoded(RecordEntries[i]);
  if (e.test(key::Nutrition))
    for (int i = 12; i < 14; ++i) AddCoded(RecordEntries[i]);
  if (e.test(key::ExportMealMaster)) AddCoded(RecordEntries[14]);
}

void BuildEditorMenu() {
  Menu.Count = 0;
  for (const auto& e : EditorEntries) AddCoded(e);
}

// The HELP entry returns nothing (code 0): it shows help itself.
void BuildFieldsMenu() {
  Menu.Count = 0;
  const KeySet e = OfferedKeySet();
  // HELP must stay entry 1, because RunCodedCommand recognises it by title 4 and entry 1. Its
  // keyword is replaced below by the current field's, so F1 on this line asks for the same topic
  // as choosing it.
  AddCoded({"HELP                  (F1)", "", 0});
  Menu.Keywords[1] = Menu.FieldKeyword;
  AddCoded({"Clear right   (Cntl U, F4)", "ZEV-FIELD OPTIONS", key::ClearRight});
  if (e.test(key::Nutrition) || e.test(key::GetList) || e.test(key::RejectConversion))
    AddCoded({"Field Nutrition    (Alt N)", "ZEV-FIELD OPTIONS", key::FieldNutrition});
  // The next three depend on each other: Locate needs GetList as well, while Reject is offered
  // just where GetList is not.
  if (e.test(key::GetList)) AddCoded({"Get Ing/Rcp/Meal/C (^G,F7)", "GET", key::GetList});
  if (e.test(key::GetList) && e.test(key::Locate))
    AddCoded({"Locate specific ing(^L,F8)", "LOCATE", key::Locate});
  if (e.test(key::RejectConversion) && !e.test(key::GetList))
    AddCoded({"Reject conv value (Cntl R)", "TAV.TBL", key::RejectConversion});
}

// Planner entries 2..7 set these state letters.
const char PlannerLetters[] = {0, 0, '6', '7', '8', '9', '@', '$'};

void BuildPlannerMenu() {
  SetMenuEntry(1, "Pick Start Day             ", "START DAY");
  SetMenuEntry(2, "OutPut Current Plan         ", "SHOPPING LIST");
  SetMenuEntry(3, "Output Recipes in Plan      ", "SHOPPING LIST");
  SetMenuEntry(4, "Output Shopping List of Plan", "SHOPPING LIST");
  SetMenuEntry(5, "Output Plan, Recipes, + List", "SHOPPING LIST");
  SetMenuEntry(6, "Delete Ingredients from List", "SHOPPING LIST");
  SetMenuEntry(7, "Refigure List after deletion", "SHOPPING LIST");
  Menu.Count = 7;
}

// An entry of the pull-down itself whose function is missing: the text is
// shown by the next pass of the pull-down, which stays open.
void PullDownNotAvailable() {
  // The name comes from the labels still in Menu, so this has to run before a command builds
  // another menu there. Clearing Quit undoes the default set by RunMenuCommand.
  state::PendingMessage = NotAvailableText(Trim(Menu.Labels[Menu.Entry]));
  Menu.Quit = false;
}

// README.TAV, HISTORY.DOC, SHARWARE.DOC in the program directory.
void ShowDocument(const std::string& document) {
  if (OutputTextFileHook == nullptr) {
    PullDownNotAvailable();
    return;
  }
  std::string name = state::ProgramDirectoryFile(document);
  // PullDownMenu has hidden the cursor. It is shown while the document is up and hidden again
  // afterwards, so the menu gets back the state it had.
  const bool cursorShown = CursorShown;
  ShowCursor();
  platform::TextFile file;
  // The open just tests that the file can be read. It is closed again before the hook gets the
  // name, as the hook is given no open file.
  if (!platform::OpenText(file, name, platform::TextMode::Read)) {
    platform::TakeIoResult();
    ShowMessage(name + " not found", "", 10);
  } else {
    platform::CloseText(file);
    platform::TakeIoResult();
    OutputTextFileHook(name);
  }
  if (!cursorShown) HideCursor();
}

void RunTavCommand() {
  switch (Menu.Entry) {
    case 1:
      if (CustomSettingsHook == nullptr)
        PullDownNotAvailable();
      else
        CustomSettingsHook();
      break;
    case 2: ShowDocument("README.TAV"); break;
    case 3: ShowDocument("HISTORY.DOC"); break;
    case 4: ShowDocument("SHARWARE.DOC"); break;
    case 5:
      // Printing leaves the pull-down open, unlike the document entries, which close it when they
      // have run.
      Menu.Quit = false;
      if (PrintManualHook == nullptr)
        PullDownNotAvailable();
      else
        PrintManualHook();
      break;
    case 6:
      if (ShowHelpHook == nullptr)
        PullDownNotAvailable();
      else
        ShowHelpHook("TUTORIAL");
      break;
    case 7:
      // A changed directory sets a state letter, which makes PullDownMenu return the unwind code.
      // Otherwise the pull-down stays up for another choice, unless an unwind is already under
      // way.
      if (ChangeDirectory(DirectoryUse::Change))
        state::StateLetter = 'D';
      else
        Menu.Quit = state::Unwinding();
      break;
    case 8:
      if (!ChooseTextFile("")) Menu.Quit = state::Unwinding();
      break;
    case 9: ReminderMenu(); break;
    // The same letter as the Alt-X hot key sets in GetKey, so both ways out take the same path.
    case 10: state::StateLetter = 'X'; break;
  }
}

void RunFilesCommand() {
  if (Menu.Entry >= 1 && Menu.Entry <= 4) {
    FileMenu(Menu.Entry);
  } else if (Menu.Entry == 5) {
    if (UpdateMenuHook == nullptr)
      PullDownNotAvailable();
    else
      UpdateMenuHook();
  }
}

// Records, Editor and Fields entries hand their key code to the screen below.
void RunCodedCommand() {
  // Title 3 comes through here too, hence the test of the title. Returning early leaves ResultKey
  // at MenuNothing, so the key reader goes on waiting as if no command had been chosen.
  if (Menu.Title == 4 && Menu.Entry == 1) {
    if (ShowHelpHook == nullptr)
      PullDownNotAvailable();
    else
      ShowHelpHook(Menu.FieldKeyword);
    return;
  }
  Menu.ResultKey = Menu.Codes[Menu.Entry];
}

// Entry 1 opens a menu of its own. The others just leave a letter, which PullDownMenu turns into
// the unwind code once it closes.
void RunPlannerCommand() {
  if (Menu.Entry == 1)
    StartDayMenu();
  else if (Menu.Entry >= 2 && Menu.Entry <= 7)
    state::StateLetter = PlannerLetters[Menu.Entry];
}

// Keeps the title within what the current screen offers.
void ClampTitle() {
  // The arrows and clicks on the bar may ask for a title that is not there, and the steps narrow
  // it in turn. Title 6 becomes 5 in the plan editor and 4 in another record editor; the viewer
  // cuts it to 3, and with neither editor nor viewer it ends at 2. The result must agree with
  // TitleExists, which decides what the bar shows.
  if (Menu.Title < 1) Menu.Title = 1;
  if (Menu.Title > 4) Menu.Title = state::InPlanEditor ? 5 : 4;
  if (Menu.Title > 2 && !(state::InRecordEditor || state::InViewer)) Menu.Title = 2;
  if (Menu.Title > 3 && state::InViewer) Menu.Title = 3;
}

// Line 25 as the hint leaves it (the text, ".", blanks to the end).
bool LineShowsHint() {
  std::string hint = std::string(MenuHint) + ".";
  // A cell is two bytes, the character first, so stepping by two compares the text and ignores the
  // colours.
  const std::uint8_t* cells = platform::VideoMemory() + platform::VideoOffset(25, 1);
  for (int c = 0; c < platform::ScreenColumns; ++c) {
    char want = c < static_cast<int>(hint.size()) ? hint[static_cast<std::size_t>(c)] : ' ';
    if (static_cast<char>(cells[c * 2]) != want) return false;
  }
  return true;
}

}  // namespace

// Does not touch Menu.Count; the builder sets it. Entries start at 1, and the slot after the last
// one belongs to the title.
void SetMenuEntry(int entry, const std::string& label, const std::string& keyword,
                  std::uint8_t code) {
  Menu.Labels[entry] = label;
  Menu.Keywords[entry] = keyword;
  Menu.Codes[entry] = code;
}

// Characters outside printable ASCII are dropped before trimming, so blanks that stood beside them
// at the ends go too. "Output text file      " gives "Output text file is not available yet".
std::string NotAvailableText(const std::string& what) {
  std::string name;
  for (char c : what)
    if (c >= 32 && c <= 126) name += c;
  return Trim(name) + " is not available yet";
}

// Bar title texts (strings of 7); the third reads "Editor" in the viewer.
std::string TitleText(int title) {
  switch (title) {
    case 1: return "TAV";
    case 2: return "Files";
    case 3: return state::InViewer ? "Editor" : "Records";
    case 4: return "Fields";
    default: return "Planner";
  }
}

// Titles 4 and 5 disappear while the viewer is open over a record editor, and title 3 then stands
// for the viewer's own menu.
bool TitleExists(int title) {
  switch (title) {
    case 1:
    case 2: return true;
    case 3: return state::InRecordEditor || state::InViewer;
    case 4: return state::InRecordEditor && !state::InViewer;
    case 5: return state::InRecordEditor && state::InPlanEditor && !state::InViewer;
    default: return false;
  }
}

void BuildMenu(int title) {
  switch (title) {
    case 1: BuildTavMenu(); break;
    case 2: BuildFilesMenu(); break;
    case 3:
      if (state::InViewer)
        BuildEditorMenu();
      else
        BuildRecordsMenu();
      break;
    case 4: BuildFieldsMenu(); break;
    default: BuildPlannerMenu(); break;
  }
  // MenuBox reads the title from the slot after the last entry to size the opening in its top
  // edge, so the builder must have set Count by now.
  Menu.Labels[Menu.Count + 1] = TitleText(title);
}

// Expects entries 1 to count and the title in slot count + 1, with at least one label not empty,
// since the clamp below needs l1 to be 1 or more. Returns the chosen entry, or one of the Menu
// codes when the user leaves in another way. The box takes l1 + 4 columns and count + 2 lines.
int MenuBox(int x, int y, int count, int defaultEntry, bool arrowsSwitchMenus) {
  HideMouse();
  // The box is as wide as its labels.  Callers pad them to one length; where
  // a label came out a character longer or shorter, all are padded to the
  // longest so that the right edge stays straight.
  std::size_t widest = 0;
  for (int i = 1; i <= count; ++i) widest = std::max(widest, Menu.Labels[i].size());
  for (int i = 1; i <= count; ++i) Menu.Labels[i].resize(widest, ' ');
  const int l1 = static_cast<int>(widest);
  // The top edge opens under the title text; a title wider than the box is
  // opened up to the box's right corner.
  const int t = std::clamp(static_cast<int>(Menu.Labels[count + 1].size()), 2, l1 + 1);
  const BoxCharacters& b = Box;

  SetColours(White, state::Settings.ScreenColour, Mono::Normal);
  // The opening is t columns wide, both inner corners included. For the Files menu l1 is 19 and t
  // is 5: three characters, 3 blanks, a corner, 15 of edge and the last corner make 23, which is
  // l1 + 4.
  std::string top;
  top += b.DoubleTopLeft;
  top += b.DoubleHorizontal;
  top += b.DoubleBottomRight;
  top += Repeat(t - 2, ' ');
  top += b.DoubleBottomLeft;
  top += Repeat(l1 - t + 1, b.DoubleHorizontal);
  top += b.DoubleTopRight;
  WriteAt(x, y, top);
  for (int i = 1; i <= count; ++i) {
    std::string line;
    line += b.DoubleVertical;
    line += ' ';
    line += Menu.Labels[i];
    line += ' ';
    line += b.DoubleVertical;
    WriteAt(x, y + i, line);
  }
  std::string bottom;
  bottom += b.DoubleBottomLeft;
  bottom += Repeat(l1 + 2, b.DoubleHorizontal);
  bottom += b.DoubleBottomRight;
  WriteAt(x, y + count + 1, bottom);

  // The colour menu: a swatch of each file's colour over the end of its label.
  if (ShowsCharacter(Menu.Labels[1], '\xDB')) {
    // Labels start at x + 2, so the swatch at x + 18 covers label positions 16 to 19. Those four
    // are cut from the label: one of 20 characters then ends before the swatch, and redrawing the
    // entry leaves the colour standing. The last entry gets no swatch.
    for (int i = 1; i < count; ++i) {
      SetColours(White, FileColour(i), Mono::Kept);
      WriteAt(x + 18, y + i, "    ");
      if (Menu.Labels[i].size() > 16) Menu.Labels[i].erase(16, 4);
    }
  }

  int s = defaultEntry >= 1 && defaultEntry <= count ? defaultEntry : 1;
  int previous = s;
  for (;;) {
    HideMouse();
    // The old entry is drawn plain before the new one is highlighted. In the other order the
    // highlight would be lost whenever both are the same, as on the first pass.
    DrawEntry(x, y, previous, false);
    DrawEntry(x, y, s, true);
    previous = s;
    // An entry without a keyword uses its own label as the help topic. This is worked out again on
    // each pass so that F1 follows the highlight.
    const std::string keyword = Menu.Keywords[s].empty() ? Trim(Menu.Labels[s]) : Menu.Keywords[s];
    ShowMouse();
    std::uint8_t k = WaitKey(keyword);
    HideMouse();

    if (k == key::Click) {
      if (MouseRow == 1) {
        // Titles stand 9 columns apart from column 3: column 12 gives 2. Columns 1 and 2 give 1,
        // because the division truncates toward zero. Clicks further right can give a number with
        // no title, which ClampTitle corrects on the next pass.
        Menu.RequestedTitle = (MouseColumn - 3) / 9 + 1;
        return MenuBarClicked;
      }
      // The side edges count as part of the entry, the top and bottom lines do not. With y at 2, a
      // click on row 5 chooses entry 3. A click elsewhere below the bar counts as Esc.
      if (MouseRow > y && MouseRow <= y + count && MouseColumn >= x && MouseColumn <= x + l1 + 3) {
        s = MouseRow - y;
        DrawEntry(x, y, previous, false);
        DrawEntry(x, y, s, true);
        return s;
      }
      return MenuEscape;
    }
    // Zero announces a special key, whose code GetKey has left in LastScanCode. The highlight
    // stops at both ends, and Left and Right are ignored without a beep where they do not switch
    // menus.
    if (k == 0) {
      switch (LastScanCode) {
        case platform::scan::Up:
          if (s > 1) --s;
          continue;
        case platform::scan::Down:
          if (s < count) ++s;
          continue;
        case platform::scan::Left:
          if (arrowsSwitchMenus) return MenuLeft;
          continue;
        case platform::scan::Right:
          if (arrowsSwitchMenus) return MenuRight;
          continue;
        default:
          ErrorBeep();
          continue;
      }
    }
    if (k == key::Enter || k == key::Tab) return s;
    if (k == key::Escape) return MenuEscape;
    if (k == state::UnwindCode) return MenuUnwind;
    ErrorBeep();
  }
}

// Returns MenuNothing when the caller should carry on, a key code for the screen below, or the
// unwind code when a state letter was set.
std::uint8_t PullDownMenu(const std::string& fieldKeyword) {
  Menu.FieldKeyword = fieldKeyword;
  const bool cursorShown = CursorShown;
  HideCursor();
  // Stays set until the end. GetKey then hands back F10 and clicks on the bar as input instead of
  // opening a second pull-down inside this one.
  MenuOpen = true;
  // ' ' while the menu is open means that no command has set a letter yet.
  const char letterBefore = state::StateLetter;
  state::StateLetter = ' ';
  Menu.ResultKey = MenuNothing;
  Menu.PullDownShown = true;
  if (MenuOpenedByMouse) Menu.Title = (MouseColumn - 3) / 9 + 1;
  Menu.Quit = false;
  SavedScreen saved;
  SaveScreen(saved);
  std::uint8_t messageLine[160];
  std::memcpy(messageLine, platform::VideoMemory() + platform::VideoOffset(25, 1), 160);

  do {
    if (!state::PendingMessage.empty())
      ShowMessage(state::PendingMessage.str(), "", 0);
    else
      ShowHint(MenuHint, 0);  // a command's message stays up with the menu
    // Cleared once shown, so that a command's message lasts for one pass and the hint returns on
    // the next.
    state::PendingMessage.clear();
    Menu.RequestedTitle = 0;

    ClampTitle();
    HideMouse();
    // The bar is black on grey in black and white: the selected title is
    // its inverse there.
    SetColours(Black, Cyan, Mono::Normal);
    WriteAt(3 + 9 * (Menu.Title - 1), 1, TitleText(Menu.Title));

    if (Menu.PullDownShown) {
      BuildMenu(Menu.Title);
      // Entry may stem from a longer menu, or hold the code MenuBox returned when it was left.
      // Entry 8 of the TAV menu, for instance, does not exist among the 5 of Files, so the
      // highlight starts at 1.
      if (Menu.Entry < 1 || Menu.Entry > Menu.Count) Menu.Entry = 1;
      // The box starts two columns left of the title text, which puts the opening in its top edge
      // exactly under the text.
      int r = MenuBox(9 * (Menu.Title - 1) + 1, 2, Menu.Count, Menu.Entry, true);
      // Stored before the command runs, because the Run...Command functions read the choice from
      // Menu.Entry.
      Menu.Entry = r;
      if (r == MenuLeft) {
        if (Menu.Title == 5 && !state::InRecordEditor)
          Menu.Title = 2;
        else if (Menu.Title > 1)
          --Menu.Title;
      } else if (r == MenuRight) {
        // May step past the last title; ClampTitle brings it back at the start of the next pass.
        ++Menu.Title;
      } else if (r == MenuBarClicked) {
        // stays open on the title clicked
      } else if (r <= 0) {
        Menu.Quit = true;
      } else {
        RunMenuCommand();
      }
      if (Menu.RequestedTitle != 0) Menu.Title = Menu.RequestedTitle;
    } else {
      std::uint8_t k = WaitKey("Pull Down Menu");
      if (k == key::Enter || (k == 0 && LastScanCode == platform::scan::Down)) {
        Menu.PullDownShown = true;
      } else if (k == 0 && LastScanCode == platform::scan::Left) {
        if (Menu.Title > 1) --Menu.Title;
      } else if (k == 0 && LastScanCode == platform::scan::Right) {
        // TitleExists is false for 6, so this stops at the last title without relying on
        // ClampTitle.
        if (TitleExists(Menu.Title + 1)) ++Menu.Title;
      } else if (k == key::Escape || k == state::UnwindCode) {
        Menu.Quit = true;
      }
    }
    // Done on each pass, the last included: it removes the box and the highlighted title before
    // another is drawn, and gives the screen below its picture back.
    RestoreScreen(saved);
  } while (!Menu.Quit);

  // A letter set by a command, or by a hot key pressed in the menu, takes precedence over a key
  // code. LastExitKey is set as well, as PollKey does when it meets the unwind code.
  if (state::StateLetter != ' ') {
    Menu.ResultKey = state::UnwindCode;
    state::LastExitKey = state::UnwindCode;
  } else {
    // Nothing was started: the screen below goes on with the job it was
    // doing (a question of the file set still leads to its editor).
    state::StateLetter = letterBefore;
  }
  // Leave the message line as it was unless a command wrote to it.
  if (LineShowsHint())
    std::memcpy(platform::VideoMemory() + platform::VideoOffset(25, 1), messageLine, 160);
  MenuOpen = false;
  if (cursorShown) ShowCursor();
  return Menu.ResultKey;
}

void RunMenuCommand() {
  // Closing is the default and must be set before the command runs, since a command that wants the
  // pull-down to stay open clears Quit itself.
  Menu.Quit = true;
  switch (Menu.Title) {
    case 1: RunTavCommand(); break;
    case 2: RunFilesCommand(); break;
    case 3:
    case 4: RunCodedCommand(); break;
    case 5: RunPlannerCommand(); break;
  }
}


}  // namespace ui
