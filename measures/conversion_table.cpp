/*
 * Loads TAV.TBL into the shared ConversionTable and reads and writes single conversion lines.
 * LoadConversionTable opens the file, asking for another directory after a failure, and hands a
 * TableReader to ReadTable, which takes vitamin allowances, mineral allowances and conversions in
 * that fixed order. A '!' line closes each allowance section, so its position matters there, while
 * among the conversions it is skipped. Accepted conversions also feed MeasureList, the
 * star-separated text in which measurement names are looked up.
 */
#include "measures/conversion_table.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/files.h"
#include "platform/runtime.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "ui/errors.h"
#include "ui/field.h"
#include "ui/screen.h"

namespace measures {

// ConversionCount tells how many leading entries are in use. Lookups take the first match, so when
// two lines give the same pair of measurements the earlier one counts.
ConversionTableData ConversionTable{};

namespace {

constexpr std::size_t MaxLineLength = 80;

bool IsCommentLine(std::string_view line) { return !line.empty() && line[0] == '!'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string PadTo(std::string_view s, std::size_t width) {
  std::string r(s);
  r += ' ';
  while (r.size() < width) r += ' ';
  return r;
}

// TAV.TBL read line by line with one line of look-ahead, so that "the file is
// at its end" is known right after the last line was read, whatever way the
// file ends.
struct TableReader {
  platform::TextFile File;
  std::string Next;
  bool HasNext = false;

  void Start() { Advance(); }
  void Advance() {
    HasNext = platform::ReadLine(File, Next);
    if (HasNext && Next.size() > MaxLineLength) Next.resize(MaxLineLength);
    if (!HasNext) platform::TakeIoResult();
  }
  // The next line; false when there is none.
  bool Read(std::string& line) {
    if (!HasNext) return false;
    line = Next;
    // The line is copied out before the look-ahead moves on, so AtEnd can already be true while
    // the caller still holds an unhandled last line.
    Advance();
    return true;
  }
  bool AtEnd() const { return !HasNext; }
  void Close() {
    platform::CloseText(File);
    platform::TakeIoResult();
  }
};

// Closes the table first because Halt does not come back; ReadTable relies on that and has no
// return after its calls.
[[noreturn]] void EndWithMessage(TableReader& reader, const std::string& text) {
  reader.Close();
  ui::ShowMessage(text, "TAV.TBL", 10);
  platform::Halt(0);
}

void CheckOutdatedLine(TableReader& reader, std::string_view line) {
  if (line.find("m (g)") == std::string_view::npos) return;
  ui::ShowMessage("Outdated TAV.TBL file, use INSTALL.EXE to update", "", 250);
  if (ui::AskChoice("Continue with incorrect RDA settings in table file", ui::Choices::YesNo, "") == 'N') {
    reader.Close();
    platform::Halt(0);
  }
}

// Reads the open table into ConversionTable; ends the program when the file
// stops before the conversions or overfills an allowance section.
void ReadTable(TableReader& reader) {
  const int set = state::Settings.RdaSet;
  state::SetAllowanceName();
  ui::ShowNote("Reading in table (TAV.TBL)");
  // Slots the file does not fill, such as minerals 4 and 5, must read as 0, and nothing of an
  // earlier load may remain.
  ClearConversionTable();
  reader.Start();

  const char* incomplete = "Incomplete table file. Exiting";
  std::string line;
  bool got;
  do {
    got = reader.Read(line);
  } while (got && IsCommentLine(line));
  if (!got || reader.AtEnd()) EndWithMessage(reader, incomplete);

  // Vitamins: from the first value line up to the first '!' line.
  int slot = 1;
  for (;;) {
    if (slot > AllowanceSlots) EndWithMessage(reader, "Too many vitamin lines in table file. Exiting");
    ConversionTable.VitaminAllowances[slot - 1] = AllowanceValue(line, set);
    ++slot;
    reader.Read(line);
    if (IsCommentLine(line) || reader.AtEnd()) break;
  }
  if (reader.AtEnd()) EndWithMessage(reader, incomplete);

  // Minerals: the line after the one '!' line is always the first mineral
  // line; slot 3 is followed by slot 6.
  reader.Read(line);
  slot = 1;
  for (;;) {
    if (slot > AllowanceSlots) EndWithMessage(reader, "Too many mineral lines in table file. Exiting");
    CheckOutdatedLine(reader, line);
    ConversionTable.MineralAllowances[slot - 1] = AllowanceValue(line, set);
    slot = slot == 3 ? 6 : slot + 1;
    if (reader.AtEnd()) break;
    reader.Read(line);
    if (IsCommentLine(line) || reader.AtEnd()) break;
  }
  // The '!' line that closes the minerals needs at least one more line after it, or the file
  // counts as incomplete.
  if (reader.AtEnd()) EndWithMessage(reader, incomplete);

  // Conversions: '!' lines anywhere are skipped, and so are lines that are
  // not of the form factor * from = to.
  int count = 0;
  // The count is tested before the read, so lines past MaxConversions stay unread and bring no
  // message. It grows only for accepted lines, which keeps the entries without gaps.
  while (count < MaxConversions && reader.Read(line)) {
    if (IsCommentLine(line)) continue;
    ConversionEntry entry;
    if (!ParseConversionLine(line, entry)) continue;
    ConversionTable.ConversionEntries[count++] = entry;
    AddToMeasureList(entry.FromMeasure.view());
    AddToMeasureList(entry.ToMeasure.view());
  }
  reader.Close();
  ConversionTable.ConversionCount = static_cast<std::int16_t>(count);
}

// The table cannot be opened: ask for the program's directory; an empty
// answer ends the program.
void AskForProgramPath() {
  ui::ShowMessage("Cannot locate " + TablePath() + ", Please specify path where TAV is installed",
                  "", 300);
  std::string answer;
  ui::PromptLine(answer, "Enter Path of TAV installation (<Esc> to exit)", 29, ui::NameChars(),
                 "", "TAV Path");
  if (answer.empty()) platform::Halt(0);
  state::Settings.ProgramPath.assign(platform::WithSeparator(answer));
}

}  // namespace

// Slots count from 1; one outside the range gives 0, the same as a slot the table left empty.
float VitaminAllowance(int slot) {
  return slot >= 1 && slot <= AllowanceSlots ? ConversionTable.VitaminAllowances[slot - 1] : 0.0f;
}

float MineralAllowance(int slot) {
  return slot >= 1 && slot <= AllowanceSlots ? ConversionTable.MineralAllowances[slot - 1] : 0.0f;
}

std::string TablePath() { return state::ProgramDirectoryFile("TAV.TBL"); }

void ClearConversionTable() {
  for (int k = 0; k < AllowanceSlots; ++k) {
    ConversionTable.VitaminAllowances[k] = 0.0f;
    ConversionTable.MineralAllowances[k] = 0.0f;
  }
  for (ConversionEntry& e : ConversionTable.ConversionEntries) {
    e.Factor.clear();
    e.FromMeasure.clear();
    e.ToMeasure.clear();
  }
  ConversionTable.ConversionCount = 0;
  ConversionTable.MeasureList.clear();
  // SER is known without a table line, and its closing star opens the next name: adding TSP gives
  // "*SER*TSP*".
  ConversionTable.MeasureList.assign("*SER*");
}

void AddToMeasureList(std::string_view name) {
  if (name.empty()) return;
  std::string list = ConversionTable.MeasureList.str();
  // Stars on both sides make the search match whole names, so TB is still added when TBS is in the
  // list.
  std::string marked(1, '*');
  marked += name;
  marked += '*';
  if (list.find(marked) != std::string::npos) return;
  list += name;
  list += '*';
  ConversionTable.MeasureList.assign(list);  // cut at the capacity
}

// Leaves the entry untouched when it returns false. " 16 * tbs = cup" gives factor 16, from TBS,
// to CUP.
bool ParseConversionLine(std::string_view line, ConversionEntry& entry) {
  const std::string up = ui::UpperCase(line);
  const std::size_t star = up.find('*');
  const std::size_t equals = up.find('=');
  if (star == std::string::npos || equals == std::string::npos || equals < star) return false;
  std::string_view text(up);
  std::string_view factor = TrimBlanks(text.substr(0, star));
  std::string_view from = TrimBlanks(text.substr(star + 1, equals - star - 1));
  std::string_view to = TrimBlanks(text.substr(equals + 1, 35));
  if (factor.empty() || from.empty() || to.empty()) return false;
  entry.Factor.clear();
  entry.FromMeasure.clear();
  entry.ToMeasure.clear();
  entry.Factor.assign(factor);
  entry.FromMeasure.assign(TrimBlanks(from.substr(0, 3)));
  entry.ToMeasure.assign(TrimBlanks(to.substr(0, 3)));
  return true;
}

// Factor 16 from TBS to CUP gives " 16   *  TBS  =  CUP", which ParseConversionLine reads back.
std::string FormatConversionLine(std::string_view factor, std::string_view from, std::string_view to) {
  std::string line(1, ' ');
  line += PadTo(factor, 5);
  line += "*  ";
  line += PadTo(from, 5);
  line += "=  ";
  line += to;
  return line;
}

float AllowanceValue(std::string_view line, int set) {
  if (set < 1) return 0.0f;
  // Columns start 10 apart and are read 9 wide: set 1 takes offsets 19 to 27, set 2 takes 29 to
  // 37. A line that ends before its column gives 0.
  const std::size_t start = static_cast<std::size_t>(10 * set + 9);
  if (start >= line.size()) return 0.0f;
  return ui::NumberValue(line.substr(start, 9));
}

void LoadConversionTable() {
  for (;;) {
    // Each attempt gets a fresh reader. A failed open leaves the table in memory as it was, since
    // clearing happens only in ReadTable.
    TableReader reader;
    platform::OpenText(reader.File, TablePath(), platform::TextMode::Read, platform::TextFor::People);
    if (ui::CheckIO(ui::IoReport::NoWait) != 0) {
      AskForProgramPath();
      continue;
    }
    ReadTable(reader);
    return;
  }
}

}  // namespace measures
