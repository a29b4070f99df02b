// What both recipe readers do with a text: its lines, read from memory or a
// block of a file at a time, a whole file read, blank lines and trailing
// blanks, and the characters of a recipe in the encoding guessed for it.
#include "maintenance/import_text.h"

#include "platform/files.h"

namespace maintenance {

namespace {

// The bytes a file is read in at a time.
constexpr std::size_t BlockSize = 64 * 1024;

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// The bytes at hand: the text in memory, or the block of the file read last.
std::string_view Bytes(const TextCursor& cursor) {
  return cursor.File.IsOpen() ? std::string_view(cursor.Block) : cursor.Text;
}

// True when a byte is at hand, reading the next block of the file when the
// last one is used up.
bool More(TextCursor& cursor) {
  if (cursor.Ended) return false;
  if (cursor.At < Bytes(cursor).size()) return true;
  if (!cursor.File.IsOpen() || cursor.ReadError != 0) return false;
  cursor.Block.resize(BlockSize);
  const std::size_t got = platform::ReadSome(cursor.File, cursor.Block.data(), BlockSize);
  cursor.Block.resize(got);
  cursor.At = 0;
  cursor.ReadError = platform::PeekIoResult();
  return got > 0;
}

}  // namespace

bool OpenTextLines(TextCursor& cursor, const std::string& name, std::size_t maxLength) {
  if (cursor.File.IsOpen()) (void)CloseTextLines(cursor);
  cursor.Text = {};
  cursor.Block.clear();
  cursor.At = 0;
  cursor.MaxLength = maxLength;
  cursor.Ended = cursor.LineCut = false;
  cursor.ReadError = 0;
  cursor.Line = 0;
  return platform::OpenFile(cursor.File, name, platform::OpenMode::Read);
}

bool CloseTextLines(TextCursor& cursor) {
  if (!cursor.File.IsOpen()) return true;
  const bool closed = platform::CloseFile(cursor.File);
  // A failed read is the result the caller hears of, not the close after it.
  const bool readOk = cursor.ReadError == 0;
  if (!readOk) platform::SetIoResult(cursor.ReadError);
  cursor.Block.clear();
  cursor.Block.shrink_to_fit();
  return readOk && closed;
}

bool NextTextLine(TextCursor& cursor, std::string& line) {
  line.clear();
  cursor.LineCut = false;
  if (!More(cursor)) return false;
  if (Bytes(cursor)[cursor.At] == '\x1a') {
    cursor.Ended = true;
    return false;
  }
  ++cursor.Line;
  while (More(cursor)) {
    const char c = Bytes(cursor)[cursor.At];
    if (c == '\x1a') {
      cursor.Ended = true;  // the line read so far is the last
      break;
    }
    ++cursor.At;
    if (c == '\r' || c == '\n') {
      if (c == '\r' && More(cursor) && Bytes(cursor)[cursor.At] == '\n') ++cursor.At;
      break;
    }
    if (line.size() < cursor.MaxLength)
      line += c;
    else
      cursor.LineCut = true;
  }
  // A text made of several files may have a mark in front of each.
  if (line.rfind(ByteOrderMark, 0) == 0) line.erase(0, ByteOrderMark.size());
  return true;
}

std::vector<std::string> SplitTextLines(std::string_view text, std::size_t maxLength) {
  std::vector<std::string> lines;
  TextCursor cursor(text, maxLength);
  std::string line;
  while (NextTextLine(cursor, line)) lines.push_back(line);
  return lines;
}


bool Blank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }
bool Blank(std::u32string_view text) { return text.find_first_not_of(U" \t") == std::u32string_view::npos; }

std::string TrimRight(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return text;
}

std::u32string TrimRight(std::u32string text) {
  while (!text.empty() && (text.back() == U' ' || text.back() == U'\t')) text.pop_back();
  return text;
}

RecipeLines DecodeRecipeLines(const std::vector<std::string>& raw) {
  RecipeLines out;
  out.Lines.reserve(raw.size());
  out.Unkept.assign(raw.size(), 0);
  bool high = false;
  for (const std::string& line : raw)
    for (char c : line) high = high || static_cast<unsigned char>(c) >= 0x80;
  if (!high) {
    // Plain ASCII reads the same in every encoding.
    for (const std::string& line : raw) out.Lines.emplace_back(line.begin(), line.end());
    return out;
  }
  std::string all;
  for (const std::string& line : raw) all += line, all += '\n';
  out.Encoding = platform::GuessTextEncoding(all);
  for (std::size_t i = 0; i < raw.size(); ++i) {
    out.Lines.push_back(platform::DecodeToUnicode(raw[i], out.Encoding));
    (void)platform::Cp437Text(out.Lines.back(), out.Unkept[i]);
  }
  return out;
}

std::string StoredText(std::u32string_view text) {
  int unkept = 0;  // said once for the whole line (NoteUnkeptLines)
  return platform::Cp437Text(text, unkept);
}

void NoteUnkeptLines(const RecipeLines& lines, long firstLine, std::vector<std::string>& notes) {
  for (std::size_t i = 0; i < lines.Unkept.size(); ++i) {
    const int n = lines.Unkept[i];
    if (n == 0) continue;
    notes.push_back("  line " + std::to_string(firstLine + static_cast<long>(i)) + ": " + std::to_string(n) +
                    (n == 1 ? " character" : " characters") + " not in the code page, written as ?");
  }
}

}  // namespace maintenance
