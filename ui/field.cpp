// The field editor and the prompt line.
#include "ui/field.h"

#include <algorithm>
#include <string>

#include "platform/input.h"
#include "platform/screen.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "ui/menu.h"
#include "ui/screen.h"

namespace ui {

void ResetFieldState() { NutritionOutputActive = false; }

// Codes outside 0 to 143 are dropped without notice, because std::bitset::set throws on a position
// beyond its size. Duplicates do no harm.
KeySet MakeKeySet(std::initializer_list<int> codes) {
  KeySet set;
  for (int c : codes) {
    if (c >= 0 && c < static_cast<int>(set.size())) set.set(static_cast<std::size_t>(c));
  }
  return set;
}

// The set is built on the first call and shared by later ones. The loop runs over 127 too but sets
// that bit to false, so the Rubout gap stays out.
const FieldChars& PrintableChars() {
  static const FieldChars set = [] {
    CharSet s;
    for (int c = 32; c <= 254; ++c) s.set(static_cast<std::size_t>(c), c != 127);
    return FieldChars(s, FieldKind::Text);
  }();
  return set;
}

const FieldChars& NameChars() {
  static const FieldChars set = [] {
    CharSet s;
    for (int c = 32; c <= 126; ++c) s.set(static_cast<std::size_t>(c));
    return FieldChars(s, FieldKind::Text);
  }();
  return set;
}

// Minus signs, commas and letters are not in the set, so EditField answers them with a beep.
const FieldChars& NumberChars() {
  static const FieldChars set = [] {
    CharSet s;
    for (char c : std::string(" %./0123456789")) s.set(static_cast<unsigned char>(c));
    return FieldChars(s, FieldKind::Number);
  }();
  return set;
}

namespace {

// The range test must come first, since bitset::test throws beyond the last bit; a code of 200 is
// simply no exit key.
bool IsExitKey(const KeySet& exitKeys, int key) {
  return key >= 0 && key < static_cast<int>(exitKeys.size()) && exitKeys.test(static_cast<std::size_t>(key));
}

// The internal code of an extended key that ends a field, or 0.
int ExtendedKeyCode(std::uint8_t scanCode) {
  // Up and Shift-Tab give the same command. On 0 EditField beeps and the edit goes on.
  switch (scanCode) {
    case platform::scan::CtrlPgUp: return key::BeginOfFile;
    case platform::scan::CtrlPgDn: return key::EndOfFile;
    case platform::scan::PgUp: return key::PreviousRecord;
    case platform::scan::PgDn: return key::NextRecord;
    case platform::scan::Up: return key::PreviousField;
    case platform::scan::Down: return key::NextField;
    case platform::scan::ShiftTab: return key::PreviousField;
    case platform::scan::Insert: return key::AddRecord;
    case platform::scan::F2: return key::Find;
    case platform::scan::F7: return key::GetList;
    case platform::scan::F8: return key::Locate;
    case platform::scan::F9: return key::Nutrition;
    case platform::scan::AltA: return key::EditLineRecord;
    case platform::scan::AltC: return key::CopyRecord;
    case platform::scan::AltE: return key::ExportRecord;
    case platform::scan::AltN: return key::FieldNutrition;
    case platform::scan::AltW: return key::ExportMealMaster;
    default: return 0;
  }
}

std::string Padded(const std::string& text, int width) {
  std::string s = text;
  if (static_cast<int>(s.size()) < width) s.append(static_cast<std::size_t>(width) - s.size(), ' ');
  return s;
}

// Redraws the field from position p to its end.
void DrawFrom(const std::string& text, int column, int line, int p, int maxLength) {
  // The blanks wipe what a shortened text leaves behind: with "abc" cut to "ac" at p = 1 and
  // maxLength 5, "c" and three blanks are written. The mouse pointer is hidden while the cells
  // change.
  HideMouse();
  std::string tail = p < static_cast<int>(text.size()) ? text.substr(static_cast<std::size_t>(p)) : "";
  WriteAt(column + p, line, Padded(tail, maxLength - p));
  ShowMouse();
}

}  // namespace

EditEnd EditField(std::string& text, int column, int line, int maxLength, const FieldChars& chars,
                  const std::string& helpKeyword, const KeySet& exitKeys, std::uint8_t enteredWith) {
  const OfferedKeys offered(exitKeys);
  bool changed = false;
  const CharSet& allowed = chars.Allowed;
  const bool numberField = chars.Kind == FieldKind::Number;
  const bool insertMode = chars.Kind == FieldKind::Text;
  // A length of 0 would give the clamp of the cursor below an upper bound of -1, under its lower
  // bound, which std::clamp does not allow.
  if (maxLength < 1) maxLength = 1;
  if (static_cast<int>(text.size()) > maxLength) text.resize(static_cast<std::size_t>(maxLength));

  // A number is shown right-aligned when its field is left, so it is redrawn from the left edge
  // here; otherwise the cursor offset p would not match the characters on the screen.
  if (numberField) {
    text = Trim(text);
    DrawFrom(text, column, line, 0, maxLength);
  }

  int length = static_cast<int>(text.size());
  int p = 0;
  // A click beyond the text puts the cursor after its last character: column 10, text "flour" and
  // a click in column 30 give min(20, 5) = 5. The clamp then keeps it inside the field, also for a
  // click to the left of it.
  if (enteredWith == key::Click) p = std::min(MouseColumn - column, length);
  p = std::clamp(p, 0, maxLength - 1);
  // Holds for the first key only; the end of each pass clears it, even when that key merely moved
  // the cursor.
  bool atStart = p == 0;

  int k;
  for (;;) {
    platform::GotoXY(column + p, line);
    k = GetKey(keymode::Field, helpKeyword);
    length = static_cast<int>(text.size());
    bool exits = false;

    if (TypedCharacter(static_cast<std::uint8_t>(k))) {
      // After the last cell is filled, p equals maxLength and further typing beeps until the
      // cursor moves back.
      if (!allowed.test(static_cast<std::size_t>(k)) || p == maxLength) {
        ErrorBeep();
      } else {
        // With this setting the first typed character replaces the old contents instead of joining
        // them; p is 0 here, so it lands at the start.
        if (atStart && state::Settings.DeleteOnFirstChar == 1) {
          text.clear();
          DrawFrom(text, column, line, 0, maxLength);
        }
        if (insertMode) {
          // In a full field the last character makes room for the new one: typing X at the start
          // of "flour" with maxLength 5 gives "Xflou".
          if (static_cast<int>(text.size()) == maxLength) text.pop_back();
          text.insert(static_cast<std::size_t>(std::min<int>(p, static_cast<int>(text.size()))), 1,
                      static_cast<char>(k));
        } else if (p < static_cast<int>(text.size())) {
          text[static_cast<std::size_t>(p)] = static_cast<char>(k);
        } else {
          text.push_back(static_cast<char>(k));
        }
        changed = true;
        DrawFrom(text, column, line, p, maxLength);
        ++p;
      }
      // A typed letter of the upper half shares its byte with a command
      // code: it never ends the field.
      exits = k < 128 && IsExitKey(exitKeys, k);
    } else if (k == 0) {
      // Key 0 means an extended key, told apart by its scan code. Cursor and delete keys are
      // handled here and leave exits false; the others become command codes, and a known command
      // that is not in exitKeys is ignored without a beep.
      switch (LastScanCode) {
        case platform::scan::Home: p = 0; break;
        case platform::scan::End: p = length; break;
        case platform::scan::Left: p = std::max(p - 1, 0); break;
        case platform::scan::Right: p = std::min(p + 1, length); break;
        case platform::scan::Delete:
          if (p < length) {
            text.erase(static_cast<std::size_t>(p), 1);
            changed = true;
            DrawFrom(text, column, line, p, maxLength);
          }
          break;
        case platform::scan::F4:
          if (p < length) {
            text.resize(static_cast<std::size_t>(p));
            changed = true;
            DrawFrom(text, column, line, p, maxLength);
          }
          break;
        default:
          k = ExtendedKeyCode(LastScanCode);
          if (k == 0) {
            ErrorBeep();
          } else {
            exits = IsExitKey(exitKeys, k);
          }
          break;
      }
    } else if (k < 32 || k == key::Rubout) {
      // Tab must be translated before the exit test, so that callers need only list NextField.
      if (k == key::Tab) k = key::NextField;
      if (k == key::Backspace || k == key::Rubout) {
        if (p > 0) {
          text.erase(static_cast<std::size_t>(p - 1), 1);
          --p;
          changed = true;
          DrawFrom(text, column, line, p, maxLength);
        }
      } else if (k == key::ClearRight) {
        if (p < length) {
          text.resize(static_cast<std::size_t>(p));
          changed = true;
          DrawFrom(text, column, line, p, maxLength);
        }
        // This key cuts the text at the cursor and, if the caller lists it, also ends the edit.
        exits = IsExitKey(exitKeys, k);
      } else {
        if (k == key::Click && IsExitKey(exitKeys, key::GetList) && MouseRow == 24 && MouseColumn > 60) {
          k = key::GetList;
        }
        // The unwind code always ends the edit: the state letter has changed
        // and the screen underneath must give up.
        exits = IsExitKey(exitKeys, k) || k == state::UnwindCode;
        if (!exits) ErrorBeep();
      }
    } else {
      // Codes above 127: menu commands, or characters outside the field's set.
      exits = IsExitKey(exitKeys, k);
      if (!exits) ErrorBeep();
    }

    // ParseNumber overwrites its text with "err" on failure, so it works on a copy. A bad number
    // empties the field and cancels the exit, keeping the user in it. The unwind code skips the
    // check, as it must end the edit whatever the text holds.
    if (exits && numberField && k != state::UnwindCode) {
      std::string check = text;
      float value;
      ParseNumber(check, value);
      if (check == "err") {
        ShowMessage("illegal real number, please re-enter", "", 10);
        text.clear();
        DrawFrom(text, column, line, 0, maxLength);
        p = 0;
        exits = false;
      }
    }
    atStart = false;
    if (exits) break;
  }

  if (k == state::UnwindCode) state::LastExitKey = state::UnwindCode;
  text = Trim(text);
  HideMouse();
  if (numberField) {
    // Only the shown copy is padded: "12" in a field of 5 appears after three blanks, while the
    // caller's text stays "12".
    std::string shown = text;
    if (static_cast<int>(shown.size()) < maxLength) shown.insert(0, static_cast<std::size_t>(maxLength) - shown.size(), ' ');
    WriteAt(column, line, shown);
  } else {
    WriteAt(column, line, Padded(text, maxLength));
  }
  ShowMouse();
  // The flag records editing, not a difference: typing a letter and rubbing it out again still
  // reports a change, while the trimming alone does not.
  return {static_cast<std::uint8_t>(k), changed};
}

std::uint8_t PromptLine(std::string& answer, const std::string& prompt, int maxLength,
                        const FieldChars& allowed, const std::string& defaultText,
                        const std::string& helpKeyword) {
  SavedPromptLine savedLine;
  SavePromptLine(savedLine);
  ClearPromptLine();
  int foreground, background;
  // The colours must be fetched before the first SetColours below, so that the caller's can be put
  // back at the end.
  GetColours(foreground, background);

  SetColours(White, Blue, Mono::Normal);
  WriteAt(3, 23, prompt + ": ");

  // Only the edited text is cut to maxLength; an unanswered prompt hands back defaultText uncut.
  std::string text = defaultText.substr(0, static_cast<std::size_t>(std::max(maxLength, 0)));
  // The prompt starts in column 3 and is followed by two characters, so the answer begins at 3 +
  // size + 2: a prompt of 4 letters puts it in column 9.
  int column = static_cast<int>(prompt.size()) + 5;
  SetColours(White, Brown, Mono::Reverse);
  WriteAt(column, 23, Padded(text, maxLength));
  const std::uint8_t ended =
      EditField(text, column, 23, maxLength, allowed, helpKeyword,
                MakeKeySet({key::PreviousField, key::NextField, key::Quit, state::UnwindCode}))
          .Key;
  const bool answered = ended != key::Quit && ended != state::UnwindCode;
  answer = answered ? text : defaultText;

  // The line is cleared and the colours set back before the saved line is restored, so the
  // restored contents are the last thing drawn.
  ClearPromptLine();
  SetColours(foreground, background, Mono::Kept);
  RestorePromptLine(savedLine);
  return answered ? key::NextField : ended;
}

}  // namespace ui
