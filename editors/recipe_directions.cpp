// The direction editor of recipes: 16 lines of 76 characters edited as one
// text with word wrap, line keys and the degree sign.
#include <algorithm>
#include <string>

#include "editors/recipe_editor.h"
#include "platform/input.h"
#include "platform/screen.h"
#include "state/state.h"
#include "ui/field.h"
#include "ui/keys.h"
#include "ui/screen.h"

namespace editors {

namespace {

constexpr int Width = DirectionWidth;
constexpr int LineCount = food::DirectionLines;
constexpr char DegreeSign = '\xF8';
constexpr std::uint8_t CtrlRightBracket = 29;
constexpr int FirstRow = 8;   // direction line 1
constexpr int LeftColumn = 3;

void TrimRight(std::string& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
}

std::string& At(DirectionText& t, int line) { return t.Lines[static_cast<std::size_t>(line - 1)]; }

// Lines from `line` on move down one place; the last line is lost.
void OpenLine(DirectionText& t, int line, const std::string& text) {
  for (int l = LineCount; l > line; --l) At(t, l) = At(t, l - 1);
  At(t, line) = text;
}

// The line is taken out; the lines below move up and the last becomes empty.
void CloseLine(DirectionText& t, int line) {
  for (int l = line; l < LineCount; ++l) At(t, l) = At(t, l + 1);
  At(t, LineCount).clear();
}

// A line longer than the width passes its last word to the front of the
// next line, which may pass a word of its own on, down to the last line.
// The cursor follows a character that moves.  False when the last line
// overflows with more than blanks: that text has no place left.
bool Wrap(DirectionText& t, int line) {
  for (int l = line; l <= LineCount; ++l) {
    std::string& s = At(t, l);
    if (static_cast<int>(s.size()) <= Width) return true;
    if (l == LineCount) {
      const bool onlyBlanks = s.find_first_not_of(' ', Width) == std::string::npos;
      s.resize(Width);
      TrimRight(s);
      if (t.Line == l) t.Column = std::min(t.Column, Width + 1);
      return onlyBlanks;
    }
    // The last word: after the last space before the overflow; a line
    // without any space breaks at the width.
    std::size_t space = s.find_last_of(' ', Width);
    std::size_t wordStart = space == std::string::npos || space == 0 ? Width : space + 1;
    std::string word = s.substr(wordStart);
    std::size_t keep = wordStart;
    if (space != std::string::npos && space != 0) keep = space;
    s.resize(keep);
    TrimRight(s);
    std::string& next = At(t, l + 1);
    const std::string joiner = next.empty() ? "" : " ";
    if (t.Line == l && t.Column > static_cast<int>(wordStart)) {
      t.Line = l + 1;
      t.Column -= static_cast<int>(wordStart);
    } else if (t.Line == l + 1) {
      t.Column += static_cast<int>(word.size() + joiner.size());
    }
    next = word + joiner + next;
  }
  return true;
}

// Line `line` and the one after it become one text; when that is longer
// than the width it breaks again at the last space that keeps the first
// line within the width.
void JoinWithNext(DirectionText& t, int line) {
  if (line >= LineCount) return;
  std::string& s = At(t, line);
  const std::string next = At(t, line + 1);
  TrimRight(s);
  std::string joined = s.empty() || next.empty() ? s + next : s + " " + next;
  if (static_cast<int>(joined.size()) <= Width) {
    s = joined;
    CloseLine(t, line + 1);
    return;
  }
  std::size_t space = joined.find_last_of(' ', Width);
  if (space == std::string::npos || space == 0) return;  // no break: leave both
  s = joined.substr(0, space);
  TrimRight(s);
  At(t, line + 1) = joined.substr(space + 1);
}

int LineLength(DirectionText& t) { return static_cast<int>(At(t, t.Line).size()); }

}  // namespace

bool TypeDirectionCharacter(DirectionText& t, char c) {
  if (c == ' ' && t.Column > Width - 1) {
    if (t.Line < LineCount) {
      ++t.Line;
      t.Column = 1;
    }
    return true;
  }
  // A character that would push text off the last line is refused, so that
  // typing never loses what was written further down.
  const DirectionText before = t;
  std::string& s = At(t, t.Line);
  const std::size_t at = static_cast<std::size_t>(t.Column - 1);
  if (s.size() < at) s.append(at - s.size(), ' ');
  s.insert(at, 1, c);
  ++t.Column;
  if (!Wrap(t, t.Line)) {
    t = before;
    return false;
  }
  for (std::string& line : t.Lines) TrimRight(line);
  t.Column = std::clamp(t.Column, 1, Width + 1);
  return true;
}

void DeleteDirectionCharacter(DirectionText& t) {
  std::string& s = At(t, t.Line);
  const std::size_t at = static_cast<std::size_t>(t.Column - 1);
  if (at < s.size()) {
    s.erase(at, 1);
    TrimRight(s);
  } else {
    JoinWithNext(t, t.Line);
  }
}

void RubOutDirectionCharacter(DirectionText& t) {
  if (t.Column > 1) {
    std::string& s = At(t, t.Line);
    const std::size_t at = static_cast<std::size_t>(t.Column - 2);
    if (at < s.size()) s.erase(at, 1);
    TrimRight(s);
    --t.Column;
    return;
  }
  if (t.Line == 1) return;
  std::string& above = At(t, t.Line - 1);
  TrimRight(above);
  const int joinedAt = static_cast<int>(above.size()) + (above.empty() ? 1 : 2);
  --t.Line;
  JoinWithNext(t, t.Line);
  t.Column = std::min(joinedAt, LineLength(t) + 1);
}

void DeleteDirectionLine(DirectionText& t) {
  t.Undo = At(t, t.Line);
  CloseLine(t, t.Line);
  t.Column = 1;
}

void UndeleteDirectionLine(DirectionText& t) { OpenLine(t, t.Line, t.Undo); }

void SplitDirectionLine(DirectionText& t) {
  std::string& s = At(t, t.Line);
  const std::size_t at = std::min(s.size(), static_cast<std::size_t>(t.Column - 1));
  std::string rest = s.substr(at);
  s.resize(at);
  TrimRight(s);
  if (t.Line < LineCount) OpenLine(t, t.Line + 1, rest);
}

void ClearDirectionLineRight(DirectionText& t) {
  std::string& s = At(t, t.Line);
  if (static_cast<std::size_t>(t.Column - 1) < s.size()) s.resize(static_cast<std::size_t>(t.Column - 1));
  TrimRight(s);
}

namespace {

void DrawDirectionLines(const DirectionText& t) {
  ui::HideMouse();
  ui::SetColours(ui::White, ui::Brown, ui::Mono::Reverse);
  for (int l = 1; l <= LineCount; ++l) {
    std::string s = t.Lines[static_cast<std::size_t>(l - 1)];
    s.resize(Width, ' ');
    ui::WriteAt(LeftColumn, FirstRow + l - 1, s);
  }
}

void PlaceCursor(const DirectionText& t) {
  platform::GotoXY(t.Column + LeftColumn - 1, FirstRow + t.Line - 1);
  ui::ShowCursor();
}

// The arrows, Home, End and the line keys; false for a key without a meaning
// here.
bool MoveOrEditByScanCode(DirectionText& t, bool& changed) {
  namespace scan = platform::scan;
  const int length = LineLength(t);
  switch (ui::LastScanCode) {
    case scan::Up: t.Line = std::max(1, t.Line - 1); break;
    case scan::Down: t.Line = std::min(LineCount, t.Line + 1); break;
    case scan::Left: t.Column = std::max(1, t.Column - 1); break;
    case scan::Right: t.Column = std::min(length + 1, t.Column + 1); break;
    case scan::Home: t.Column = 1; break;
    case scan::End: t.Column = length + 1; break;
    case scan::PgUp: t.Line = 1; t.Column = 1; break;
    case scan::PgDn: t.Line = LineCount; t.Column = 1; break;
    case scan::ShiftTab: t.Line = std::max(1, t.Line - 1); t.Column = 1; break;
    case scan::F3: DeleteDirectionLine(t); changed = true; break;
    case scan::ShiftF3: UndeleteDirectionLine(t); changed = true; break;
    case scan::Insert: SplitDirectionLine(t); changed = true; break;
    case scan::Delete: DeleteDirectionCharacter(t); changed = true; break;
    default: return false;
  }
  // Up and Down keep the column, up to one past the end of the new line.
  t.Column = std::clamp(t.Column, 1, std::min(Width + 1, LineLength(t) + 1));
  return true;
}

}  // namespace

std::uint8_t EditDirections(platform::ShortString<76> (&directions)[food::DirectionLines], bool& changed) {
  DirectionText t;
  for (int l = 0; l < LineCount; ++l) t.Lines[static_cast<std::size_t>(l)] = directions[l].str();
  t.Undo = RecipeEditor.UndoLine;

  ui::SavedScreen saved;
  ui::SaveScreen(saved);
  ui::ShowHint("LINES: F3=Del  ShF3=Undel  Ins=Insert  Home=Begin  End=End  PgUp=Top  PgDn=Bot", 0);
  ui::SetColours(ui::Yellow, ui::Black, ui::Mono::Dim);
  ui::WriteAt(15, 7, std::string("<Esc>=End of Directions;  \"Cntl ]\" to enter a degree sign(") +
                         DegreeSign + ")");
  ui::SetColours(ui::White, ui::Black, ui::Mono::Normal);
  ui::WriteAt(15, 7, "<Esc>");
  DrawDirectionLines(t);

  std::uint8_t key = 0;
  for (;;) {
    PlaceCursor(t);
    key = ui::WaitKey("Directions");
    if (key == ui::key::Escape || key == state::UnwindCode) break;
    bool redraw = true;
    if (ui::TypedCharacter(key) || key == CtrlRightBracket) {
      if (TypeDirectionCharacter(t, key == CtrlRightBracket ? DegreeSign : static_cast<char>(key))) {
        changed = true;
      } else {
        ui::ErrorBeep();
        redraw = false;
      }
    } else if (key == ui::key::Enter || key == ui::key::Tab) {
      t.Line = std::min(LineCount, t.Line + 1);
      t.Column = 1;
    } else if (key == ui::key::Backspace || key == ui::key::Rubout) {
      RubOutDirectionCharacter(t);
      changed = true;
    } else if (key == ui::key::ClearRight) {
      ClearDirectionLineRight(t);
      changed = true;
    } else if (key == ui::key::Click) {
      const int row = ui::MouseRow;
      if (row >= FirstRow && row < FirstRow + LineCount) {
        t.Line = row - FirstRow + 1;
        const int limit = LineLength(t) >= Width ? Width + 1 : Width;
        t.Column = std::clamp(ui::MouseColumn - 2, 1, limit);
      } else if ((row >= 2 && row <= 7) || row == 24) {
        key = ui::key::Escape;
        break;
      }
      redraw = false;
    } else if (key == 0 && MoveOrEditByScanCode(t, changed)) {
      // moved or edited
    } else {
      ui::ErrorBeep();
      redraw = false;
    }
    if (redraw) DrawDirectionLines(t);
  }

  for (int l = 0; l < LineCount; ++l) {
    directions[l].clear();
    directions[l] = t.Lines[static_cast<std::size_t>(l)];
  }
  RecipeEditor.UndoLine = t.Undo;
  if (key == state::UnwindCode) state::LastExitKey = state::UnwindCode;
  ui::RestoreScreen(saved);
  ui::ShowMessage("", "", 0);
  ui::SetColours(ui::White, ui::Black, ui::Mono::Normal);
  std::string first = directions[0].str();
  first.resize(Width, ' ');
  ui::WriteAt(LeftColumn, FirstRow, first);
  return key == state::UnwindCode ? state::UnwindCode : ui::key::NextField;
}

}  // namespace editors
