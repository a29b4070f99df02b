// The sub-menus of the bar menus (a file's menu, reminders, start day) and
// the two questions they share: a directory to change to, a text file to show
// or import, both with a wildcard list to choose from.
#include <string>

#include "platform/files.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "ui/errors.h"
#include "ui/field.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace ui {

namespace {

const char FileLetters[] = {0, 'I', 'R', 'M', 'P'};

const char* const EditLabels[] = {"", "Edit Ingredient  (Alt I)", "Edit Recipe file (Alt R)",
                                  "Edit Meal file   (Alt M)", "Edit Plan file   (Alt P)"};

const char* const WeekdayNames[] = {"",          "Sunday   ", "Monday   ", "Tuesday  ",
                                    "Wednesday", "Thursday ", "Friday   ", "Saturday "};

// An entry of a sub-menu whose function is missing: said on the message
// line, and the sub-menu stays up.
void SubMenuNotAvailable(int entry) {
  ShowMessage(NotAvailableText(Trim(Menu.Labels[entry])), "", 10);
}


// The directory part of a search pattern ("" or up to its last separator),
// so that a name found by the search can be used from here.
std::string DirectoryPart(const std::string& pattern) {
  for (std::size_t i = pattern.size(); i > 0; --i)
    if (platform::IsSeparator(pattern[i - 1])) return pattern.substr(0, i);
  return "";
}

bool HasWildcard(const std::string& text) { return text.find('*') != std::string::npos; }

// Asks, for each entry matching the pattern that `offered` accepts, the
// question `ask` gives for it.  Returns 'Y' with the name chosen (with the
// pattern's directory in front), 'N' when the list ran out, key::Escape for Esc (or
// an unwind).
template <class Offered, class Ask>
char PickFromList(const std::string& pattern, int attributes, std::string& answer,
                  Offered offered, Ask ask) {
  const std::string where = DirectoryPart(pattern);
  platform::SearchRec rec;
  bool found = platform::FindFirst(pattern, attributes, rec);
  char choice = 'N';
  while (found) {
    if (offered(rec, where)) {
      choice = ask(rec.Name);
      if (choice == 'Y') {
        answer = where + rec.Name;
        break;
      }
      if (choice == key::Escape) break;
    }
    found = platform::FindNext(rec);
  }
  platform::TakeIoResult();
  return choice == 'Y' || choice == key::Escape ? choice : 'N';
}

// Offers each directory matching the pattern (as PickFromList).
char PickDirectory(const std::string& pattern, std::string& answer) {
  return PickFromList(
      pattern, platform::attr::Directory, answer,
      [](const platform::SearchRec& rec, const std::string&) {
        return (rec.Attributes & platform::attr::Directory) != 0 && rec.Name != ".";
      },
      [](const std::string& name) {
        return AskChoice("Change to " + name, Choices::YesNo, "Change Directory");
      });
}

bool HasSkippedExtension(const std::string& name) {
  const std::string upper = UpperCase(name);
  for (const char* ext : {".EXE", ".DAT", ".KEY"})
    if (upper.find(ext) != std::string::npos) return true;
  return false;
}

// A program here has no extension: an executable file whose name has no '.'
// (the program file itself, tavcheck, the installer's archives).
bool IsProgramFile(const std::string& path, const std::string& name) {
  return name.find('.') == std::string::npos && (platform::FileMode(path) & 0111) != 0;
}

// Offers each plain file matching the pattern (not programs, data or key
// files), as PickFromList.
char PickTextFile(const std::string& pattern, std::string& answer) {
  return PickFromList(
      pattern, platform::attr::AnyFile, answer,
      [](const platform::SearchRec& rec, const std::string& where) {
        return (rec.Attributes & platform::attr::Directory) == 0 &&
               !HasSkippedExtension(rec.Name) && !IsProgramFile(where + rec.Name, rec.Name);
      },
      [](const std::string& name) {
        return Menu.PendingImport ? AskChoice("Import " + name, Choices::YesNo, "IMPORT ASCII RECIPES")
                                  : AskChoice("OutPut " + name, Choices::YesNo, "OUTPUT TEXT FILE");
      });
}

}  // namespace

int SubMenuColumn() { return 9 * (Menu.Title - 1) + 1; }
int SubMenuLine() { return Menu.Entry + 3; }

int SubMenuBox(int column, int line, const std::string& titleText, int count, int rememberedEntry) {
  Menu.Labels[count + 1] = titleText;
  int r = MenuBox(column, line, count, rememberedEntry, false);
  if (r == MenuUnwind) {
    // Recorded so that every menu level below sees the unwind at once.
    state::LastExitKey = state::UnwindCode;
    Menu.Quit = true;
  } else if (r < 1 || r > count) {
    Menu.Quit = false;
  }
  return r;
}

void FileMenu(int n) {
  const std::string opener = Menu.Labels[Menu.Entry];
  const char letter = FileLetters[n];
  const int count = n == 2 ? 6 : 5;
  SavedScreen saved;
  SaveScreen(saved);
  for (;;) {
    RestoreScreen(saved);
    SetMenuEntry(1, std::string("List records in file   ") + '\x19', "OUTPUT");
    SetMenuEntry(2, std::string("Query records in file  ") + '\x19', "QUERY");
    SetMenuEntry(3, EditLabels[n], "RECORD EDITING");
    SetMenuEntry(4, "Rebuild Key file(s)     ", "I/O ERRORS");
    SetMenuEntry(5, "Merge TAV Data Files    ", "MERGING DATA FILES");
    SetMenuEntry(6, "Import ASCII Recipe File", "IMPORT ASCII RECIPES");
    Menu.Count = count;
    int r = SubMenuBox(SubMenuColumn(), SubMenuLine(), opener, count,
                       state::Settings.FileMenuEntry);
    if (r < 1 || r > count) return;
    state::Settings.FileMenuEntry = static_cast<std::int16_t>(r);
    Menu.Quit = true;
    switch (r) {
      case 1:
        if (ListingMenuHook == nullptr) {
          SubMenuNotAvailable(r);
          continue;
        }
        if (ListingMenuHook(n) || state::Unwinding()) return;
        continue;
      case 2:
        if (QueryMenuHook == nullptr) {
          SubMenuNotAvailable(r);
          continue;
        }
        state::StateLetter = letter;
        if (QueryMenuHook(n) || state::Unwinding()) return;
        state::StateLetter = ' ';
        continue;
      case 3:
        state::StateLetter = letter;
        return;
      case 4:
        state::StateLetter = static_cast<char>('0' + n);
        return;
      case 5:
        if (!MergeAvailable) {
          SubMenuNotAvailable(r);
          continue;
        }
        state::StateLetter = letter;
        if (ChangeDirectory(DirectoryUse::MergeTarget)) {
          Menu.PendingMerge = true;
          return;
        }
        if (state::Unwinding()) return;
        state::StateLetter = ' ';
        continue;
      case 6:
        if (!ImportAvailable) {
          SubMenuNotAvailable(r);
          continue;
        }
        Menu.PendingImport = true;
        if (ChooseTextFile(state::Settings.ImportFileName.str())) {
          state::StateLetter = 'R';
          return;
        }
        Menu.PendingImport = false;
        if (state::Unwinding()) return;
        continue;
    }
  }
}

void ReminderMenu() {
  const std::string opener = Menu.Labels[Menu.Entry];
  static const char letters[] = {0, 'E', 'L', 'Y', '5'};
  SavedScreen saved;
  SaveScreen(saved);
  for (;;) {
    RestoreScreen(saved);
    SetMenuEntry(1, "Edit Reminder file   ", "Reminder File");
    SetMenuEntry(2, "List Reminders       ", "OUTPUT");
    SetMenuEntry(3, "Play Reminders       ", "");
    SetMenuEntry(4, "Rebuild Reminder key ", "I/O ERRORS");
    Menu.Count = 4;
    int r = SubMenuBox(SubMenuColumn(), SubMenuLine(), opener, 4,
                       state::Settings.ReminderMenuEntry);
    if (r < 1 || r > 4) return;
    state::Settings.ReminderMenuEntry = static_cast<std::int16_t>(r);
    // The reminder letters go to the reminder module's dispatcher.
    if (LetterHandledHook == nullptr || !LetterHandledHook(letters[r])) {
      SubMenuNotAvailable(r);
      continue;
    }
    Menu.Quit = true;
    state::StateLetter = letters[r];
    return;
  }
}

void StartDayMenu() {
  const std::string opener = Menu.Labels[Menu.Entry];
  for (int d = 1; d <= 7; ++d) SetMenuEntry(d, WeekdayNames[d], "START DAY");
  Menu.Count = 7;
  int r = SubMenuBox(SubMenuColumn(), SubMenuLine(), opener, 7, state::Settings.StartDay);
  if (r < 1 || r > 7) return;
  Menu.Quit = true;
  state::Settings.StartDay = static_cast<std::int16_t>(r);
  state::StateLetter = 'P';
}

bool ChangeDirectory(DirectoryUse use, std::uint8_t* ended) {
  const bool merging = use == DirectoryUse::MergeTarget;
  const std::string title = merging ? "MERGING DATA FILES" : "Change Directory";
  std::string prompt = "Drive/Dir ";
  if (merging) prompt += "of target file ";
  prompt += "(wildcard for list. E.g. \"*\")";
  const std::string defaultAnswer = merging ? state::Settings.LastDirectory.str() : "";

  for (;;) {
    const bool cursorShown = CursorShown;
    ShowCursor();
    std::string answer;
    const std::uint8_t answered = PromptLine(answer, prompt, 20, NameChars(), defaultAnswer, title);
    if (ended != nullptr) *ended = answered;
    if (!cursorShown) HideCursor();
    if (answered != key::NextField) return false;
    answer = Trim(answer);
    if (answer.empty()) return false;

    if (HasWildcard(answer)) {
      const std::string pattern = answer;
      char choice = PickDirectory(pattern, answer);
      if (state::Unwinding()) return false;
      if (choice != 'Y') continue;
    }

    // A name picked from the list carries its directory and can be longer
    // than the place it is kept in; cut short it would name another
    // directory (or none).
    const std::size_t room = merging ? state::Settings.LastDirectory.Capacity
                                     : state::DirectoryDisplay.Capacity;
    if (answer.size() > room) {
      ShowMessage("Drive/Dir name too long, at most " + std::to_string(room) + " characters", "", 10);
      continue;
    }

    // Try the directory and come straight back: the change itself is made
    // later (by the main loop, or by the merge in the target directory).
    const std::string here = platform::CurrentDir();
    if (!platform::ChangeDir(answer)) {
      CheckIO(IoReport::NoWait);
      continue;
    }
    platform::ChangeDir(here);
    platform::TakeIoResult();
    if (merging)
      state::Settings.LastDirectory = answer;
    else
      state::DirectoryDisplay = answer;
    return true;
  }
}

bool ChooseTextFile(const std::string& defaultName) {
  if (state::InViewer) {
    ShowMessage("already editing a file, leave screen output first", "", 10);
    return false;
  }
  if (!Menu.PendingImport && OutputTextFileHook == nullptr) {
    state::PendingMessage = NotAvailableText("Output text file");
    return false;
  }
  for (;;) {
    std::string name;
    // Esc keeps the default as the answer; it still abandons the question.
    if (PromptLine(name, "File name (Use wildcard for List. E.g. \"*.*\")", 20, NameChars(),
                   defaultName, "Output Text File") != key::NextField)
      return false;
    name = Trim(name);
    if (name.empty()) return false;

    if (HasWildcard(name)) {
      const std::string pattern = name;
      char choice = PickTextFile(pattern, name);
      if (state::Unwinding()) return false;
      if (choice != 'Y') continue;
    }

    platform::TextFile file;
    if (!platform::OpenText(file, name, platform::TextMode::Read)) {
      platform::TakeIoResult();
      ShowMessage("file not found", "", 30);
      continue;
    }
    platform::CloseText(file);
    platform::TakeIoResult();
    if (Menu.PendingImport) {
      state::Settings.ImportFileName = name;
      return true;
    }
    MenuOpen = false;
    OutputTextFileHook(name);
    MenuOpen = true;
    return true;
  }
}

}  // namespace ui
