// The key decoder: terminal bytes to DOS keys and mouse events.
#include "platform/keydecode.h"

#include <string>

#include "platform/input.h"

namespace platform {

namespace {

// The byte that opens an escape sequence is also what the Esc key itself sends, so DecodeInput
// needs the following bytes, or a final call, to tell the two apart.
constexpr std::uint8_t Esc = 27;

// Modifier bits of the xterm parameter (parameter - 1).
constexpr int ModShift = 1, ModAlt = 2, ModCtrl = 4;

// Scan codes of the cursor block: plain (and shifted), with Ctrl, with Alt.
struct NavKey {
  std::uint8_t Plain, Ctrl, Alt;
};
// The plain codes, and the Ctrl codes of PgUp (132) and PgDn (118), repeat the scan constants in
// input.h; the two tables must agree.
constexpr NavKey NavUp{72, 141, 152}, NavDown{80, 145, 160}, NavLeft{75, 115, 155},
    NavRight{77, 116, 157}, NavHome{71, 119, 151}, NavEnd{79, 117, 159}, NavPgUp{73, 132, 153},
    NavPgDn{81, 118, 161}, NavIns{82, 146, 162}, NavDel{83, 147, 163};

// Ctrl wins over Alt when both are held, and Shift alone yields the plain code.
std::uint8_t WithMods(const NavKey& k, int mods) {
  if (mods & ModCtrl) return k.Ctrl;
  if (mods & ModAlt) return k.Alt;
  return k.Plain;
}

// Function key n (1-12) with modifiers, as the PC keyboard codes it.
std::uint8_t FunctionKey(int n, int mods) {
  // F11 and F12 have their own ranges, apart from F1-F10: Shift-F12 is 135 + 12 - 11 = 136.
  if (n >= 11) {
    int base = (mods & ModCtrl) ? 137 : (mods & ModAlt) ? 139 : (mods & ModShift) ? 135 : 133;
    return static_cast<std::uint8_t>(base + n - 11);
  }
  // With several modifiers Ctrl wins, then Alt, then Shift. Shift-F3 is 84 + 3 - 1 = 86, the value
  // of scan::ShiftF3.
  int base = (mods & ModCtrl) ? 94 : (mods & ModAlt) ? 104 : (mods & ModShift) ? 84 : 59;
  return static_cast<std::uint8_t>(base + n - 1);
}

// Compares against ASCII ranges, so the answer does not depend on the locale and any int, even a
// large code point, is valid input.
bool IsLetter(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

InputEvent KeyEvent(std::uint8_t code) { return {InputEvent::Key, code, 0, false, 0, 0}; }
InputEvent ExtendedEvent(std::uint8_t scanCode) {
  return {InputEvent::Extended, scanCode, 0, false, 0, 0};
}

// Alt + a printable character, if the PC keyboard has a code for it.
bool AltKey(int c, std::vector<InputEvent>& out) {
  if (IsLetter(c)) {
    // Setting bit 0x20 folds capitals to lower case, so 'Q' and 'q' both index entry 16, AltQ.
    out.push_back(ExtendedEvent(scan::AltLetters[(c | 0x20) - 'a']));
    return true;
  }
  if (c >= '1' && c <= '9') {
    out.push_back(ExtendedEvent(static_cast<std::uint8_t>(120 + c - '1')));
    return true;
  }
  if (c == '0') {
    out.push_back(ExtendedEvent(129));
    return true;
  }
  return false;
}

// A plain character with modifiers (modifyOtherKeys and CSI u forms).
void CharacterWithMods(int code, int mods, std::vector<InputEvent>& out) {
  // Alt is tried before Ctrl; an Alt combination without a PC code falls through and is handled as
  // if Alt were not held.
  if ((mods & ModAlt) && AltKey(code, out)) return;
  if ((mods & ModCtrl) && IsLetter(code)) {
    // Ctrl-A to Ctrl-Z become 1 to 26. Ctrl-C (3) is turned into an Interrupt here too, so that it
    // acts the same as a raw byte 3.
    int ctl = (code | 0x20) - 'a' + 1;
    if (ctl == 3) {
      out.push_back({InputEvent::Interrupt, 0, 0, false, 0, 0});
    } else {
      out.push_back(KeyEvent(static_cast<std::uint8_t>(ctl)));
    }
    return;
  }
  if (code == 127) code = 8;
  // Codes from 128 up are dropped here: the parameter is a code point, not a CP437 byte.
  if (code >= 0 && code < 128) out.push_back(KeyEvent(static_cast<std::uint8_t>(code)));
}

// The keys of the "CSI n ~" family (also rxvt's '^', '$' and '@' endings).
bool TildeKey(int n, int mods, std::vector<InputEvent>& out) {
  const NavKey* nav = nullptr;
  switch (n) {
    case 1: case 7: nav = &NavHome; break;
    case 2: nav = &NavIns; break;
    case 3: nav = &NavDel; break;
    case 4: case 8: nav = &NavEnd; break;
    case 5: nav = &NavPgUp; break;
    case 6: nav = &NavPgDn; break;
    default: break;
  }
  if (nav) {
    out.push_back(ExtendedEvent(WithMods(*nav, mods)));
    return true;
  }
  int f = 0;
  // The numbering skips 16 and 22, hence the three offsets: 15 is F5, 17 is F6, 21 is F10, 23 is
  // F11.
  if (n >= 11 && n <= 15) f = n - 10;
  else if (n >= 17 && n <= 21) f = n - 11;
  else if (n == 23 || n == 24) f = n - 12;
  if (f) {
    out.push_back(ExtendedEvent(FunctionKey(f, mods)));
    return true;
  }
  // The Linux console, rxvt and screen send shifted F3-F10 as F13-F20.
  static const int shifted[] = {25, 26, 28, 29, 31, 32, 33, 34};
  // The position in the table gives the key: 28 is at index 2, so it becomes Shift-F5.
  for (int i = 0; i < 8; ++i) {
    if (n == shifted[i]) {
      out.push_back(ExtendedEvent(FunctionKey(3 + i, mods | ModShift)));
      return true;
    }
  }
  return false;
}

// Cursor keys and F1-F4 by their final letter (CSI or SS3).
bool LetterKey(char final, int mods, std::vector<InputEvent>& out) {
  const NavKey* nav = nullptr;
  switch (final) {
    case 'A': case 'a': nav = &NavUp; break;
    case 'B': case 'b': nav = &NavDown; break;
    case 'C': case 'c': nav = &NavRight; break;
    case 'D': case 'd': nav = &NavLeft; break;
    case 'H': nav = &NavHome; break;
    case 'F': nav = &NavEnd; break;
    default: break;
  }
  if (nav) {
    out.push_back(ExtendedEvent(WithMods(*nav, mods)));
    return true;
  }
  if (final >= 'P' && final <= 'S') {
    out.push_back(ExtendedEvent(FunctionKey(final - 'P' + 1, mods)));
    return true;
  }
  return false;
}

// The parameter is one more than the modifier bits: 5 gives 4, Ctrl. A missing field (0) and 1
// both mean no modifiers.
int ModsFromParam(int p) { return p > 1 ? p - 1 : 0; }

// Parses "n;n;..." (empty fields as 0).
std::vector<int> Params(std::string_view s) {
  // Starts with one zero field, so callers may read the first and last element even for an empty
  // string.
  std::vector<int> v(1, 0);
  for (char c : s) {
    if (c == ';' || c == ':') {
      v.push_back(0);
    } else if (c >= '0' && c <= '9') {
      v.back() = v.back() * 10 + (c - '0');
      // Capping after each digit keeps a long run of digits from overflowing the int on the next
      // multiplication.
      if (v.back() > 100000) v.back() = 100000;
    }
  }
  return v;
}

// Done means the sequence was consumed, even if it produced no event, and the index has moved past
// it. With the other two results the index and the event list are unchanged, so DecodeInput can
// treat the bytes differently.
enum class Step { Done, Incomplete, NotASequence };

// CSI after "ESC [" at position i (bytes[i] is the first byte after '[').
Step DecodeCsi(std::string_view b, std::size_t& i, std::vector<InputEvent>& out) {
  std::size_t start = i;
  if (start < b.size() && b[start] == '[') {
    // Linux console F1-F5: ESC [ [ A-E.
    if (start + 1 >= b.size()) return Step::Incomplete;
    char c = b[start + 1];
    if (c >= 'A' && c <= 'E') {
      out.push_back(ExtendedEvent(FunctionKey(c - 'A' + 1, 0)));
      i = start + 2;
      return Step::Done;
    }
    return Step::NotASequence;
  }
  std::size_t j = start;
  while (j < b.size()) {
    auto c = static_cast<unsigned char>(b[j]);
    // rxvt ends shifted keys with '$' (an intermediate byte elsewhere).
    if (c == '$' && j > start) break;
    if (c >= 0x20 && c <= 0x3F) {
      ++j;
      continue;
    }
    break;
  }
  if (j >= b.size()) return Step::Incomplete;
  auto final = static_cast<unsigned char>(b[j]);
  if (final < 0x40 && final != '$') return Step::NotASequence;
  if (final > 0x7E) return Step::NotASequence;
  std::string_view body = b.substr(start, j - start);
  // The index moves before the meaning is known, so an unknown but well-formed sequence is
  // swallowed whole instead of appearing as typed characters.
  i = j + 1;

  if (!body.empty() && body[0] == '<') {
    if (final != 'M' && final != 'm') return Step::Done;
    std::vector<int> p = Params(body.substr(1));
    if (p.size() < 3) return Step::Done;
    int code = p[0];
    if (code & (32 | 64 | 128)) return Step::Done;  // motion and wheel
    out.push_back({InputEvent::Mouse, 0, code & 3, final == 'M', p[2], p[1]});
    return Step::Done;
  }
  if (!body.empty() && (body[0] == '?' || body[0] == '>' || body[0] == '=')) return Step::Done;

  std::vector<int> p = Params(body);
  int mods = p.size() > 1 ? ModsFromParam(p[1]) : 0;
  switch (final) {
    case '~':
      // Here the modifiers come before the character: ESC [ 27 ; 5 ; 97 ~ is Ctrl with 'a' and
      // gives key 1. The 'u' form has them the other way round.
      if (p[0] == 27 && p.size() >= 3) {
        CharacterWithMods(p[2], ModsFromParam(p[1]), out);
      } else {
        TildeKey(p[0], mods, out);
      }
      return Step::Done;
    case '^': TildeKey(p[0], mods | ModCtrl, out); return Step::Done;
    case '$': TildeKey(p[0], mods | ModShift, out); return Step::Done;
    case '@': TildeKey(p[0], mods | ModCtrl | ModShift, out); return Step::Done;
    case 'u':
      CharacterWithMods(p[0], mods, out);
      return Step::Done;
    case 'Z':
      out.push_back(ExtendedEvent(scan::ShiftTab));
      return Step::Done;
    case 'a': case 'b': case 'c': case 'd':  // rxvt shifted arrows
      LetterKey(static_cast<char>(final), ModShift, out);
      return Step::Done;
    default:
      LetterKey(static_cast<char>(final), mods, out);  // unknown finals are dropped
      return Step::Done;
  }
}

// SS3 after "ESC O" (bytes[i] is the first byte after 'O').
Step DecodeSs3(std::string_view b, std::size_t& i, std::vector<InputEvent>& out) {
  std::size_t j = i;
  while (j < b.size() && ((b[j] >= '0' && b[j] <= '9') || b[j] == ';')) ++j;
  if (j >= b.size()) return Step::Incomplete;
  char final = b[j];
  std::vector<int> p = Params(b.substr(i, j - i));
  // Taking the last field accepts both ESC O 5 A and ESC O 1 ; 5 A as Ctrl-Up; without digits it
  // is 0, no modifiers.
  int mods = ModsFromParam(p.back());
  if (final == 'M') {
    out.push_back(KeyEvent(13));  // keypad Enter
  } else if (final >= 'a' && final <= 'd') {
    LetterKey(final, mods | ModCtrl, out);  // rxvt ctrl arrows
  } else if (!LetterKey(final, mods, out)) {
    return Step::NotASequence;
  }
  i = j + 1;
  return Step::Done;
}

// Length of a UTF-8 sequence from its first byte (0: not a lead byte).
int Utf8Length(unsigned char c) {
  if (c >= 0xC2 && c <= 0xDF) return 2;
  if (c >= 0xE0 && c <= 0xEF) return 3;
  if (c >= 0xF0 && c <= 0xF4) return 4;
  return 0;
}

// The key of a typed character (nothing for one that types nothing).
void CharacterKey(char32_t c, std::vector<InputEvent>& out) {
  const int key = c == 0 ? Refused : Cp437Key(c);
  if (key == Refused) {
    out.push_back({InputEvent::Refused, 0, 0, false, 0, 0});
  } else if (key != NoKey) {
    out.push_back(KeyEvent(static_cast<std::uint8_t>(key)));
  }
}

}  // namespace

std::size_t DecodeInput(std::string_view b, bool final, std::vector<InputEvent>& out,
                        const UserCharset& charset) {
  std::size_t i = 0;
  while (i < b.size()) {
    auto c = static_cast<unsigned char>(b[i]);
    if (c == Esc) {
      if (i + 1 >= b.size()) {
        if (!final) return i;
        out.push_back(KeyEvent(Esc));
        ++i;
        continue;
      }
      auto next = static_cast<unsigned char>(b[i + 1]);
      if (next == '[' || next == 'O') {
        std::size_t j = i + 2;
        Step s = next == '[' ? DecodeCsi(b, j, out) : DecodeSs3(b, j, out);
        if (s == Step::Done) {
          i = j;
          continue;
        }
        if (s == Step::Incomplete && !final) return i;
        if (j == i + 2 && i + 2 >= b.size()) {
          // Nothing after ESC [ or ESC O within the timeout: Alt-[ or Alt-O.
          out.push_back(ExtendedEvent(next == 'O' ? scan::AltO : 26));
          i += 2;
          continue;
        }
        if (next == 'O') {
          out.push_back(ExtendedEvent(scan::AltO));
          i += 2;
        } else {
          out.push_back(KeyEvent(Esc));
          i += 1;
        }
        continue;
      }
      if (next != Esc && AltKey(next, out)) {
        i += 2;
        continue;
      }
      out.push_back(KeyEvent(Esc));
      ++i;
      continue;
    }
    if (c == 3) {
      out.push_back({InputEvent::Interrupt, 0, 0, false, 0, 0});
      ++i;
      continue;
    }
    if (c == 127 || c == 8) {
      out.push_back(KeyEvent(8));
      ++i;
      continue;
    }
    if (c == 0) {
      out.push_back(ExtendedEvent(3));
      ++i;
      continue;
    }
    if (c < 0x80) {
      out.push_back(KeyEvent(c));
      ++i;
      continue;
    }
    if (charset.Terminal == TerminalCharset::EightBit) {
      CharacterKey(charset.Upper[c - 0x80], out);
      ++i;
      continue;
    }
    // UTF-8 (also taken under plain ASCII, where no byte past 127 is
    // anything else).
    int n = Utf8Length(c);
    if (n > 0 && i + static_cast<std::size_t>(n) > b.size()) {
      // The rest of the character may be on its way.
      bool partial = true;
      for (std::size_t k = i + 1; k < b.size(); ++k)
        partial = partial && (static_cast<unsigned char>(b[k]) & 0xC0) == 0x80;
      if (partial && !final) return i;
    }
    char32_t cp = 0;
    const int length = DecodeUtf8(b, i, cp);
    if (length == 0) {
      // Not UTF-8: this byte and the continuation bytes after it.
      out.push_back({InputEvent::Refused, 0, 0, false, 0, 0});
      ++i;
      while (i < b.size() && (static_cast<unsigned char>(b[i]) & 0xC0) == 0x80) ++i;
      continue;
    }
    i += static_cast<std::size_t>(length);
    CharacterKey(cp, out);
  }
  return i;
}

}  // namespace platform
