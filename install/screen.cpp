// The installer's screen: the main screen with its frames, the menu of eight
// entries, the help box with its messages and the editor of the path values.
#include <algorithm>
#include <cstring>
#include <string>

#include "install/installer.h"
#include "install/screen_parts.h"
#include "platform/input.h"
#include "platform/screen.h"

namespace install {

namespace {

// The eight labels; 4 to 8 are padded with blanks to 48.
constexpr std::string_view Labels[entry::Count] = {
    "Install Destination Dr/Dir >",
    "Installation Source Dr/Dir >",
    "(Extract data with Measurements set to  >",
    "Perform a NEW Installation of TAV to hard drive ",
    "Perform an UPDATE of TAV (Program & Docs only)  ",
    "Extract DATA FILES only (for floppy install)    ",
    "Type README.TAV                                 ",
    "EXIT                                            ",
};
// RunMenu sizes the menu box from the EXIT label, and the selection bar is as wide as the label
// drawn, so labels of one length keep the bar from changing width. Indexes are entry numbers less
// one, because entries count from 1.
static_assert(Labels[entry::Exit - 1].size() == 48);
static_assert(Labels[entry::NewInstallation - 1].size() == 48);
static_assert(Labels[entry::Update - 1].size() == 48);
static_assert(Labels[entry::DataOnly - 1].size() == 48);

// Box characters: double-line corners, edges and tees.
constexpr char TopLeft = '\xC9', TopRight = '\xBB', BottomLeft = '\xC8', BottomRight = '\xBC';
constexpr char Across = '\xCD', Down = '\xBA', TeeRight = '\xCC', TeeLeft = '\xB9';

// The help of each entry: the action after "Press <Ret> here to " (right-
// aligned in Width columns) on row 21, and up to two lines above it.
struct HelpText {
  // Screen position of the line's first character, counted from 1. An empty Text means there is no
  // line, and ShowEntryHelp then ignores the position.
  int Column, Row;
  std::string_view Text;
};
struct EntryHelp {
  // Columns given to the 20 characters of "Press <Ret> here to ", which start at column 18. 30
  // puts ten blanks in front and the action at column 48; 0 adds none and puts it at column 38.
  int Width;
  std::string_view Action;
  HelpText Lines[2];
};
// In the order of the entry numbers, since ShowEntryHelp looks up entryNumber - 1. Row 19 stays
// free for entries 1 and 2, whose current path is written there.
constexpr EntryHelp Help[entry::Count] = {
    {30, "change.", {{15, 20, "This directory will be created if it does not exist."}, {}}},
    {30, "change.", {}},
    {30,
     "change.",
     {{16, 19, "  Metric measurments use milliliter, grams, etc."},
      {16, 20, "American measurements use cups, quarts, lbs, etc."}}},
    {22,
     "install all TAV Files.",
     {{11, 19, "FOR ALL TAV Ver 1 & 2 updates; & Ver 3-4.11 that want Rel 10"},
      {12, 20, "Nutritional information is from USDA Handbook #8 RELEASE 10"}}},
    {0,
     "install all but the data files.",
     {{27, 19, "Use this option to update TAV."},
      {13, 20, "Or use this to put the program files on floppy #1 (>400K)."}}},
    {0,
     "install the data files only.",
     {{13, 19, "For FLOPPY installs put the program on one disk (above)."},
      {20, 20, "Install the data files on a second floppy."}}},
    {25,
     "type README.TAV",
     {{16, 19, "This displays the abstract and system information."},
      {14, 20, "It also contains information on USDA HB 8 RELEASE 10."}}},
    {0, "exit to DOS (or <Esc> anytime).", {}},
};

// The frame's top left corner. Entry n is drawn on row MenuRow + n, so the eight entries take rows
// 7 to 14 and the bottom edge row 15.
constexpr int MenuColumn = 15, MenuRow = 6;
constexpr int EntryColumn = 17;
constexpr int HelpColumn = 11, HelpWidth = 61;
constexpr int HelpFirstRow = 19, HelpLastRow = 21;
constexpr int HelpRight = HelpColumn + HelpWidth - 1;  // the last column a help line may use

// The top or bottom line of a frame: its two corners and `across` lines
// between them.
std::string FrameEdge(char leftCorner, int across, char rightCorner) {
  // `across` must not be negative, as the cast would turn it into a huge length.
  std::string edge(1, leftCorner);
  edge.append(static_cast<std::size_t>(across), Across);
  edge += rightCorner;
  return edge;
}

// Draws only the border, with the corners on the given columns and rows; what is inside keeps its
// old contents until the caller fills it.
void Frame(int left, int top, int right, int bottom, std::uint8_t attribute) {
  PutText(left, top, FrameEdge(TopLeft, right - left - 1, TopRight), attribute);
  for (int row = top + 1; row < bottom; ++row) {
    PutText(left, row, std::string(1, Down), attribute);
    PutText(right, row, std::string(1, Down), attribute);
  }
  PutText(left, bottom, FrameEdge(BottomLeft, right - left - 1, BottomRight), attribute);
}

// The result is a view into the caller's text, so it must not outlive that text.
std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Draws one menu row, with the value of entries 1 to 3 directly after the label. The two path
// labels have 28 characters and a shown path has 20, so together they fill the same 48 columns as
// the other labels.
void DrawEntry(int entryNumber, bool selected) {
  int row = MenuRow + entryNumber;
  std::string_view label = Labels[entryNumber - 1];
  PutText(EntryColumn, row, label,
          selected ? Attribute(colour::Black, colour::Cyan) : Attribute(colour::White, colour::Blue));
  // Stays empty for entries 4 to 8, which are a label only. Path values arrive padded to 20
  // columns, so a shorter path wipes out the longer one it replaces.
  std::string value;
  if (entryNumber == entry::Destination) value = ShownValue(State.Destination.view());
  if (entryNumber == entry::Source) value = ShownValue(State.Source.view());
  if (entryNumber == entry::Measurement) value = State.Measurement.str();
  if (!value.empty())
    PutText(EntryColumn + static_cast<int>(label.size()), row, value,
            selected ? Attribute(colour::Yellow, colour::Cyan) : Attribute(colour::LightMagenta, colour::Blue));
}

// A path as a line of the help box from `column` shows it with `after`
// following: whole where it fits inside the box, else "..." and its end.
std::string Fitted(std::string_view path, int column, std::size_t after) {
  // Columns left for the path. For the source line, column 16 and 34 characters following give 71
  // - 16 + 1 - 34 = 22, so a path of 30 characters becomes "..." and its last 19.
  int left = HelpRight - column + 1 - static_cast<int>(after);
  // The floor of 3 keeps room - 3 from wrapping below zero; in the tightest case only "..." is
  // shown.
  std::size_t room = static_cast<std::size_t>(left > 3 ? left : 3);
  if (path.size() <= room) return std::string(path);
  return "..." + std::string(path.substr(path.size() - (room - 3)));
}

// HelpLine overwrites just the columns its text covers, so the box has to be cleared before a new
// help or message is written, or the tail of a longer old line would stay.
void ClearHelpBox() {
  for (int row = HelpFirstRow; row <= HelpLastRow; ++row)
    PutText(HelpColumn, row, std::string(HelpWidth, ' '), Attribute(colour::White, colour::Red));
}

void HelpLine(int column, int row, std::string_view text) {
  PutText(column, row, text, Attribute(colour::White, colour::Red));
}

// "Press <Ret> here to " right-aligned in `width` columns, then the action.
void PressLine(int width, std::string_view action) {
  std::string press = "Press <Ret> here to ";
  if (static_cast<int>(press.size()) < width)
    press.insert(0, static_cast<std::size_t>(width) - press.size(), ' ');
  HelpLine(18, HelpLastRow, press + std::string(action));
}

}  // namespace

// Packs a text mode attribute byte: foreground in bits 0 to 3, background in bits 4 to 6, blink
// added for a foreground above 15. Attribute(15, 4) gives 0x4F. A background above 7 loses its
// high bit.
std::uint8_t Attribute(int foreground, int background) {
  return static_cast<std::uint8_t>((foreground & 0x0F) | ((background & 0x07) << 4) |
                                   (foreground > 15 ? colour::Blink : 0));
}

// Writes straight into video memory, two bytes a cell, character first and attribute second. Text
// past the right edge is cut, not wrapped. Row and starting column are not checked, so callers
// must pass a position on the screen, counted from 1.
void PutText(int column, int row, std::string_view text, std::uint8_t attribute) {
  std::uint8_t* video = platform::VideoMemory();
  for (char c : text) {
    if (column > platform::ScreenColumns) break;
    int at = platform::VideoOffset(row, column);
    video[at] = static_cast<std::uint8_t>(c);
    video[at + 1] = attribute;
    ++column;
  }
}

std::uint8_t ReadKeyCode(std::uint8_t& scan) {
  scan = 0;
  std::uint8_t c = platform::ReadKey();
  // The second read takes the other half of an extended key; left unread, it would come back as a
  // key of its own on the next call.
  if (c == key::Extended) scan = platform::ReadKey();
  return c;
}

// Paints from back to front, each part over the one before, so the order matters. The menu is not
// drawn here but by RunMenu.
void DrawMainScreen() {
  platform::SetTextAttr(Attribute(colour::Black, colour::Magenta));
  platform::ClrScr();
  PutText(6, 2,
          "TAV VERSION " + std::string(VersionText) +
              " - INSTALLATION PROGRAM.   FOR NEW INSTALLS AND UPDATES.",
          Attribute(colour::Black, colour::Magenta));
  for (int row = 5; row <= 16; ++row)
    PutText(10, row, std::string(61, ' '), Attribute(colour::White, colour::Cyan));
  std::uint8_t frame = Attribute(colour::Red, colour::LightGray);
  Frame(1, 1, platform::ScreenColumns, 24, frame);
  // Must follow the outer frame, because its two tees replace the side lines at row 3.
  PutText(1, 3, FrameEdge(TeeRight, platform::ScreenColumns - 2, TeeLeft), frame);
  std::uint8_t help = Attribute(colour::White, colour::Red);
  Frame(9, 18, 73, 22, help);
  for (int row = 19; row <= 21; ++row) PutText(10, row, std::string(63, ' '), help);
  PutText(1, 25, std::string(platform::ScreenColumns, ' '), Attribute(colour::White, colour::Black));
}

void ShowEntryHelp(int entryNumber) {
  ClearHelpBox();
  // A number outside the menu leaves the box blank, and the table is not read out of bounds.
  if (entryNumber < 1 || entryNumber > entry::Count) return;
  const EntryHelp& help = Help[entryNumber - 1];
  PressLine(help.Width, help.Action);
  for (const HelpText& line : help.Lines)
    if (!line.Text.empty()) HelpLine(line.Column, line.Row, line.Text);
  // The path entries show their value in front of what it is.
  const std::string_view destinationHelp = " << Install TAV here.", sourceHelp = " << Location of distribution disk.";
  if (entryNumber == entry::Destination)
    HelpLine(16, 19, "     " + Fitted(TrimRight(State.Destination.view()), 21, destinationHelp.size()) +
                         std::string(destinationHelp));
  if (entryNumber == entry::Source)
    HelpLine(16, 19, Fitted(TrimRight(State.Source.view()), 16, sourceHelp.size()) + std::string(sourceHelp));
}

// Numbers below 10 only clear the box. A number from 10 up without a case of its own, and below
// ExtractFailed, shows just the key prompt.
void ShowMessage(int number) {
  ClearHelpBox();
  if (number >= message::ReadmeNotFound)
    PutText(HelpColumn, HelpLastRow, std::string(10, ' ') + "Press Key to continue.",
            Attribute(colour::White | colour::Blink, colour::Red));
  const std::string_view notFound = "  <<  file not found.";
  auto missing = [&](std::string_view name) {
    HelpLine(HelpColumn, HelpFirstRow,
             Fitted(State.SourcePath + std::string(name), HelpColumn, notFound.size()) + std::string(notFound));
  };
  // The path gets what its introduction leaves: after the 24 characters of the source text it
  // starts at column 35 and has 37 columns.
  auto value = [&](int row, std::string_view text, std::string_view path) {
    HelpLine(HelpColumn, row, std::string(text) + Fitted(path, HelpColumn + static_cast<int>(text.size()), 0));
  };
  switch (number) {
    case message::ReadmeNotFound:
      missing(ReadmeName);
      break;
    case message::DestinationFailed:
      HelpLine(HelpColumn, HelpFirstRow, "Unable to change to or create detination drive.");
      break;
    case message::Confirm:
      value(19, "The source Drive/Dir is ", State.Source.view());
      value(20, "The destination Drive/Dir is ", State.Destination.view());
      // Goes over the key prompt written above on the same row. The fixed part is 32 characters
      // long, just as the prompt with its leading blanks is, so nothing of the prompt shows
      // through; a shorter wording would let its end appear.
      HelpLine(HelpColumn, 21, "The data measuements are set to " + State.Measurement.str());
      break;
    case message::DiskFull:
      HelpLine(HelpColumn, HelpFirstRow, "Destination Drive is FULL.");
      break;
    // DOS results 2 and 3, file not found and path not found, share one message naming the file
    // last started or copied.
    case message::StartFailed + 2:
    case message::StartFailed + 3:
      missing(State.LastFile.view());
      break;
    default:
      if (number >= message::ExtractFailed) HelpLine(HelpColumn, HelpFirstRow, "Error extracting files.");
      break;
  }
}

// Redraws the whole menu on each call, so values changed since the last one show up. Up and Down
// stop at the first and last entry instead of wrapping round.
int RunMenu(int selected) {
  std::uint8_t box = Attribute(colour::White, colour::Blue);
  int inner = static_cast<int>(Labels[entry::Exit - 1].size()) + 2;
  Frame(MenuColumn, MenuRow, MenuColumn + inner + 1, MenuRow + entry::Count + 1, box);
  for (int row = MenuRow + 1; row <= MenuRow + entry::Count; ++row)
    PutText(MenuColumn + 1, row, std::string(static_cast<std::size_t>(inner), ' '), box);
  for (int e = 1; e <= entry::Count; ++e) DrawEntry(e, e == selected);
  ShowEntryHelp(selected);
  for (;;) {
    std::uint8_t scan = 0;
    std::uint8_t c = ReadKeyCode(scan);
    int moved = selected;
    if (c == key::Extended && scan == platform::scan::Up && selected > 1) moved = selected - 1;
    if (c == key::Extended && scan == platform::scan::Down && selected < entry::Count)
      moved = selected + 1;
    if (c == key::Enter || c == key::Tab) return selected;
    if (c == key::Escape) return entry::Exit;
    // Repaints just the two rows concerned; the old row has to be drawn before `selected` changes.
    if (moved != selected) {
      DrawEntry(selected, false);
      selected = moved;
      DrawEntry(selected, true);
      ShowEntryHelp(selected);
    }
  }
}

std::string ShownValue(std::string_view value) {
  // Keeps the end of a long path: of 26 characters the first 6 are dropped.
  std::string shown(value.size() > static_cast<std::size_t>(ValueWidth) ? value.substr(value.size() - ValueWidth)
                                                                         : value);
  shown.resize(ValueWidth, ' ');
  return shown;
}

// Edits a copy and stores it on leaving. Enter, Tab, Up and Down keep the edited text, while
// Escape puts the saved one back.
void EditValue(PathValue& value, int column, int row) {
  const PathValue saved = value;
  constexpr std::size_t Width = ValueWidth, Longest = PathValue::Capacity;
  std::string text(TrimRight(value.view()));
  std::size_t cursor = text.size();
  // The first character in view.  The cursor may stand one column past the
  // 20 (after the last character of a full view), as on a full field.
  std::size_t from = 0;
  std::uint8_t fieldColours = Attribute(colour::Yellow, colour::Cyan);
  bool firstKey = true;
  platform::SetCursorVisible(true);
  for (;;) {
    // No blank room at the end while the text is cut at the start.
    from = std::min(from, text.size() > Width ? text.size() - Width : 0);
    if (cursor < from) from = cursor;
    // Scrolls just far enough to keep the cursor within reach: with 30 characters and the cursor
    // at the end, `from` becomes 10 and the cursor stands on column + 20.
    if (cursor > from + Width) from = cursor - Width;
    std::string shown = text.substr(from, Width);
    shown.resize(Width, ' ');
    PutText(column, row, shown, fieldColours);
    platform::GotoXY(column + static_cast<int>(cursor - from), row);
    std::uint8_t scan = 0;
    std::uint8_t c = ReadKeyCode(scan);
    // True for the first key alone. A printable first key replaces the old text, whereas an arrow
    // or Backspace first keeps it for editing.
    bool first = firstKey;
    firstKey = false;
    if (c == key::Enter || c == key::Escape || c == key::Tab) {
      if (c == key::Escape) text = std::string(TrimRight(saved.view()));
      break;
    }
    if (c == key::Extended) {
      if (scan == platform::scan::Up || scan == platform::scan::Down) break;
      if (scan == platform::scan::Left && cursor > 0) --cursor;
      if (scan == platform::scan::Right && cursor < text.size()) ++cursor;
      if (scan == platform::scan::Home) cursor = 0;
      if (scan == platform::scan::End) cursor = text.size();
      if (scan == platform::scan::Delete && cursor < text.size()) text.erase(cursor, 1);
      continue;
    }
    // Both codes erase to the left of the cursor. The Delete key proper comes as an extended key
    // and is handled above.
    if (c == key::Backspace || c == key::Del) {
      if (cursor > 0) text.erase(--cursor, 1);
      continue;
    }
    if (c >= ' ' && c <= '~') {
      if (first) {
        text.clear();
        cursor = 0;
      }
      // At full length a key typed at the end is ignored; typed further left, it pushes out the
      // last character. Dropping that one before inserting keeps the text within the capacity.
      if (cursor >= Longest) continue;
      if (text.size() >= Longest) text.pop_back();
      text.insert(cursor++, 1, static_cast<char>(c));
    }
  }
  text = std::string(TrimRight(text));
  value.assign(text);
  // Shows the end of the path again, wherever the view had been scrolled, in the colours of a
  // selected menu value.
  PutText(column, row, ShownValue(text), fieldColours);
  platform::SetCursorVisible(false);
}

}  // namespace install
