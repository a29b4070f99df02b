// Character sets at the edges (see charset.h).
#include "platform/charset.h"

#include <iconv.h>
#include <langinfo.h>

#include <array>
#include <cerrno>
#include <clocale>
#include <cstdlib>

#include "platform/cp437.h"

namespace platform {

namespace {

// The glyphs decoded (0 is a blank there, 255 the no-break space).
const std::array<char32_t, 256>& UnicodeOfCp437() {
  static const std::array<char32_t, 256> table = [] {
    std::array<char32_t, 256> t{};
    for (int i = 0; i < 256; ++i) DecodeUtf8(Cp437Glyph(static_cast<std::uint8_t>(i)), 0, t[i]);
    return t;
  }();
  return table;
}

// Windows-1252's 0x80-0x9F.
constexpr char32_t Windows1252High[32] = {
    U'\u20AC', 0,         U'\u201A', U'\u0192', U'\u201E', U'\u2026', U'\u2020', U'\u2021',
    U'\u02C6', U'\u2030', U'\u0160', U'\u2039', U'\u0152', 0,         U'\u017D', 0,
    0,         U'\u2018', U'\u2019', U'\u201C', U'\u201D', U'\u2022', U'\u2013', U'\u2014',
    U'\u02DC', U'\u2122', U'\u0161', U'\u203A', U'\u0153', 0,         U'\u017E', U'\u0178',
};

// The bare letter of U+00C0 to U+00FF (a blank where CP437 has the letter
// itself or the character is not a letter).
constexpr std::string_view Latin1Bases[64] = {
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    "D", "N", "O", "O", "O", "O", "O", "x", "O", "U", "U", "U", "U", "Y", "TH", "ss",
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    "d", "n", "o", "o", "o", "o", "o", "/", "o", "u", "u", "u", "u", "y", "th", "y",
};

// The bare letters of Latin Extended-A, U+0100 to U+017F, two characters a
// code point ("A " for a one-letter base).
constexpr std::string_view ExtendedABases =
    "A a A a A a C c C c C c C c D d D d E e E e E e E e E e G g G g G g G g H h H h "
    "I i I i I i I i I i IJijJ j K k k L l L l L l L l L l N n N n N n n N n O o O o "
    "O o OEoeR r R r R r S s S s S s S s T t T t T t U u U u U u U u U u U u W w Y y "
    "Y Z z Z z Z z s ";

struct StandIn {
  char32_t Char;
  std::string_view Text;
};

constexpr StandIn StandIns[] = {
    {U'\u00A6', "|"},   {U'\u00A8', "\""},  {U'\u00A9', "(c)"}, {U'\u00AD', ""},
    {U'\u00AE', "(R)"}, {U'\u00AF', "-"},   {U'\u00B3', "3"},   {U'\u00B4', "'"},
    {U'\u00B8', ","},   {U'\u00B9', "1"},   {U'\u00BE', "3/4"}, {U'\u02C6', "^"},
    {U'\u02DC', "~"},   {U'\u2010', "-"},   {U'\u2011', "-"},   {U'\u2012', "-"},
    {U'\u2013', "-"},   {U'\u2014', "-"},   {U'\u2015', "-"},   {U'\u2018', "'"},
    {U'\u2019', "'"},   {U'\u201A', "'"},   {U'\u201B', "'"},   {U'\u201C', "\""},
    {U'\u201D', "\""},  {U'\u201E', "\""},  {U'\u201F', "\""},  {U'\u2020', "+"},
    {U'\u2021', "+"},   {U'\u2022', "*"},   {U'\u2026', "..."}, {U'\u2030', "%o"},
    {U'\u2032', "'"},   {U'\u2033', "\""},  {U'\u2039', "<"},   {U'\u203A', ">"},
    {U'\u2044', "/"},   {U'\u20AC', "EUR"}, {U'\u2122', "(TM)"}, {U'\u2150', "1/7"},
    {U'\u2151', "1/9"}, {U'\u2152', "1/10"}, {U'\u2153', "1/3"}, {U'\u2154', "2/3"},
    {U'\u2155', "1/5"}, {U'\u2156', "2/5"}, {U'\u2157', "3/5"}, {U'\u2158', "4/5"},
    {U'\u2159', "1/6"}, {U'\u215A', "5/6"}, {U'\u215B', "1/8"}, {U'\u215C', "3/8"},
    {U'\u215D', "5/8"}, {U'\u215E', "7/8"}, {U'\u2212', "-"},   {U'\u2215', "/"},
    {U'\u2217', "*"},   {U'\u00D7', "x"},   {U'\u2103', "C"},   {U'\u2109', "F"},
};

// Characters that look like one CP437 has under another code point.
constexpr StandIn LookAlikes[] = {
    {U'\u03BC', "\xE6"},  // Greek mu: the micro sign
    {U'\u03B2', "\xE1"},  // Greek beta: the sharp s the page shows as beta
    {U'\u2126', "\xEA"},  // ohm sign: omega
    {U'\u2205', "\xED"},  // empty set: phi
    {U'\u220A', "\xEE"},  // small element of: epsilon
};

// Spaces that become a plain space, and characters that vanish.
bool IsSpaceLike(char32_t c) {
  return c == U'\u00A0' || (c >= U'\u2000' && c <= U'\u200A') || c == U'\u202F' || c == U'\u205F' ||
         c == U'\u3000';
}
bool Vanishes(char32_t c) {
  return c == U'\uFEFF' || c == U'\u200B' || c == U'\u200C' || c == U'\u200D' || c == U'\u2060' ||
         c == U'\u00AD';
}

// Combining accents joined with the letter before them: grave, acute,
// circumflex, tilde, diaeresis, ring, cedilla.
int AccentIndex(char32_t mark) {
  switch (mark) {
    case U'\u0300': return 0;
    case U'\u0301': return 1;
    case U'\u0302': return 2;
    case U'\u0303': return 3;
    case U'\u0308': return 4;
    case U'\u030A': return 5;
    case U'\u0327': return 6;
    default: return -1;
  }
}
bool IsCombining(char32_t c) { return c >= U'\u0300' && c <= U'\u036F'; }

// The precomposed Latin-1 letter for base + accent, or 0.
char32_t Compose(char32_t base, int accent) {
  struct Entry {
    char Base;
    char32_t Forms[7];  // grave, acute, circumflex, tilde, diaeresis, ring, cedilla
  };
  static constexpr Entry Entries[] = {
      {'A', {U'\u00C0', U'\u00C1', U'\u00C2', U'\u00C3', U'\u00C4', U'\u00C5', 0}},
      {'C', {0, U'\u0106', U'\u0108', 0, 0, 0, U'\u00C7'}},
      {'E', {U'\u00C8', U'\u00C9', U'\u00CA', 0, U'\u00CB', 0, 0}},
      {'I', {U'\u00CC', U'\u00CD', U'\u00CE', U'\u0128', U'\u00CF', 0, 0}},
      {'N', {0, U'\u0143', 0, U'\u00D1', 0, 0, 0}},
      {'O', {U'\u00D2', U'\u00D3', U'\u00D4', U'\u00D5', U'\u00D6', 0, 0}},
      {'U', {U'\u00D9', U'\u00DA', U'\u00DB', U'\u0168', U'\u00DC', U'\u016E', 0}},
      {'Y', {0, U'\u00DD', 0, 0, U'\u0178', 0, 0}},
      {'a', {U'\u00E0', U'\u00E1', U'\u00E2', U'\u00E3', U'\u00E4', U'\u00E5', 0}},
      {'c', {0, U'\u0107', U'\u0109', 0, 0, 0, U'\u00E7'}},
      {'e', {U'\u00E8', U'\u00E9', U'\u00EA', 0, U'\u00EB', 0, 0}},
      {'i', {U'\u00EC', U'\u00ED', U'\u00EE', U'\u0129', U'\u00EF', 0, 0}},
      {'n', {0, U'\u0144', 0, U'\u00F1', 0, 0, 0}},
      {'o', {U'\u00F2', U'\u00F3', U'\u00F4', U'\u00F5', U'\u00F6', 0, 0}},
      {'u', {U'\u00F9', U'\u00FA', U'\u00FB', U'\u0169', U'\u00FC', U'\u016F', 0}},
      {'y', {0, U'\u00FD', 0, 0, U'\u00FF', 0, 0}},
  };
  for (const Entry& e : Entries)
    if (static_cast<char32_t>(static_cast<unsigned char>(e.Base)) == base) return e.Forms[accent];
  return 0;
}

// The one-character ASCII forms of the CP437 bytes, 16 a row.
constexpr char AsciiCells[257] =
    " oo*****#o#oodd*"        // 0-15: faces, suits, bullets, notes, sun
    "><|!PS-|^v><L-^v"        // 16-31: pointers, arrows, pilcrow, section
    " !\"#$%&'()*+,-./"       // 32-127: ASCII, the house as "^"
    "0123456789:;<=>?"
    "@ABCDEFGHIJKLMNO"
    "PQRSTUVWXYZ[\\]^_"
    "`abcdefghijklmno"
    "pqrstuvwxyz{|}~^"
    "CueaaaaceeeiiiAA"        // 128-143
    "EaAooouuyOUcLYPf"        // 144-159
    "aiounNao?--?" "?!<>"     // 160-175: the fractions have no one-letter form
    ".:#|++++++|+++++"        // 176-191: shades, frames
    "++++-++++++++=++"        // 192-207
    "+++++++++++#####"        // 208-223: frames, blocks
    "asGpSsutFOOd8fen"        // 224-239: Greek and mathematics
    "=+><()/~o..vn2# ";       // 240-255
static_assert(sizeof AsciiCells == 257);

// The user's set while the program runs (see ActiveCharset).
UserCharset Active{TerminalCharset::Utf8, {}, true};

// A codeset name in capitals without '-' and '_' ("utf-8" and "UTF8" alike).
std::string Squeezed(std::string_view name) {
  std::string s;
  for (char c : name) {
    if (c == '-' || c == '_') continue;
    s += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
  }
  return s;
}

// Reads an 8-bit set's upper half from iconv; false when iconv does not
// know the set or it is not one byte a character (a byte of the upper half
// that begins a longer sequence, or ASCII that is not ASCII).
bool ReadEightBitSet(const std::string& name, std::array<char32_t, 128>& upper) {
  iconv_t cd = ::iconv_open("UTF-32LE", name.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  bool usable = true;
  for (int b = 0x20; usable && b < 0x100; ++b) {
    if (b == 0x7F) continue;
    char in[1] = {static_cast<char>(b)};
    unsigned char out[8] = {};
    char* inp = in;
    char* outp = reinterpret_cast<char*>(out);
    std::size_t inLeft = 1, outLeft = sizeof out;
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const std::size_t r = ::iconv(cd, &inp, &inLeft, &outp, &outLeft);
    char32_t c = 0;
    if (r == static_cast<std::size_t>(-1)) {
      if (errno == EINVAL) usable = false;  // the start of a longer sequence
    } else if (sizeof out - outLeft == 4) {
      c = static_cast<char32_t>(out[0] | (out[1] << 8) | (out[2] << 16) | (out[3] << 24));
    }
    if (b < 0x80) {
      usable = usable && c == static_cast<char32_t>(b);
    } else {
      upper[static_cast<std::size_t>(b - 0x80)] = c;
    }
  }
  ::iconv_close(cd);
  return usable;
}

// The codeset of the locale the environment names.  The program's own
// locale is put back at once (it stays "C": the program's text is CP437).
// setlocale rather than newlocale, which in glibc keeps a copy of LOCPATH
// that is never freed.
std::string LocaleCodeset() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string own = current ? current : "C";
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    std::string codeset = ::nl_langinfo(CODESET);
    std::setlocale(LC_CTYPE, own.c_str());
    return codeset;
  }
  // Not installed: the codeset part of its name ("fr_FR.ISO-8859-1@euro").
  std::string name;
  for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* v = std::getenv(var);
    if (v && *v) {
      name = v;
      break;
    }
  }
  const std::size_t dot = name.find('.');
  if (dot == std::string::npos) return "";
  std::string codeset = name.substr(dot + 1);
  return codeset.substr(0, codeset.find('@'));
}

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t c) { return UnicodeOfCp437()[c]; }

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

int DecodeUtf8(std::string_view text, std::size_t pos, char32_t& c) {
  if (pos >= text.size()) return 0;
  const auto b0 = static_cast<unsigned char>(text[pos]);
  if (b0 < 0x80) {
    c = b0;
    return 1;
  }
  int length;
  char32_t value;
  char32_t smallest;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, value = b0 & 0x1F, smallest = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, value = b0 & 0x0F, smallest = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, value = b0 & 0x07, smallest = 0x10000;
  } else {
    return 0;
  }
  if (pos + static_cast<std::size_t>(length) > text.size()) return 0;
  for (int i = 1; i < length; ++i) {
    const auto b = static_cast<unsigned char>(text[pos + static_cast<std::size_t>(i)]);
    if ((b & 0xC0) != 0x80) return 0;
    value = (value << 6) | (b & 0x3F);
  }
  if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  c = value;
  return length;
}

bool IsValidUtf8(std::string_view text) {
  char32_t c;
  for (std::size_t pos = 0; pos < text.size();) {
    const int n = DecodeUtf8(text, pos, c);
    if (n == 0) return false;
    pos += static_cast<std::size_t>(n);
  }
  return true;
}

char32_t Windows1252ToUnicode(std::uint8_t b) {
  if (b >= 0x80 && b < 0xA0) return Windows1252High[b - 0x80];
  return b;
}

std::string_view AsciiStandIn(char32_t c) {
  for (const StandIn& s : StandIns)
    if (s.Char == c) return s.Text;
  if (c >= 0xC0 && c <= 0xFF) return Latin1Bases[c - 0xC0];
  if (c >= 0x100 && c <= 0x17F) {
    std::string_view two = ExtendedABases.substr((c - 0x100) * 2, 2);
    return two[1] == ' ' ? two.substr(0, 1) : two;
  }
  return {};
}

std::string Cp437Form(char32_t c, bool& kept) {
  kept = true;
  // ASCII, its control bytes too, is its own form.
  if (c < 0x80) return std::string(1, static_cast<char>(c));
  if (IsSpaceLike(c)) return " ";
  if (Vanishes(c)) return "";
  const int byte = Cp437FromUnicode(c);
  if (byte >= 0) return std::string(1, static_cast<char>(byte));
  for (const StandIn& s : LookAlikes)
    if (s.Char == c) return std::string(s.Text);
  const std::string_view ascii = AsciiStandIn(c);
  if (!ascii.empty()) return std::string(ascii);
  kept = false;
  return "?";
}

TextEncoding GuessTextEncoding(std::string_view bytes) {
  bool high = false;
  for (char ch : bytes)
    if (static_cast<unsigned char>(ch) >= 0x80) {
      high = true;
      break;
    }
  if (!high) return TextEncoding::Cp437;
  if (IsValidUtf8(bytes)) return TextEncoding::Utf8;
  // Score each reading by the upper-half bytes that are plausible in a
  // recipe: letters, degree, fractions, curly quotes and dashes.
  int windows = 0;
  int pc = 0;
  auto letter = [&](std::size_t i) {
    if (i >= bytes.size()) return false;
    const auto c = static_cast<unsigned char>(bytes[i]);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  };
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) continue;
    if (b < 0xA0) {
      // CP437 letters here stand inside words; the Windows quotes, dashes
      // and ellipsis beside blanks (the apostrophe inside them too).
      const bool inWord = i > 0 && letter(i - 1) && letter(i + 1);
      const bool punctuation = b == 0x80 || b == 0x85 || (b >= 0x91 && b <= 0x97) || b == 0x99;
      if (inWord && b != 0x92) ++pc;
      else if (punctuation) ++windows;
      else ++pc;
      continue;
    }
    if ((b >= 0xC0 && b != 0xD7 && b != 0xF7) || b == 0xA0 || b == 0xA3 || b == 0xA9 || b == 0xAE ||
        b == 0xB0 || b == 0xB5 || b == 0xB7 || b == 0xBA || (b >= 0xBC && b <= 0xBE))
      ++windows;
    if (b <= 0xA8 || b == 0xAB || b == 0xAC || b == 0xAD || b == 0xF8 || b == 0xFA || b == 0xFD) ++pc;
  }
  return windows > pc ? TextEncoding::Windows1252 : TextEncoding::Cp437;
}

std::u32string DecodeToUnicode(std::string_view bytes, TextEncoding from) {
  std::u32string out;
  out.reserve(bytes.size());
  switch (from) {
    case TextEncoding::Cp437:
      for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        out += b < 0x80 ? static_cast<char32_t>(b) : Cp437ToUnicode(b);
      }
      break;
    case TextEncoding::Windows1252:
      for (char ch : bytes) {
        const auto b = static_cast<unsigned char>(ch);
        const char32_t c = b < 0x80 ? b : Windows1252ToUnicode(b);
        out += c == 0 ? NotACharacter : c;
      }
      break;
    case TextEncoding::Utf8:
      for (std::size_t pos = 0; pos < bytes.size();) {
        char32_t c = 0;
        const int n = DecodeUtf8(bytes, pos, c);
        if (n == 0) {
          out += NotACharacter;
          ++pos;
          continue;
        }
        pos += static_cast<std::size_t>(n);
        // A letter and the accents after it: join the first accent that
        // makes a precomposed letter; drop the rest.
        if (c < 0x80 && pos < bytes.size()) {
          char32_t mark;
          const int m = DecodeUtf8(bytes, pos, mark);
          if (m > 0 && IsCombining(mark)) {
            const int accent = AccentIndex(mark);
            const char32_t joined = accent >= 0 ? Compose(c, accent) : 0;
            if (joined != 0) c = joined;
            pos += static_cast<std::size_t>(m);
            int k;
            while ((k = DecodeUtf8(bytes, pos, mark)) > 0 && IsCombining(mark)) pos += static_cast<std::size_t>(k);
          }
        } else if (IsCombining(c)) {
          continue;  // an accent with no letter before it
        }
        out += c;
      }
      break;
  }
  return out;
}

std::string Cp437Text(std::u32string_view text, int& unkept) {
  std::string out;
  out.reserve(text.size());
  bool kept;
  for (char32_t c : text) {
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    out += Cp437Form(c, kept);
    if (!kept) ++unkept;
  }
  return out;
}

DecodedText DecodeToCp437(std::string_view bytes, TextEncoding from) {
  DecodedText out;
  out.From = from;
  if (from == TextEncoding::Cp437)
    out.Text.assign(bytes);
  else
    out.Text = Cp437Text(DecodeToUnicode(bytes, from), out.Unkept);
  return out;
}

DecodedText DecodeToCp437(std::string_view bytes) { return DecodeToCp437(bytes, GuessTextEncoding(bytes)); }

std::string Cp437FromEitherForm(std::string_view bytes) {
  if (GuessTextEncoding(bytes) == TextEncoding::Utf8) return DecodeToCp437(bytes, TextEncoding::Utf8).Text;
  return std::string(bytes);
}

int Cp437Key(char32_t c) {
  if (c < 0x80) return static_cast<int>(c);
  if (IsSpaceLike(c)) return ' ';
  if (Vanishes(c)) return NoKey;
  const int byte = Cp437FromUnicode(c);
  if (byte >= 0x80 && byte < 0xFF) return byte;
  for (const StandIn& s : LookAlikes)
    if (s.Char == c) return static_cast<unsigned char>(s.Text[0]);
  return Refused;
}

char AsciiCell(std::uint8_t c) { return AsciiCells[c]; }

UserCharset CharsetNamed(std::string_view codeset) {
  UserCharset charset;
  const std::string squeezed = Squeezed(codeset);
  if (squeezed == "UTF8") return charset;
  charset.DosText = true;
  charset.Terminal = TerminalCharset::Ascii;
  if (squeezed.empty() || squeezed == "ASCII" || squeezed == "USASCII" || squeezed == "ANSIX3.41968" ||
      squeezed == "C" || squeezed == "POSIX")
    return charset;
  if (ReadEightBitSet(std::string(codeset), charset.Upper)) {
    charset.Terminal = TerminalCharset::EightBit;
  } else {
    charset.Upper = {};
  }
  return charset;
}

UserCharset UserCharsetFromEnvironment() {
  const char* forced = std::getenv("TAV_CHARSET");
  const std::string setting = forced ? forced : "";
  if (!setting.empty() && Squeezed(setting) != "DOS") return CharsetNamed(setting);
  UserCharset charset = CharsetNamed(LocaleCodeset());
  if (!setting.empty()) charset.DosText = true;
  return charset;
}

const UserCharset& ActiveCharset() { return Active; }
void SetActiveCharset(const UserCharset& charset) { Active = charset; }
bool PeopleTextIsUtf8() { return Active.Terminal == TerminalCharset::Utf8 && !Active.DosText; }

std::string TerminalForm(std::uint8_t c, const UserCharset& charset) {
  if (charset.Terminal == TerminalCharset::Utf8) return Cp437Glyph(c);
  if (c >= 32 && c < 127) return std::string(1, static_cast<char>(c));
  if (charset.Terminal == TerminalCharset::EightBit) {
    const char32_t u = Cp437ToUnicode(c);
    for (std::size_t i = 0; i < charset.Upper.size(); ++i)
      if (charset.Upper[i] == u) return std::string(1, static_cast<char>(0x80 + i));
  }
  return std::string(1, AsciiCell(c));
}

}  // namespace platform
