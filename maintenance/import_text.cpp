// What both recipe readers do with a text: its lines, a whole file read,
// blank lines and trailing blanks.
#include "maintenance/import_text.h"

#include "platform/files.h"

namespace maintenance {

bool NextTextLine(TextCursor& cursor, std::string& line) {
  line.clear();
  const std::string_view text = cursor.Text;
  if (cursor.At >= text.size() || text[cursor.At] == '\x1a') {
    cursor.At = text.size();
    return false;
  }
  while (cursor.At < text.size()) {
    const char c = text[cursor.At];
    if (c == '\x1a') {
      cursor.At = text.size();  // the line read so far is the last
      return true;
    }
    ++cursor.At;
    if (c == '\r' || c == '\n') {
      if (c == '\r' && cursor.At < text.size() && text[cursor.At] == '\n') ++cursor.At;
      return true;
    }
    if (line.size() < cursor.MaxLength) line += c;
  }
  return true;
}

std::vector<std::string> SplitTextLines(std::string_view text, std::size_t maxLength) {
  std::vector<std::string> lines;
  TextCursor cursor{text, 0, maxLength};
  std::string line;
  while (NextTextLine(cursor, line)) lines.push_back(line);
  return lines;
}

bool ReadWholeFile(const std::string& name, std::string& bytes) {
  bytes.clear();
  platform::FileHandle file;
  if (!platform::OpenFile(file, name, platform::OpenMode::Read)) return false;
  char chunk[65536];
  for (;;) {
    const std::size_t got = platform::ReadSome(file, chunk, sizeof chunk);
    if (got == 0) break;
    bytes.append(chunk, got);
  }
  const bool readOk = platform::PeekIoResult() == 0;
  const bool closed = platform::CloseFile(file);
  return readOk && closed;
}

bool Blank(std::string_view text) { return text.find_first_not_of(" \t") == std::string_view::npos; }

std::string TrimRight(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return text;
}

}  // namespace maintenance
