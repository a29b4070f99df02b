// The script backend: keys and clicks from a key script, screen dumps on
// request, no terminal and no waiting.
#include "platform/script.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/backend.h"
#include "platform/input.h"
#include "platform/runtime.h"
#include "platform/screen.h"

namespace platform {

namespace {

// The kind decides where Deliver sends a token: keys go to detail::PendingKeys and clicks to
// detail::PendingMouse. A dump writes the screen at once and leaves no input behind, so ScriptFeed
// goes on past it when the program waits.
enum class TokenKind { Keys, Click, Dump };

struct Token {
  TokenKind Kind = TokenKind::Keys;
  bool Ahead = false;               // written with a leading '!'
  std::vector<std::uint8_t> Keys;   // key bytes as ReadKey returns them
  int Button = 1;                   // 1 left, 2 right
  int Line = 0, Column = 0;
};

std::vector<Token> Tokens;
// Index into Tokens of the next one to give. Given tokens stay in the vector, and the index moves
// only after a check against the size, so ScriptTokensLeft can subtract without wrapping.
std::size_t NextToken = 0;
int DumpCount = 0;
// TAV_SCRIPT_STEPS: the most polls between two tokens (0 = no limit), and
// the polls since the last token was given.
long PollLimit = 0;
long PollsWithoutToken = 0;

struct NamedKey {
  const char* Name;
  std::uint8_t Ascii;  // 0: extended, see Scan
  std::uint8_t Scan;
};

// Searched before the patterns in KeyFromName, without regard to case. Ctrl-] needs an entry
// because the Ctrl- pattern takes letters only.
constexpr NamedKey NamedKeys[] = {
    {"Enter", 13, 0},     {"Esc", 27, 0},        {"Tab", 9, 0},
    {"Backspace", 8, 0},  {"Space", 32, 0},      {"Shift-Tab", 0, scan::ShiftTab},
    {"Up", 0, scan::Up},  {"Down", 0, scan::Down}, {"Left", 0, scan::Left},
    {"Right", 0, scan::Right}, {"Home", 0, scan::Home}, {"End", 0, scan::End},
    {"PgUp", 0, scan::PgUp}, {"PgDn", 0, scan::PgDn}, {"Ctrl-PgUp", 0, scan::CtrlPgUp},
    {"Ctrl-PgDn", 0, scan::CtrlPgDn}, {"Ins", 0, scan::Insert}, {"Insert", 0, scan::Insert},
    {"Del", 0, scan::Delete}, {"Delete", 0, scan::Delete}, {"Shift-F3", 0, scan::ShiftF3},
    {"Ctrl-]", 29, 0},
};

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && SameName(s.substr(0, prefix.size()), prefix);
}

// One key name to its bytes; false when the name is not known.
bool KeyFromName(std::string_view name, std::vector<std::uint8_t>& keys) {
  for (const NamedKey& k : NamedKeys) {
    if (SameName(name, k.Name)) {
      if (k.Ascii != 0) {
        keys.push_back(k.Ascii);
      } else {
        keys.push_back(0);
        keys.push_back(k.Scan);
      }
      return true;
    }
  }
  // The bound is tested after each digit, so a long row of digits stops before n can overflow: F10
  // goes 1, 10 and passes, F11 stops at 11. F0 fails the test for less than 1.
  if (name.size() >= 2 && (name[0] == 'F' || name[0] == 'f')) {
    int n = 0;
    for (std::size_t i = 1; i < name.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
      n = n * 10 + (name[i] - '0');
      if (n > 10) return false;
    }
    if (n < 1) return false;
    keys.push_back(0);
    keys.push_back(static_cast<std::uint8_t>(scan::F1 + n - 1));
    return true;
  }
  // The letter's distance from 'A' is the index into AltLetters, so Alt-C takes entry 2. Like the
  // function keys, it gives two bytes, a 0 and then the scan code.
  if (name.size() == 5 && std::isalpha(static_cast<unsigned char>(name[4]))) {
    int letter = std::toupper(static_cast<unsigned char>(name[4])) - 'A';
    if (StartsWith(name, "Alt-")) {
      keys.push_back(0);
      keys.push_back(scan::AltLetters[letter]);
      return true;
    }
  }
  // Ctrl-A to Ctrl-Z become the control bytes 1 to 26. Ctrl-C is thus 3, which Deliver turns into
  // the end of the program.
  if (name.size() == 6 && StartsWith(name, "Ctrl-") &&
      std::isalpha(static_cast<unsigned char>(name[5]))) {
    keys.push_back(static_cast<std::uint8_t>(std::toupper(static_cast<unsigned char>(name[5])) - 'A' + 1));
    return true;
  }
  return false;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ParseNumberWord(const std::string& word, int low, int high, int& value) {
  // At most three digits keeps the value within 999. Signs are refused as non-digits, and value
  // may have been overwritten even when the result is false.
  if (word.empty() || word.size() > 3) return false;
  value = 0;
  for (char c : word) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    value = value * 10 + (c - '0');
  }
  return value >= low && value <= high;
}

// Parses a whole script; on a fault returns a one-line description.
std::string Parse(std::string_view text, std::vector<Token>& out) {
  // One position and one line count serve the whole parse; the lambdas below share them by
  // reference. Tokens read before a fault are already in out.
  std::size_t i = 0;
  int lineNo = 1;
  auto fault = [&](const std::string& what) {
    return "key script line " + std::to_string(lineNo) + ": " + what;
  };
  // Reads the next blank-separated word (no quotes).
  auto word = [&]() {
    // A '#' ends a word but a quote does not: Esc#x is the key Esc and a comment, while Enter"a"
    // is a single unknown name.
    std::string w;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\n' &&
           text[i] != '\r' && text[i] != '#')
      w += text[i++];
    return w;
  };
  auto skipBlanks = [&]() {
    while (i < text.size()) {
      char c = text[i];
      if (c == '\n') {
        // The only place lines are counted. That is enough because a word stops before a line end
        // and a text that meets one is a fault; a comment leaves its line end for this branch.
        ++lineNo;
        ++i;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++i;
      } else if (c == '#') {
        while (i < text.size() && text[i] != '\n') ++i;
      } else {
        break;
      }
    }
  };
  for (;;) {
    skipBlanks();
    if (i >= text.size()) break;
    Token t;
    // The mark must touch its token. With a blank, a comment or the end after it, the word read
    // below is empty, which is the one way to the "lone '!'" fault.
    if (text[i] == '!') {
      t.Ahead = true;
      ++i;
    }
    if (i < text.size() && text[i] == '"') {
      ++i;
      bool closed = false;
      while (i < text.size()) {
        char c = text[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\n') return fault("unterminated text");
        // The escape replaces c, so an escaped quote does not close the text. \x41 gives 4 * 16 +
        // 1 = 65, the letter A, and \x00 followed by a scan code spells an extended key.
        if (c == '\\' && i < text.size()) {
          char e = text[i++];
          if (e == 'x') {
            int h1 = i < text.size() ? HexDigit(text[i]) : -1;
            int h2 = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
            if (h1 < 0 || h2 < 0) return fault("\\x needs two hexadecimal digits");
            i += 2;
            c = static_cast<char>(h1 * 16 + h2);
          } else if (e == '"' || e == '\\') {
            c = e;
          } else {
            return fault(std::string("unknown escape \\") + e);
          }
        }
        t.Keys.push_back(static_cast<std::uint8_t>(c));
      }
      if (!closed) return fault("unterminated text");
      out.push_back(std::move(t));
      continue;
    }
    std::string w = word();
    if (w.empty()) return fault("a lone '!'");
    if (SameName(w, "dump")) {
      t.Kind = TokenKind::Dump;
    } else if (SameName(w, "click") || SameName(w, "rclick")) {
      t.Kind = TokenKind::Click;
      t.Button = SameName(w, "click") ? 1 : 2;
      // Blanks here include line ends and comments, so the two numbers may stand on later lines; a
      // fault then names the line reached.
      skipBlanks();
      std::string l = word();
      skipBlanks();
      std::string c = word();
      if (!ParseNumberWord(l, 1, ScreenLines, t.Line) ||
          !ParseNumberWord(c, 1, ScreenColumns, t.Column))
        return fault(w + " needs a line 1-25 and a column 1-80");
    } else if (!KeyFromName(w, t.Keys)) {
      return fault("unknown key '" + w + "'");
    }
    out.push_back(std::move(t));
  }
  return "";
}

// Starts a script from its first token, with dump numbers beginning again at 1. PollLimit is left
// alone, and a fault in the script ends the process with code 2.
void Load(std::string_view script) {
  Tokens.clear();
  NextToken = 0;
  DumpCount = 0;
  PollsWithoutToken = 0;
  std::string fault = Parse(script, Tokens);
  if (!fault.empty()) {
    std::fprintf(stderr, "tav: %s\n", fault.c_str());
    std::exit(2);
  }
}

void Dump() {
  ++DumpCount;
  std::ostringstream s;
  s << "=== dump " << DumpCount << " cursor " << WhereY() << ',' << WhereX() << ' '
    << (CursorVisible() ? "shown" : "hidden") << '\n';
  s << ScreenText();
  static const char hex[] = "0123456789ABCDEF";
  for (int line = 1; line <= ScreenLines; ++line) {
    std::string h;
    for (int col = 1; col <= ScreenColumns; ++col) {
      std::uint8_t a = ScreenAttribute(line, col);
      // High nibble first: attribute 0x1F is written as "1F", background 1 and foreground 15.
      h += hex[a >> 4];
      h += hex[a & 15];
    }
    s << h << '\n';
  }
  std::string text = s.str();
  const char* setting = std::getenv("TAV_DUMP");
  if (setting && *setting) {
    // A relative name is taken from the directory the program started in, so a later change of
    // directory does not move the file. It is opened for appending and closed for each dump, so
    // earlier dumps stay in it.
    std::string path = detail::FromStartDirectory(setting);
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) {
      std::fprintf(stderr, "tav: cannot write the dump file %s\n", path.c_str());
      std::exit(2);
    }
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  } else {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
  }
}

// Hands one token to the program.
void Deliver(const Token& t) {
  switch (t.Kind) {
    case TokenKind::Dump:
      Dump();
      break;
    case TokenKind::Click:
      if (detail::MouseAvailable) {
        int buttons = t.Button;
        // A click is two events, the button down and then no button, at the same cell. The column
        // comes first here, though the script gives the line first. Without a mouse the token is
        // used up with no effect.
        detail::PendingMouse.push_back({buttons, t.Column, t.Line});
        detail::PendingMouse.push_back({0, t.Column, t.Line});
      }
      break;
    case TokenKind::Keys:
      for (std::uint8_t k : t.Keys) {
        // Ctrl-C is Ctrl-Break: it never reaches the program.
        if (k == 3) Halt(255);
        detail::PendingKeys.push_back(k);
      }
      break;
  }
}

}  // namespace

namespace detail {

void ScriptReset() {
  Tokens.clear();
  NextToken = 0;
  DumpCount = 0;
}

void StartScriptFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "tav: cannot read the key script %s\n", path.c_str());
    std::exit(2);
  }
  PollLimit = 0;
  if (const char* steps = std::getenv("TAV_SCRIPT_STEPS")) {
    char* end = nullptr;
    PollLimit = std::strtol(steps, &end, 10);
    // The whole setting must be a number: an empty one, trailing characters as in "12x" and
    // negative values are refused.
    if (*steps == '\0' || *end != '\0' || PollLimit < 0) {
      std::fprintf(stderr, "tav: TAV_SCRIPT_STEPS must be a number of polls\n");
      std::exit(2);
    }
  }
  std::ostringstream s;
  s << in.rdbuf();
  ResetScreen();
  ResetInput();
  Load(s.str());
  // Set last, so a script with a fault exits before the script backend becomes active.
  ActiveBackend = Backend::Script;
}

void ScriptFeed(bool blocking) {
  // Typed-ahead tokens are given on either kind of call, but only up to the first plain one. With
  // "Enter !Esc" a poll gets nothing; once a wait has taken Enter, the next call gives Esc.
  while (NextToken < Tokens.size() && Tokens[NextToken].Ahead) {
    PollsWithoutToken = 0;
    Deliver(Tokens[NextToken++]);
  }
  if (!blocking) {
    // A program that looks for a key this often without waiting for one is
    // taken to be going round for ever (each step of a long job polls).
    if (PollLimit > 0 && ++PollsWithoutToken > PollLimit) {
      std::fprintf(stderr, "tav: key script: %ld polls without a key; the program seems to loop\n",
                   PollLimit);
      Halt(3);
    }
    return;
  }
  PollsWithoutToken = 0;
  while (NextToken < Tokens.size()) {
    // The index moves on before delivery, so a token counts as used even when Deliver ends in Halt
    // and a halt handler throws.
    const Token& t = Tokens[NextToken++];
    Deliver(t);
    // One wait takes any dumps in its way and then one key or click token: "dump Enter" writes the
    // screen as it stands at the wait, then gives Enter.
    if (t.Kind != TokenKind::Dump) return;
  }
  // The script is used up and the program waits: end as Ctrl-Break does.
  Halt(255);
}

}  // namespace detail

void UseScriptBackend(std::string_view script, bool mouse) {
  detail::ResetScreen();
  detail::ResetInput();
  Load(script);
  detail::MouseAvailable = mouse;
  detail::ActiveBackend = detail::Backend::Script;
}

void AppendScript(std::string_view script) {
  // Parsed apart from the running script, so line numbers in a fault count from the start of the
  // added text. The new tokens follow those not yet given.
  std::vector<Token> more;
  std::string fault = Parse(script, more);
  if (!fault.empty()) {
    std::fprintf(stderr, "tav: %s\n", fault.c_str());
    std::exit(2);
  }
  for (Token& t : more) Tokens.push_back(std::move(t));
}

std::string ScreenText() {
  std::string s;
  s.reserve((ScreenColumns + 1) * ScreenLines);
  for (int line = 1; line <= ScreenLines; ++line) {
    s += ScreenLine(line);
    s += '\n';
  }
  return s;
}

std::string ScreenLine(int line) {
  std::string s(ScreenColumns, ' ');
  // A line off the screen reads as 80 blanks.
  if (line < 1 || line > ScreenLines) return s;
  const std::uint8_t* cell = VideoMemory() + VideoOffset(line, 1);
  for (int c = 0; c < ScreenColumns; ++c) s[c] = static_cast<char>(cell[c * 2]);
  return s;
}

std::uint8_t ScreenAttribute(int line, int column) {
  if (line < 1 || line > ScreenLines || column < 1 || column > ScreenColumns) return 0;
  return VideoMemory()[VideoOffset(line, column) + 1];
}

int ScriptTokensLeft() { return static_cast<int>(Tokens.size() - NextToken); }

}  // namespace platform
