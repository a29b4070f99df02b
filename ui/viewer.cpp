#include "ui/viewer.h"

#include <algorithm>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/files.h"
#include "platform/input.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "ui/errors.h"
#include "ui/field.h"
#include "ui/frame.h"
#include "ui/help.h"
#include "ui/output.h"
#include "ui/screen.h"

namespace ui {

ViewerBudget ViewerMemory = DefaultViewerMemory;
ViewerState Viewer;

void ResetViewerState() {
  Viewer = ViewerState{};
}

namespace {

constexpr int FirstRow = 2;
constexpr int LastRow = 24;
constexpr int MaxColumn = 80;
constexpr std::size_t MaxReadLength = 255;
constexpr const char* EndMarker = "[End of Output]";
constexpr const char* OutOfMemoryMarker =
    "[More output...], but out of memory to display.";
constexpr const char* OutOfMemoryText = "out of memory, delete lines first";

// One line of the text: its characters fill the whole capacity; positions
// beyond the text are blanks.
struct Line {
  Line* Next;
  Line* Prev;
  std::string Chars;  // size() is the capacity
  std::size_t Slot;   // its place in ViewState::Lines
};

struct Profile {
  bool Help;
  FrameMode Frame;
  int Margin;       // first text column
  int RightColumn;  // last column compared on refresh
  int Longest;      // longest line
  std::uint8_t TextAttribute;
};

// The state of the one viewer that can be open.
struct ViewState {
  Profile Kind;
  std::string FileName;  // host-neutral name of the text file
  Line* First = nullptr;
  Line* Marker = nullptr;  // the final "[End of Output]" line
  Line* Top = nullptr;
  Line* Current = nullptr;
  int Row = FirstRow;
  int Column = 1;
  bool Modified = false;
  bool Truncated = false;
  bool EmptyText = false;  // the file had no lines: its one line is ours
  std::string Status;
  bool HighlightTop = false;
  std::size_t LinesUsed = 0;
  std::size_t BytesUsed = 0;
  std::vector<std::unique_ptr<Line>> Lines;  // owns every line of the text, in no order
  std::uint8_t Shadow[(LastRow - FirstRow + 1) * MaxColumn * 2];
};

ViewState View;

// --- memory -------------------------------------------------------------

std::size_t LineCost(std::size_t capacity) { return ViewerLineOverhead + capacity; }

bool MemoryFor(std::size_t extraBytes, std::size_t extraLines) {
  return View.BytesUsed + extraBytes <= ViewerMemory.MaxBytes &&
         (extraLines == 0 || View.LinesUsed + extraLines <= ViewerMemory.MaxLines);
}

Line* NewLine(std::string_view text) {
  View.Lines.push_back(std::make_unique<Line>(Line{nullptr, nullptr, std::string(text), View.Lines.size()}));
  Line* line = View.Lines.back().get();
  View.BytesUsed += LineCost(line->Chars.size());
  View.LinesUsed += 1;
  return line;
}

// Frees an unlinked line; the last owned line takes its slot.
void FreeLine(Line* line) {
  View.BytesUsed -= LineCost(line->Chars.size());
  View.LinesUsed -= 1;
  const std::size_t slot = line->Slot;
  std::swap(View.Lines[slot], View.Lines.back());
  View.Lines[slot]->Slot = slot;
  View.Lines.pop_back();
}

// Gives a line a new capacity (the text is kept, cut or blank-padded).
bool ResizeLine(Line* line, std::size_t capacity) {
  std::size_t old = line->Chars.size();
  if (capacity > old && !MemoryFor(capacity - old, 0)) return false;
  line->Chars.resize(capacity, ' ');
  View.BytesUsed = View.BytesUsed - old + capacity;
  return true;
}

void InsertAfter(Line* where, Line* line) {
  line->Prev = where;
  line->Next = where->Next;
  if (where->Next) where->Next->Prev = line;
  where->Next = line;
}

void InsertBefore(Line* where, Line* line) {
  line->Next = where;
  line->Prev = where->Prev;
  if (where->Prev) {
    where->Prev->Next = line;
  } else {
    View.First = line;
  }
  where->Prev = line;
}

void Unlink(Line* line) {
  if (line->Prev) {
    line->Prev->Next = line->Next;
  } else {
    View.First = line->Next;
  }
  if (line->Next) line->Next->Prev = line->Prev;
}

void FreeText() {
  View.Lines.clear();
  View.First = View.Marker = View.Top = View.Current = nullptr;
  View.LinesUsed = View.BytesUsed = 0;
}

// --- line helpers ---------------------------------------------------------

// 1-based position of the last non-blank character; 0 for a blank line.
int LastNonBlank(const Line* line) {
  std::size_t end = line->Chars.find_last_not_of(' ');
  return end == std::string::npos ? 0 : static_cast<int>(end) + 1;
}

std::string TextOf(const Line* line) {
  return line->Chars.substr(0, static_cast<std::size_t>(LastNonBlank(line)));
}

Line* LastReal() { return View.Marker->Prev; }

bool IsRealLine(const Line* line) { return line && line != View.Marker; }

int Index() { return View.Column - View.Kind.Margin; }

// Keeps the cursor row in step with the top line after the text changed.
void SettleRow() {
  int row = FirstRow;
  for (Line* line = View.Top; line && line != View.Current; line = line->Next) {
    ++row;
    if (row > LastRow) break;
  }
  if (row > LastRow) {
    View.Top = View.Current;
    row = FirstRow;
  }
  View.Row = row;
}

// --- loading --------------------------------------------------------------

bool ContainsMarker(const std::string& line, const std::string& marker) {
  return line.find(marker) != std::string::npos;
}

// A topic marker line of the manual: "<< KEYWORD >>" and nothing else.
bool IsMarkerLine(const Line* line) {
  const std::string& text = line->Chars;
  std::size_t begin = text.find_first_not_of(' ');
  std::size_t end = text.find_last_not_of(' ');
  if (begin == std::string::npos || end - begin < 5) return false;
  return text.compare(begin, 3, "<< ") == 0 && text.compare(end - 2, 3, " >>") == 0;
}

std::string HelpColumns(const std::string& line) {
  // Columns 9 to 78 of a manual line are what help shows.
  if (line.size() <= 8) return std::string();
  return line.substr(8, 70);
}

// Puts a line at the end of the list being read (Marker holds the last line
// so far).
void AppendLine(Line* line) {
  if (!View.First) {
    View.First = line;
  } else {
    InsertAfter(View.Marker, line);
  }
  View.Marker = line;
}

// Reads the file into the list of lines.  For help, the text starts at the
// table of contents and topic is the first line after the keyword's marker.
void LoadText(platform::TextFile& file, const std::string& keyword, Line*& topic) {
  topic = nullptr;
  std::string marker = "<< " + keyword + " >>";
  bool markerFound = false;
  std::string raw;
  bool started = !View.Kind.Help;
  bool stop = false;
  while (!stop && platform::ReadLine(file, raw)) {
    if (raw.size() > MaxReadLength) raw.resize(MaxReadLength);
    if (!started) {
      if (raw.find("TABLE OF CONTENTS") == std::string::npos) continue;
      started = true;
    }
    std::string text = View.Kind.Help ? HelpColumns(raw) : raw;
    // The line is still taken when memory runs low (no room left for one
    // more line besides the end marker); reading stops after it.
    if (!MemoryFor(LineCost(text.size()) + 512, 2)) {
      stop = true;
      View.Truncated = true;
    }
    Line* line = NewLine(text);
    AppendLine(line);
    if (View.Kind.Help && !markerFound && ContainsMarker(raw, marker)) {
      markerFound = true;
      topic = line;  // the topic starts on the next line
    }
  }
  platform::CloseText(file);
  if (CheckIO(IoReport::WaitForKey) != 0) platform::Halt(100);

  // An empty text still has one line to stand on and type into: the end
  // marker is never an editable line.
  View.EmptyText = View.First == nullptr;
  if (View.EmptyText) AppendLine(NewLine(""));
  AppendLine(NewLine(View.Truncated ? OutOfMemoryMarker : EndMarker));

  View.Top = View.Current = View.First;
  if (topic) {
    // A topic can have several markers on the lines that follow each other
    // (one per keyword); it opens on its first line of text.
    Line* start = topic->Next;
    while (IsRealLine(start) && IsMarkerLine(start)) start = start->Next;
    if (IsRealLine(start)) View.Top = View.Current = start;
  }
  View.Column = View.Kind.Margin;
  View.Row = FirstRow;
}

// --- drawing --------------------------------------------------------------

void DrawFrame() {
  ui::DrawScreenFrame(View.Kind.Frame);
  std::uint8_t* video = platform::VideoMemory();
  if (View.Kind.Help) {
    std::uint8_t border = ColourDisplay ? 0x10 : 0x70;
    for (int row = FirstRow; row <= LastRow; ++row) {
      for (int column = 1; column < View.Kind.Margin; ++column) {
        video[platform::VideoOffset(row, column)] = ' ';
        video[platform::VideoOffset(row, column) + 1] = column == 1 ? border : 0x07;
      }
      video[platform::VideoOffset(row, MaxColumn)] = ' ';
      video[platform::VideoOffset(row, MaxColumn) + 1] = border;
    }
  }
  std::fill(std::begin(View.Shadow), std::end(View.Shadow), std::uint8_t{0xFF});
}

std::string DefaultStatus() {
  if (View.Kind.Help) {
    return " Scroll Up/Dn=arrow  PageUp/Dn  ^Find  ^PageUP=Top  ^PageDn=Bottom  <Esc>=Quit";
  }
  return std::string(state::Settings.ViewerOverstrike ? " Overstrike> " : " Insert mode>") +
         " Use arrows, PageUp/Dn  ^PgUp=Top  ^PgDn=Bot  ^Find   <Esc>=Exit";
}

void Refresh() {
  HideMouse();
  const int margin = View.Kind.Margin;
  Line* line = View.Top;
  for (int row = FirstRow; row <= LastRow; ++row) {
    std::uint8_t attribute = View.Kind.TextAttribute;
    if (row == FirstRow && View.HighlightTop) attribute = 0x07;
    for (int column = margin; column <= View.Kind.RightColumn; ++column) {
      char c = ' ';
      if (line) {
        std::size_t i = static_cast<std::size_t>(column - margin);
        if (i < line->Chars.size()) c = line->Chars[i];
      }
      std::uint8_t cell[2] = {static_cast<std::uint8_t>(c), attribute};
      std::uint8_t* shadow = &View.Shadow[((row - FirstRow) * MaxColumn + (column - 1)) * 2];
      if (shadow[0] != cell[0] || shadow[1] != cell[1]) {
        CopyToVideo(cell, platform::VideoOffset(row, column), 2);
        shadow[0] = cell[0];
        shadow[1] = cell[1];
      }
    }
    if (line) line = line->Next;
  }
  View.HighlightTop = false;

  if (View.Status.empty()) View.Status = DefaultStatus();
  ShowMessage(View.Status, "", 0);
  if (!View.Status.empty() && View.Status[0] != ' ') View.Status.clear();
  platform::GotoXY(View.Column, View.Row);
  ShowMouse();
}

// --- movement -------------------------------------------------------------

void MoveUp() {
  if (View.Kind.Help) {
    View.Current = View.Top;
    View.Row = FirstRow;
    if (View.Top->Prev) View.Top = View.Current = View.Top->Prev;
    return;
  }
  if (!View.Current->Prev) return;
  View.Current = View.Current->Prev;
  if (View.Row == FirstRow) {
    View.Top = View.Current;
  } else {
    --View.Row;
  }
}

void MoveDown() {
  if (View.Kind.Help) {
    // The cursor goes to the last row first; then the page scrolls one line.
    Line* bottom = View.Top;
    int row = FirstRow;
    while (row < LastRow && IsRealLine(bottom->Next)) {
      bottom = bottom->Next;
      ++row;
    }
    View.Current = bottom;
    View.Row = row;
    if (row == LastRow && IsRealLine(View.Current->Next)) {
      View.Current = View.Current->Next;
      View.Top = View.Top->Next;
    }
    return;
  }
  if (!IsRealLine(View.Current->Next)) return;
  View.Current = View.Current->Next;
  if (View.Row == LastRow) {
    View.Top = View.Top->Next;
  } else {
    ++View.Row;
  }
}

void BeginOfFile() {
  View.Top = View.Current = View.First;
  View.Row = FirstRow;
  View.Column = View.Kind.Margin;
}

void EndOfFile() {
  View.Current = IsRealLine(LastReal()) ? LastReal() : View.Marker;
  View.Top = View.Marker;
  for (int i = 0; i < 22 && View.Top->Prev; ++i) View.Top = View.Top->Prev;
  SettleRow();
}

void PageUp() {
  int moved = 0;
  while (moved < 20 && View.Top->Prev) {
    View.Top = View.Top->Prev;
    View.Current = View.Current->Prev;
    ++moved;
  }
  for (int left = 20 - moved; left > 0 && View.Row > FirstRow; --left) {
    View.Current = View.Current->Prev;
    --View.Row;
  }
  if (View.Current == View.First) View.Column = View.Kind.Margin;
}

void PageDown() {
  int following = 0;
  for (Line* line = View.Top->Next; line && following < 44; line = line->Next) ++following;
  if (following < 44) {
    EndOfFile();
    return;
  }
  for (int i = 0; i < 20; ++i) {
    View.Top = View.Top->Next;
    View.Current = View.Current->Next;
  }
  if (!IsRealLine(View.Current)) {
    View.Current = LastReal();
    SettleRow();
  }
}

void EndOfLine() {
  View.Column = std::min(View.Kind.Margin + LastNonBlank(View.Current), MaxColumn);
}

void Click() {
  if (MouseRow < FirstRow || MouseRow > LastRow) return;
  View.Column = std::max(MouseColumn, View.Kind.Margin);
  Line* line = View.Top;
  int row = FirstRow;
  while (row < MouseRow && IsRealLine(line->Next)) {
    line = line->Next;
    ++row;
  }
  if (!IsRealLine(line)) {
    if (line->Prev) {
      line = line->Prev;
      --row;
    }
  }
  View.Current = line;
  View.Row = row;
}

// --- editing --------------------------------------------------------------

// Types one character at the cursor; false when it was refused.
bool TypeChar(char c) {
  Line* line = View.Current;
  const std::size_t longest = static_cast<std::size_t>(View.Kind.Longest);
  const bool insert = state::Settings.ViewerOverstrike == 0;
  std::size_t i = static_cast<std::size_t>(Index());
  if (insert && static_cast<std::size_t>(LastNonBlank(line)) >= longest) {
    View.Status = "line is full, delete characters first";
    return false;
  }
  std::size_t capacity = line->Chars.size();
  bool pastEnd = i >= capacity;
  if (pastEnd && c == ' ' && !insert) {
    View.Column = std::min(View.Column + 1, MaxColumn);
    return true;
  }
  if (pastEnd || (insert && capacity > 0 && line->Chars[capacity - 1] != ' ') ||
      (insert && capacity == 0)) {
    std::size_t grown = std::min(std::max(capacity, static_cast<std::size_t>(View.Column)) + 8, longest);
    if (grown <= i) {
      View.Status = "line is full, delete characters first";
      return false;
    }
    if (!ResizeLine(line, grown)) {
      View.Status = OutOfMemoryText;
      return false;
    }
  }
  if (insert) {
    line->Chars.insert(i, 1, c);
    line->Chars.pop_back();
  } else {
    line->Chars[i] = c;
  }
  View.Column = std::min(View.Column + 1, MaxColumn);
  View.Modified = true;
  return true;
}

void TabToStop() {
  int stop = std::min(((View.Column - 1) / 8) * 8 + 9, MaxColumn);
  while (View.Column < stop) {
    int before = View.Column;
    if (!TypeChar(' ') || View.Column == before) break;
  }
}

// Appends the next line's text at the cursor column and frees that line.
bool JoinNext() {
  Line* line = View.Current;
  Line* next = line->Next;
  if (!IsRealLine(next)) return false;
  std::string head = line->Chars.substr(0, std::min(line->Chars.size(), static_cast<std::size_t>(Index())));
  head.resize(static_cast<std::size_t>(Index()), ' ');
  std::string joined = head + TextOf(next);
  if (joined.size() > static_cast<std::size_t>(View.Kind.Longest)) {
    View.Status = "lines are too long to join";
    return false;
  }
  if (joined.size() > line->Chars.size() &&
      !MemoryFor(joined.size() - line->Chars.size(), 0)) {
    View.Status = OutOfMemoryText;
    return false;
  }
  ResizeLine(line, joined.size());
  line->Chars = joined;
  Unlink(next);
  FreeLine(next);
  View.Modified = true;
  return true;
}

void DeleteChar() {
  Line* line = View.Current;
  std::size_t i = static_cast<std::size_t>(Index());
  if (static_cast<std::size_t>(LastNonBlank(line)) > i) {
    line->Chars.erase(i, 1);
    line->Chars.push_back(' ');
    View.Modified = true;
    return;
  }
  JoinNext();
}

void Backspace() {
  Line* line = View.Current;
  if (View.Column > View.Kind.Margin) {
    std::size_t i = static_cast<std::size_t>(Index());
    if (i <= line->Chars.size()) {
      line->Chars.erase(i - 1, 1);
      line->Chars.push_back(' ');
    }
    --View.Column;
    View.Modified = true;
    return;
  }
  if (!line->Prev) return;
  MoveUp();
  EndOfLine();
  if (!JoinNext()) {
    MoveDown();
    View.Column = 1;
  }
}

void SplitLine() {
  if (state::Settings.ViewerOverstrike == 0) {
    Line* line = View.Current;
    std::size_t i = std::min(static_cast<std::size_t>(Index()), line->Chars.size());
    std::size_t end = static_cast<std::size_t>(LastNonBlank(line));
    std::string tail = end > i ? line->Chars.substr(i, end - i) : std::string();
    if (!MemoryFor(LineCost(tail.size()), 1)) {
      View.Status = OutOfMemoryText;
      return;
    }
    for (std::size_t k = i; k < end; ++k) line->Chars[k] = ' ';
    InsertAfter(line, NewLine(tail));
    View.Modified = true;
  }
  MoveDown();
  View.Column = View.Kind.Margin;
}

void DeleteLine() {
  Line* line = View.Current;
  std::string text = TextOf(line);
  if (!text.empty()) Viewer.DeletedLine = text;
  View.Modified = true;
  if (line == View.First && line->Next == View.Marker) {
    std::fill(line->Chars.begin(), line->Chars.end(), ' ');
    return;
  }
  Line* next = IsRealLine(line->Next) ? line->Next : line->Prev;
  if (View.Top == line) View.Top = next;
  Unlink(line);
  FreeLine(line);
  View.Current = next;
  SettleRow();
}

void RestoreLine() {
  if (Viewer.DeletedLine.empty()) return;
  if (!MemoryFor(LineCost(Viewer.DeletedLine.size()), 1)) {
    View.Status = OutOfMemoryText;
    return;
  }
  Line* line = NewLine(Viewer.DeletedLine);
  InsertBefore(View.Current, line);
  if (View.Top == View.Current) View.Top = line;
  View.Current = line;
  View.Column = View.Kind.Margin;
  View.Modified = true;
}

// --- find -----------------------------------------------------------------

void ForwardFind() {
  std::string answer;
  if (PromptLine(answer, "Forward Find", 20, PrintableChars(), Viewer.SearchText, "SCREEN OUTPUT") !=
          key::NextField ||
      answer.empty())
    return;
  Viewer.SearchText = answer;
  std::string wanted = UpperCase(answer);
  for (Line* line = View.Current->Next; IsRealLine(line); line = line->Next) {
    std::size_t at = UpperCase(line->Chars).find(wanted);
    if (at != std::string::npos) {
      View.Top = View.Current = line;
      View.Row = FirstRow;
      View.Column = std::min(View.Kind.Margin + static_cast<int>(at), MaxColumn);
      View.HighlightTop = true;
      return;
    }
  }
  View.Status = answer + " not found from curent line to end of file";
}

// --- leaving --------------------------------------------------------------

// Writes the text back into its file; false (after reporting the error and
// waiting) when the file cannot be written, a write or the close failed.
// The text goes into a new file that takes the old one's place only when
// complete, so a failed save leaves the file as it was.
bool SaveText() {
  platform::TextFile out;
  platform::OpenText(out, View.FileName, platform::TextMode::Replace, platform::TextFor::People);
  if (CheckIO(IoReport::WaitForKey) != 0) return false;
  // The one line of an empty file stays out of it while it is blank.
  const bool nothing = View.EmptyText && View.First->Next == View.Marker && TextOf(View.First).empty();
  for (Line* line = View.First; !nothing && IsRealLine(line); line = line->Next) {
    if (!platform::WriteLine(out, TextOf(line))) {
      platform::AbandonText(out);
      CheckIO(IoReport::WaitForKey);
      return false;
    }
  }
  platform::CloseText(out);
  return CheckIO(IoReport::WaitForKey) == 0;
}

// True when the viewer may close.  A save that failed keeps the viewer open
// with the text as it is, so that nothing typed is lost.
bool ConfirmLeave() {
  if (View.Kind.Help || !View.Modified) return true;
  char answer = AskChoice(
      View.Truncated ? "Output too large for memory, can only save partial file, Save" : "Save modifications",
      Choices::YesNo, "Screen Output");
  if (answer == key::Escape) return false;
  if (answer == 'Y') {
    // Leaving on a hot key (Alt-X ...) waits at a failed save as well, and
    // the hot key is dropped then: the text stays on the screen.
    const bool unwinding = state::Unwinding();
    if (unwinding) state::LastExitKey = ' ';
    if (!SaveText()) return false;
    if (unwinding) state::LastExitKey = state::UnwindCode;
  }
  return true;
}

// Insert and overstrike change places; the status line shows the new mode.
void ToggleOverstrike() {
  state::Settings.ViewerOverstrike = state::Settings.ViewerOverstrike ? 0 : 1;
  View.Status.clear();
}

// Forward Find; a hot key at its prompt (Alt-X ...) leaves the viewer as
// the unwind code does.  True when the viewer closes.
bool FindOrLeave() {
  ForwardFind();
  return state::Unwinding() && ConfirmLeave();
}

// Handles one key; true when the viewer closes.
bool HandleKey(std::uint8_t key) {
  const bool edit = !View.Kind.Help;
  // A typed letter of the upper half shares its byte with a command code.
  if (key >= 128 && TypedCharacter(key)) {
    if (edit) {
      TypeChar(static_cast<char>(key));
    } else {
      ErrorBeep();
    }
    return false;
  }
  switch (key) {
    case 0:
      switch (LastScanCode) {
        case platform::scan::Up: MoveUp(); return false;
        case platform::scan::Down: MoveDown(); return false;
        case platform::scan::PgUp: PageUp(); return false;
        case platform::scan::PgDn: PageDown(); return false;
        case platform::scan::CtrlPgUp: BeginOfFile(); return false;
        case platform::scan::CtrlPgDn: EndOfFile(); return false;
        case platform::scan::Home: View.Column = View.Kind.Margin; return false;
        case platform::scan::End: EndOfLine(); return false;
        case platform::scan::Left: View.Column = std::max(View.Column - 1, View.Kind.Margin); return false;
        case platform::scan::Right: View.Column = std::min(View.Column + 1, MaxColumn); return false;
        case platform::scan::F2: return FindOrLeave();
        case platform::scan::Insert:
          if (!edit) break;
          ToggleOverstrike();
          return false;
        case platform::scan::Delete:
          if (!edit) break;
          DeleteChar();
          return false;
        case platform::scan::F3:
          if (!edit) break;
          DeleteLine();
          return false;
        case platform::scan::ShiftF3:
          if (!edit) break;
          RestoreLine();
          return false;
        default: break;
      }
      ErrorBeep();
      return false;
    case viewcmd::BeginOfText: BeginOfFile(); return false;
    case viewcmd::EndOfText: EndOfFile(); return false;
    case viewcmd::Find: return FindOrLeave();
    case viewcmd::BeginOfLine: View.Column = View.Kind.Margin; return false;
    case viewcmd::EndOfLine: EndOfLine(); return false;
    case key::Click: Click(); return false;
    case viewcmd::Leave:
    case state::UnwindCode: return ConfirmLeave();
    default: break;
  }
  if (edit) {
    switch (key) {
      case viewcmd::ToggleOverstrike: ToggleOverstrike(); return false;
      case viewcmd::DeleteLine: DeleteLine(); return false;
      case viewcmd::RestoreLine: RestoreLine(); return false;
      case key::Backspace:
      case key::Rubout: Backspace(); return false;
      case key::Tab: TabToStop(); return false;
      case key::Enter: SplitLine(); return false;
      default: break;
    }
    if (key >= 32 && key <= 126) {
      TypeChar(static_cast<char>(key));
      return false;
    }
  }
  ErrorBeep();
  return false;
}

}  // namespace

namespace {

void ShowTextOnce(const std::string& name) {
  const bool textFile = name.rfind("TF-", 0) == 0;
  if (textFile && !state::Settings.UserEditor.empty()) {
    PrepareOutputForEditor(name.substr(3));
    if (RunUserEditor(name.substr(3))) return;
  }
  if (textFile) {
    View.Kind = Profile{false, FrameMode::Plain, 1, 80, 100, static_cast<std::uint8_t>(ColourDisplay ? 0x0E : 0x0F)};
    View.FileName = name.substr(3);
  } else {
    View.Kind = Profile{true, FrameMode::Help, 9, 79, 70, static_cast<std::uint8_t>(ColourDisplay ? 0x0E : 0x0F)};
    View.FileName = state::ProgramDirectoryFile("TAV.DOC");
    ShowNote("Loading TAV.DOC");
    HideCursor();
  }
  platform::TextFile file;
  if (!platform::OpenText(file, View.FileName, platform::TextMode::Read, platform::TextFor::People)) {
    platform::TakeIoResult();
    ShowMessage(textFile ? "Error reading TAV.TMP - Disk full?"
                         : "Error reading TAV.DOC; help not available",
                "", 10);
    return;
  }
  // A fresh text (an outer viewer's text was saved by ShowText).
  View.Lines.clear();
  View.First = View.Marker = View.Top = View.Current = nullptr;
  View.LinesUsed = View.BytesUsed = 0;
  View.Modified = false;
  View.Truncated = false;
  View.EmptyText = false;
  View.Status.clear();
  View.HighlightTop = false;
  Line* topic = nullptr;
  LoadText(file, UpperCase(name), topic);
  if (View.Kind.Help && topic) View.HighlightTop = true;

  DrawFrame();
  if (View.Kind.Help) {
    HideCursor();
  } else {
    ShowCursor();
  }
  const std::string keyword = View.Kind.Help ? "" : "SCREEN OUTPUT";
  bool redraw = true;
  for (;;) {
    const Polled polled = PollKey(keyword);
    if (polled == Polled::NoKey) {
      if (redraw) {
        Refresh();
        redraw = false;
      } else {
        platform::WaitForInput();
      }
      continue;
    }
    std::uint8_t key = LastPolledKey;
    if (polled == Polled::Stop && key != state::UnwindCode) key = viewcmd::Leave;
    if (HandleKey(key)) break;
    redraw = true;
  }
  FreeText();
  ShowCursor();
  ShowMessage("", "", 0);
}

}  // namespace

void ShowText(const std::string& name) {
  // Help can be asked for from inside the viewer (F1 on a text, or at the
  // Forward Find prompt of help itself): the inner viewer must leave the
  // outer one's text and view as they were.
  static int depth = 0;
  std::unique_ptr<ViewState> outer;
  if (depth > 0) outer = std::make_unique<ViewState>(std::move(View));
  ++depth;
  ShowTextOnce(name);
  --depth;
  if (outer) View = std::move(*outer);
}

}  // namespace ui
