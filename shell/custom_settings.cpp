// Custom Settings and its three sub-menus.  Each menu shows the settings'
// current values in its labels and is built again after every choice.
#include "shell/custom_settings.h"

#include <string>

#include "measures/conversion_table.h"
#include "platform/files.h"
#include "platform/screen.h"
#include "shell/file_watch.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "ui/errors.h"
#include "ui/field.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace shell {

namespace {

// Each width fits its menu's longest label: the 49 characters of the comment character's caption
// plus its one value make 50 here.
constexpr int CustomLabelWidth = 50;
// The decimals caption takes 40 characters and its single digit the 41st.
constexpr int NutritionLabelWidth = 41;
// "Printer Port selected as LPT" takes 28 characters and the port digit the 29th.
constexpr int PrinterLabelWidth = 29;

// Where the Custom Settings box is, and so where its sub-menus go.
int BoxColumn = 1;
// CustomSettings sets both before it shows its box. The edit functions and sub-menus only read
// them, so they rely on being called from there.
int BoxLine = 4;

// Pads with blanks, but also cuts: a value too long for its label loses its end on the screen,
// while the setting itself is untouched.
std::string Fit(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

std::string YesNo(bool yes) { return yes ? "YES" : "NO"; }

// The user name as typed: the stored form ends with ", ".
std::string NameAsTyped(std::string name) {
  // Takes off one trailing ", " only, so "Cook, " gives "Cook"; a name without it, or an empty
  // one, comes back unchanged.
  if (name.size() >= 2 && name.compare(name.size() - 2, 2, ", ") == 0) name.resize(name.size() - 2);
  return name;
}

// Line of the box's entry and the column of the value behind its caption.
int EntryLine(int boxLine, int entry) { return boxLine + entry; }
// A label's text begins two columns right of the box column. With the box at column 10 and the 11
// characters of "User Name: ", the value begins at column 23.
int ValueColumn(int boxColumn, std::size_t captionLength) {
  return boxColumn + 2 + static_cast<int>(captionLength);
}
// The last column of the label text, up to which an edit may blank the line: box column 10 and
// width 50 give 61.
int RightColumn(int boxColumn, int labelWidth) { return boxColumn + 2 + labelWidth - 1; }

// NutritionAsk is tested first, so NutritionYes counts only while asking is off.
const char* DisplayNutritionState() {
  if (state::Settings.NutritionAsk == 1) return "ASK";
  return state::Settings.NutritionYes == 1 ? "YES" : "NO";
}

// Writes into the one ui::Menu that the sub-menus fill as well, so these labels have to be built
// again after a sub-menu returns.
void BuildCustomLabels() {
  const int w = CustomLabelWidth;
  ui::SetMenuEntry(1, Fit("User Name: " + state::Settings.UserName.str(), w), "USER NAME");
  ui::SetMenuEntry(2, Fit("TAV Path: " + state::Settings.ProgramPath.str(), w), "TAV PATH");
  ui::SetMenuEntry(3, Fit("Ingred Path: " + state::Settings.IngredientPath.str(), w), "INGREDIENT PATH");
  ui::SetMenuEntry(4, Fit("User Editor: " + state::Settings.UserEditor.str(), w), "USER EDITOR");
  ui::SetMenuEntry(5,
                   Fit(std::string("Delete string on first character input ") +
                           YesNo(state::Settings.DeleteOnFirstChar != 0),
                       w),
                   "DELETE ON FIRST CHAR");
  // Cut to 49 so that the character added behind it lands in column 50 and keeps the full label
  // width. It marks the three entries that open a sub-menu.
  ui::SetMenuEntry(6, Fit("Nutrition Options", 49) + '\x19', "NUTRITION QUESTION");
  ui::SetMenuEntry(7, Fit("Printer Setup", 49) + '\x19', "INSTALL PRINTER");
  ui::SetMenuEntry(8, Fit("File Colors", 49) + '\x19', "FILE COLORS");
  ui::SetMenuEntry(9,
                   Fit("File Name Comment Character, ignore chars after->" +
                           state::Settings.CommentChar.str(),
                       w),
                   "COMMENT CHARACTER");
  ui::Menu.Count = 9;
}

// Edits the name without its ", " and puts that back when storing: "Cook" is kept as "Cook, ". An
// emptied name is stored empty, without a separator standing alone.
void EditUserName(int line) {
  const std::string old = NameAsTyped(state::Settings.UserName.str());
  std::string text = old;
  EditSettingText(text, ValueColumn(BoxColumn, 11), line, 8, RightColumn(BoxColumn, CustomLabelWidth),
                  "USER NAME");
  if (text == old) return;
  state::Settings.UserName = text.empty() ? std::string() : text + ", ";
}

// The new path is stored only once TAV.EXE has been opened in it; on failure a message is shown
// and the old path stays.
void EditProgramPath(int line) {
  const std::string old = state::Settings.ProgramPath.str();
  std::string text = old;
  EditSettingText(text, ValueColumn(BoxColumn, 10), line, 29, RightColumn(BoxColumn, CustomLabelWidth),
                  "TAV PATH", ui::NameChars());
  if (text == old) return;
  // The separator comes first, as the program name is simply appended to the path.
  const std::string path = platform::WithSeparator(text);
  const std::string program = path + "TAV" + ".EXE";
  platform::FileHandle file;
  if (!platform::OpenFile(file, program, platform::OpenMode::Read)) {
    platform::TakeIoResult();
    ui::ShowMessage("Cannot find " + program + ". Copy first", "", 10);
    return;
  }
  platform::CloseFile(file);
  platform::TakeIoResult();
  state::Settings.ProgramPath = path;
  ui::ShowMessage("New path will be saved to " + program, "", 5);
}

// Tests the directory by changing into it and back, then has it marked as in use, and stores the
// path only when both worked. The old directory's marker is not removed here: KeepWatch drops it
// later, when the settings no longer name that directory.
void EditIngredientPath(int line) {
  const std::string old = state::Settings.IngredientPath.str();
  std::string text = old;
  EditSettingText(text, ValueColumn(BoxColumn, 13), line, 29, RightColumn(BoxColumn, CustomLabelWidth),
                  "INGREDIENT PATH", ui::NameChars());
  if (text == old) return;
  // An empty path is the current directory, which is always there.
  if (!text.empty()) {
    // Kept before the test, since a successful ChangeDir moves the whole program.
    const std::string here = platform::CurrentDir();
    if (!platform::ChangeDir(text)) {
      ui::CheckIO(ui::IoReport::NoWait);
      ui::ShowMessage("Cannot find directory, path not installed", "", 10);
      return;
    }
    // Going back must come before the watch: a relative path such as SUB would otherwise be looked
    // up from inside SUB, and the watch takes "" as the current directory.
    platform::ChangeDir(here);
    platform::TakeIoResult();
    // Two copies of TAV must not write one ingredient database.
    if (!WatchIngredientDirectory(text)) return;
  }
  state::Settings.IngredientPath = platform::WithSeparator(text);
  // The record picker's cached ingredient and recipe lists came from the old path.
  if (state::MarkCachedListsStale != nullptr) state::MarkCachedListsStale();
}

// Asks again while the text lacks the form of a program name, with the rejected text still in the
// field for correction. The setting changes only when the field is emptied or the named file could
// be opened.
void EditUserEditor(int line) {
  std::string text = state::Settings.UserEditor.str();
  // Set where a message should outlive this function; on the other ways out the message line is
  // cleared at the end.
  bool messageLeft = false;
  for (;;) {
    if (EditSettingText(text, ValueColumn(BoxColumn, 13), line, 30, RightColumn(BoxColumn, CustomLabelWidth),
                        "USER EDITOR", ui::NameChars()) == ui::key::Quit)
      break;
    if (text.empty()) {
      state::Settings.UserEditor = "";
      break;
    }
    // An unchanged name is accepted without looking for the file again.
    if (text == state::Settings.UserEditor.str()) break;
    if (!NamesEditorProgram(text)) {
      ui::ShowMessage("Editor must have an extenion of .EXE or .COM", "", 10);
      // Without this way out the loop would go on asking while the program is unwinding.
      if (state::Unwinding()) {
        messageLeft = true;
        break;
      }
      continue;
    }
    platform::FileHandle file;
    if (!platform::OpenFile(file, text, platform::OpenMode::Read)) {
      platform::TakeIoResult();
      ui::ShowMessage("Editor not found, specify full path and extension", "", 10);
      messageLeft = true;
      break;
    }
    platform::CloseFile(file);
    platform::TakeIoResult();
    state::Settings.UserEditor = text;
    break;
  }
  if (!messageLeft) ui::ShowMessage("", "", 0);
}

void EditCommentChar(int line) {
  const std::string old = state::Settings.CommentChar.str();
  std::string text = old;
  // The value sits in the label's last column, so this column is also the right edge and
  // EditSettingText has nothing to blank behind the field.
  const int column = ValueColumn(BoxColumn, 49);
  EditSettingText(text, column, line, 1, column, "COMMENT CHARACTER");
  if (text == old) return;
  // An emptied field is stored as one blank, not as an empty string.
  state::Settings.CommentChar = text.empty() ? std::string(" ") : text;
}

// Where a sub-menu of Custom Settings goes: under the entry that opened it.
int SubBoxLine() { return BoxLine + state::Settings.CustomSettingsEntry + 1; }

}  // namespace

// Looks for the extension anywhere in the text and leaves the disk alone in that case;
// EditUserEditor finds out by opening whether the file exists.
bool NamesEditorProgram(const std::string& path) {
  const std::string upper = ui::UpperCase(path);
  if (upper.find(".EXE") != std::string::npos || upper.find(".COM") != std::string::npos)
    return true;
  // A program without an extension: an executable file whose name has no '.'.
  std::size_t base = 0;
  // Leaves base just behind the last separator, so that a dot in a directory name does not count:
  // in /opt/tools.d/vi only "vi" is searched.
  for (std::size_t i = 0; i < path.size(); ++i)
    if (platform::IsSeparator(path[i])) base = i + 1;
  if (path.find('.', base) != std::string::npos) return false;
  // 0111 covers the execute bits of owner, group and others; one of them is enough.
  return platform::FileExists(path) && (platform::FileMode(path) & 0111) != 0;
}

// Draws the field over the label's value and hands it to ui::EditField. Nothing is stored here:
// callers compare the returned text with the setting and check it themselves.
std::uint8_t EditSettingText(std::string& text, int column, int line, int maxLength, int rightColumn,
                             const std::string& helpKeyword, const ui::FieldChars& chars) {
  ui::ShowCursor();
  if (static_cast<int>(text.size()) > maxLength) text.resize(static_cast<std::size_t>(maxLength));
  const std::string old = text;
  ui::HideMouse();
  ui::SetColours(ui::White, state::Settings.ScreenColour, ui::Mono::Normal);
  // Blanks what the label shows behind the field. With column 23, length 8 and right edge 61 it
  // writes 31 blanks, from column 31 to 61. A field that reaches the edge leaves nothing to blank,
  // and the count would not be positive.
  if (rightColumn >= column + maxLength) {
    platform::GotoXY(column + maxLength, line);
    platform::WriteText(std::string(static_cast<std::size_t>(rightColumn - column - maxLength + 1), ' '));
  }
  ui::SetColours(ui::Black, ui::Cyan, ui::Mono::Reverse);
  platform::GotoXY(column, line);
  // Padded to the full length, so the field shows its whole width even for a short or empty value.
  platform::WriteText(Fit(text, static_cast<std::size_t>(maxLength)));
  ui::ShowMouse();
  const std::uint8_t ended =
      ui::EditField(text, column, line, maxLength, chars, helpKeyword,
                    ui::MakeKeySet({ui::key::PreviousField, ui::key::NextField, ui::key::Quit, state::UnwindCode}))
          .Key;
  // Only Quit undoes the typing; after the other end keys, the unwind code included, the edited
  // text stands.
  if (ended == ui::key::Quit) text = old;
  ui::HideCursor();
  return ended;
}

// Runs the menu until the box returns something outside 1 to 9 or a sub-menu ends with another
// title requested. Both ways leave the loop by break, so the saved screen is put back.
void CustomSettings() {
  ui::SavedScreen saved;
  ui::SaveScreen(saved);
  BoxColumn = ui::SubMenuColumn();
  BoxLine = ui::SubMenuLine();
  for (;;) {
    // Wipes the edit field or sub-menu box of the previous choice before the menu is drawn again.
    ui::RestoreScreen(saved);
    BuildCustomLabels();
    const int r = ui::SubMenuBox(BoxColumn, BoxLine, "Custom Settings      ", 9,
                                 state::Settings.CustomSettingsEntry);
    if (r < 1 || r > 9) break;
    state::Settings.CustomSettingsEntry = static_cast<std::int16_t>(r);
    const int line = EntryLine(BoxLine, r);
    switch (r) {
      case 1: EditUserName(line); break;
      case 2: EditProgramPath(line); break;
      case 3: EditIngredientPath(line); break;
      case 4: EditUserEditor(line); break;
      case 5: state::Settings.DeleteOnFirstChar = state::Settings.DeleteOnFirstChar ? 0 : 1; break;
      case 6: NutritionOptions(); break;
      case 7: PrinterSetup(); break;
      case 8: FileColours(); break;
      case 9: EditCommentChar(line); break;
    }
    // A click on the bar inside a sub-menu goes back to the pull-down too.
    if (r >= 6 && r <= 8 && ui::Menu.RequestedTitle != 0) {
      ui::Menu.Quit = false;
      break;
    }
  }
  ui::RestoreScreen(saved);
}

void NutritionOptions() {
  const int line = SubBoxLine();
  const int w = NutritionLabelWidth;
  for (;;) {
    // This local shares its name with the namespace. The state:: below still works, because a name
    // before :: is looked up among namespaces and types, not variables.
    const std::string state = DisplayNutritionState();
    // While nutrition is off, the three lines under it read NO whatever their own flags hold. The
    // flags are kept, so their YES returns when the first entry goes back to ASK or YES.
    const bool shown = state != "NO";
    ui::SetMenuEntry(1, Fit("Display    Nutrition: " + state, w), "NUTRITION QUESTION");
    ui::SetMenuEntry(2, Fit("   Display  Vitamins: " + YesNo(shown && state::Settings.ShowVitamins == 1), w),
                     "NUTRITION QUESTION");
    ui::SetMenuEntry(3, Fit("   Display  Minerals: " + YesNo(shown && state::Settings.ShowMinerals == 1), w),
                     "NUTRITION QUESTION");
    ui::SetMenuEntry(4, Fit("   Display Exchanges: " + YesNo(shown && state::Settings.ShowExchanges == 1), w),
                     "NUTRITION QUESTION");
    ui::SetMenuEntry(5, Fit("Auto Fill  Exchanges: " + YesNo(state::Settings.AutoFillExchanges == 1), w),
                     "EXCHANGES");
    ui::SetMenuEntry(6, Fit("RDA  percentage set to: " + state::AllowanceSetName.str(), w), "PERCENT RDA");
    ui::SetMenuEntry(7, Fit("User Nutrition Field 1: " + state::Settings.UserNutrientName1.str(), w),
                     "USER DEFINED FIELDS");
    ui::SetMenuEntry(8, Fit("User Nutrition Field 2: " + state::Settings.UserNutrientName2.str(), w),
                     "USER DEFINED FIELDS");
    ui::SetMenuEntry(9,
                     Fit("Decimals displayed on nutrition output: " +
                             std::to_string(state::Settings.NutritionDecimals),
                         w),
                     "SIGNIFICANT DIGITS");
    ui::Menu.Count = 9;
    const int r = ui::SubMenuBox(BoxColumn, line, "Nutrition Options", 9, state::Settings.SettingsSubMenuEntry);
    if (r < 1 || r > 9) return;
    // One field remembers the entry for all three sub-menus.
    state::Settings.SettingsSubMenuEntry = static_cast<std::int16_t>(r);
    switch (r) {
      case 1:
        // Steps through ASK, YES, NO and back to ASK, held in two flags: 1/0, 0/1, 0/0.
        if (state::Settings.NutritionAsk == 1) {
          state::Settings.NutritionAsk = 0;
          state::Settings.NutritionYes = 1;
        } else if (state::Settings.NutritionYes == 1) {
          state::Settings.NutritionYes = 0;
        } else {
          state::Settings.NutritionAsk = 1;
        }
        // Only a fixed YES or NO sets the working switch; under ASK it keeps the value it had.
        if (state::Settings.NutritionAsk == 0) state::DisplayNutrition = state::Settings.NutritionYes == 1;
        break;
      case 2: state::Settings.ShowVitamins = state::Settings.ShowVitamins == 1 ? 0 : 1; break;
      case 3: state::Settings.ShowMinerals = state::Settings.ShowMinerals == 1 ? 0 : 1; break;
      case 4: state::Settings.ShowExchanges = state::Settings.ShowExchanges == 1 ? 0 : 1; break;
      case 5: state::Settings.AutoFillExchanges = state::Settings.AutoFillExchanges == 1 ? 0 : 1; break;
      case 6:
        // Goes 1, 2, 3, 4 and back to 1; a stored value outside that range also becomes 1.
        state::Settings.RdaSet = state::Settings.RdaSet >= 1 && state::Settings.RdaSet < 4
                              ? static_cast<std::int16_t>(state::Settings.RdaSet + 1)
                              : std::int16_t{1};
        // Has to follow the change of set, as the label of entry 6 shows this name on the next
        // pass.
        state::SetAllowanceName();
        measures::LoadConversionTable();
        break;
      case 7:
      case 8: {
        // Both captions are 24 characters long, so the two fields share the edit and differ only
        // in the setting and the line.
        auto& name = r == 7 ? state::Settings.UserNutrientName1 : state::Settings.UserNutrientName2;
        std::string text = name.str();
        EditSettingText(text, ValueColumn(BoxColumn, 24), EntryLine(line, r), 10,
                        RightColumn(BoxColumn, w), "USER DEFINED FIELDS");
        if (text != name.str()) name = text;
        break;
      }
      case 9:
        // Goes 0, 1, 2 and back to 0; values out of range also become 0.
        state::Settings.NutritionDecimals = state::Settings.NutritionDecimals >= 0 && state::Settings.NutritionDecimals < 2
                                         ? static_cast<std::int16_t>(state::Settings.NutritionDecimals + 1)
                                         : std::int16_t{0};
        break;
    }
  }
}

// Leaves its loop by break, not by return as the other two sub-menus do, because the box
// characters must be switched back at the end.
void PrinterSetup() {
  const int line = SubBoxLine();
  const int w = PrinterLabelWidth;
  for (;;) {
    // PrinterPort is a character such as '1', not a number, so it can be appended as it is.
    ui::SetMenuEntry(1, Fit(std::string("Printer Port selected as LPT") + state::Settings.PrinterPort, w),
                     "INSTALL PRINTER");
    ui::SetMenuEntry(2,
                     Fit(std::string("IBM/non-IBM Printer: ") + (state::Settings.IbmPrinter ? "IBM" : "NON") +
                             "     ",
                         w),
                     "INSTALL PRINTER");
    ui::SetMenuEntry(3, Fit("Printer  Lines/Page: " + std::to_string(state::Settings.PrinterLinesPerPage), w),
                     "INSTALL PRINTER");
    ui::Menu.Count = 3;
    const int r = ui::SubMenuBox(BoxColumn, line, "Printer Setup", 3, state::Settings.SettingsSubMenuEntry);
    if (r < 1 || r > 3) break;
    state::Settings.SettingsSubMenuEntry = static_cast<std::int16_t>(r);
    switch (r) {
      case 1:
        // Goes '1', '2', '3' and back to '1', which also replaces any other character.
        state::Settings.PrinterPort = state::Settings.PrinterPort == '1' ? '2' : state::Settings.PrinterPort == '2' ? '3' : '1';
        break;
      case 2:
        state::Settings.IbmPrinter = state::Settings.IbmPrinter ? 0 : 1;
        // The box is drawn with the printer's characters while it is shown.
        ui::SelectBoxCharacters(false);
        break;
      case 3: {
        const std::string old = std::to_string(state::Settings.PrinterLinesPerPage);
        std::string text = old;
        EditSettingText(text, ValueColumn(BoxColumn, 21), EntryLine(line, r), 3, RightColumn(BoxColumn, w),
                        "INSTALL PRINTER");
        // Leaves the switch only; the menu is shown again.
        if (text == old) break;
        // Accepts digits only, and at least one. With the field's limit of 3 characters the value
        // is at most 999, so neither std::stoi nor the 16-bit setting can overflow. An empty field
        // or "6 " gets the message and the old value stays.
        bool whole = !text.empty();
        for (char c : text) whole = whole && c >= '0' && c <= '9';
        if (whole)
          state::Settings.PrinterLinesPerPage = static_cast<std::int16_t>(std::stoi(text));
        else
          ui::ShowMessage("cannot convert " + text + " to number", "", 10);
        break;
      }
    }
  }
  ui::SelectBoxCharacters(true);
}

// The colour after c (1 to 7, then 1 again).
std::int16_t NextColour(std::int16_t c) { return c >= 1 && c < 7 ? static_cast<std::int16_t>(c + 1) : std::int16_t{1}; }

// Each choice moves one file kind's colour a step on. The labels are fixed texts of 20 characters,
// so this menu needs no Fit.
void FileColours() {
  const int line = SubBoxLine();
  for (;;) {
    ui::SetMenuEntry(1, std::string("Ingredient File    ") + '\xDB', "FILE COLORS");
    ui::SetMenuEntry(2, "Recipe File         ", "FILE COLORS");
    ui::SetMenuEntry(3, "Meal File           ", "FILE COLORS");
    ui::SetMenuEntry(4, "Plan File           ", "FILE COLORS");
    ui::SetMenuEntry(5, "Reminder File       ", "FILE COLORS");
    ui::SetMenuEntry(6, "Reset colors to Orig", "FILE COLORS");
    ui::Menu.Count = 6;
    const int r = ui::SubMenuBox(BoxColumn, line, "File Colors", 6, state::Settings.SettingsSubMenuEntry);
    if (r < 1 || r > 6) return;
    state::Settings.SettingsSubMenuEntry = static_cast<std::int16_t>(r);
    // The block is packed: its colours are read and written by value.
    state::SettingsBlock& s = state::Settings;
    if (r == 1) {
      s.IngredientColour = NextColour(s.IngredientColour);
    } else if (r == 2) {
      s.RecipeColour = NextColour(s.RecipeColour);
    } else if (r == 3) {
      s.MealColour = NextColour(s.MealColour);
    } else if (r == 4) {
      s.PlanColour = NextColour(s.PlanColour);
    } else if (r == 5) {
      s.ReminderColour = NextColour(s.ReminderColour);
    } else {
      // A full set of defaults is made, but only its five file colours are copied; the other
      // settings keep the user's values.
      const state::SettingsBlock original = state::DefaultSettings();
      state::Settings.IngredientColour = original.IngredientColour;
      state::Settings.RecipeColour = original.RecipeColour;
      state::Settings.MealColour = original.MealColour;
      state::Settings.PlanColour = original.PlanColour;
      state::Settings.ReminderColour = original.ReminderColour;
    }
  }
}

}  // namespace shell
