// The menu bar on line 1, its pull-down menus and the whole command tree.
//
// PullDownMenu runs from any screen that waits for a key (F10 or a click on
// line 1, through ui::PullDownMenuHook).  An entry either runs a command at
// once, changes state::StateLetter so that the main loop runs a job (the menu
// then returns the unwind code), or returns an internal key code that the
// screen underneath handles as if the user had typed it.  The Records and
// Fields menus offer the commands among the exit keys of the screen below
// (ui::OfferedKeys).
#pragma once

#include <cstdint>
#include <string>

#include "ui/field.h"
#include "ui/keys.h"

namespace ui {

constexpr int MaxMenuEntries = 18;

// MenuBox results besides the entry number 1..count.
constexpr int MenuEscape = 0;        // Esc, or a click outside the box
constexpr int MenuUnwind = -1;       // the unwind code was read
constexpr int MenuLeft = -100;       // Left arrow (arrowsSwitchMenus only)
constexpr int MenuRight = 100;       // Right arrow (arrowsSwitchMenus only)
constexpr int MenuBarClicked = 99;   // a click on line 1 (Menu.RequestedTitle set)

// The run-time state of the menus, in one place; ResetMenuState gives the
// state of a fresh start.
struct MenuState {
  // The menu being shown: labels 1..Count, and the title text after the
  // last entry (Labels[Count + 1]) that shapes the box's top edge.  Index 0
  // is unused so that entry numbers index directly.
  std::string Labels[MaxMenuEntries + 2];
  std::string Keywords[MaxMenuEntries + 2];
  // Key code each entry of the Records, Editor and Fields menus returns.
  std::uint8_t Codes[MaxMenuEntries + 2] = {};
  int Count = 0;
  int Title = 1;         // 1 TAV, 2 Files, 3 Records/Editor, 4 Fields, 5 Planner
  int Entry = 1;         // entry last chosen, shared by the bar menus
  std::uint8_t ResultKey = MenuNothing;
  bool Quit = false;     // the pull-down must close
  bool PullDownShown = false;
  int RequestedTitle = 0;  // bar title clicked while a box was open (0 none)
  std::string FieldKeyword;
  // Jobs run later against a chosen file: set here, consumed by the record loop.
  bool PendingMerge = false;
  bool PendingImport = false;
  // The exit keys of the screen below (see OfferedKeys); null: none.
  const KeySet* Offered = nullptr;
};
extern MenuState Menu;
void ResetMenuState();

// For as long as it lives, the Records and Fields menus offer the commands
// among keys: the field being edited (EditField), or a record editor between
// its fields (the record loop, the line editors).  The keys offered before
// come back at its end.
class OfferedKeys {
 public:
  explicit OfferedKeys(const KeySet& keys) : outer_(Menu.Offered) { Menu.Offered = &keys; }
  ~OfferedKeys() { Menu.Offered = outer_; }
  OfferedKeys(const OfferedKeys&) = delete;
  OfferedKeys& operator=(const OfferedKeys&) = delete;

 private:
  const KeySet* outer_;
};

extern const char* const MenuHint;

// Entries whose targets live in other modules, wired by the shell at
// start-up; while a hook is unset the entry says that the function is not
// available yet and the menu stays open.
//
// Sends an existing text file (it opens) to the output destination under the
// source name "TF-" + fileName: the documents README.TAV, HISTORY.DOC and
// SHARWARE.DOC and "Output text file".  The Tutorial entry and the Fields
// menu's HELP entry use ui::ShowHelpHook.
using TextFileOutputHook = void (*)(const std::string& fileName);
extern TextFileOutputHook OutputTextFileHook;
// Prints the manual (keeps the pull-down open).
using PrintManualHookType = void (*)();
extern PrintManualHookType PrintManualHook;
// The listing menu and the query menu of food file n (1 ingredients, 2
// recipes, 3 meals, 4 plans).  They return true when the menus may close.
using FileJobMenuHook = bool (*)(int fileNumber);
extern FileJobMenuHook ListingMenuHook;
extern FileJobMenuHook QueryMenuHook;
// The update menu of "Update Information " (may clear Menu.Quit itself).
using UpdateMenuHookType = void (*)();
extern UpdateMenuHookType UpdateMenuHook;
// The Custom Settings dialogs (the TAV menu's first entry), which belong to
// the shell.
using CustomSettingsHookType = void (*)();
extern CustomSettingsHookType CustomSettingsHook;
// Whether some module runs the (upper-cased) state letter; the Reminders
// menu offers only the jobs whose letters are run.  Set by the shell; null =
// none is.
using LetterHandledHookType = bool (*)(char upperLetter);
extern LetterHandledHookType LetterHandledHook;
// Set by the modules that consume the pending merge and import flags.
extern bool MergeAvailable;
extern bool ImportAvailable;

int MenuBox(int x, int y, int count, int defaultEntry, bool arrowsSwitchMenus);
std::uint8_t PullDownMenu(const std::string& fieldKeyword);
void RunMenuCommand();

// Builds the entries of a bar title into the menu globals.
void BuildMenu(int title);
// Whether bar title n can be reached from the current screen.
bool TitleExists(int title);
// The text of bar title n as the current screen shows it.
std::string TitleText(int title);

void FileMenu(int fileNumber);
void ReminderMenu();
void StartDayMenu();
// Asks for a drive/directory and tries it: the directory to change to (kept
// in state::DirectoryDisplay, changed to by the main loop) or the target
// directory of a merge (kept in the settings' LastDirectory).  True when one
// was accepted; `ended`, when given, gets the key that ended the last
// question (key::Quit after Esc).
enum class DirectoryUse { Change, MergeTarget };
bool ChangeDirectory(DirectoryUse use, std::uint8_t* ended = nullptr);
bool ChooseTextFile(const std::string& defaultName);

// A sub-menu box at (column, line) with the given title text, opened on the
// remembered entry; Esc or a click on the bar (0, 99) leaves the pull-down
// open; the unwind code (-1) closes everything.  Returns what MenuBox
// returned: a choice (1 to count) is the caller's to remember.
int SubMenuBox(int column, int line, const std::string& titleText, int count, int rememberedEntry);
// Column and line of a sub-menu of the current bar entry.
int SubMenuColumn();
int SubMenuLine();

// Puts a label into the menu globals (helper of the menu builders).
void SetMenuEntry(int entry, const std::string& label, const std::string& keyword,
                  std::uint8_t code = 0);
// Text shown while an entry's function is missing; "NAME is not available yet".
std::string NotAvailableText(const std::string& what);

}  // namespace ui
