// Character sets at the edges: the program's text is code page 437; text
// from outside (files from other programs, the terminal) arrives as UTF-8,
// Latin-1 / Windows-1252 or CP437 and is turned into CP437 here, character
// by character, with a close ASCII form for what the page lacks.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// The character a CP437 byte shows (bytes 1-31 and 127 as their PC glyphs,
// 0 as a blank, 255 as the no-break space).
char32_t Cp437ToUnicode(std::uint8_t c);

// UTF-8.  DecodeUtf8 reads the sequence at text[pos]: its length (1-4),
// with c the character; 0 when the bytes there are not a valid, complete,
// shortest-form sequence of a character (surrogates and values past
// U+10FFFF are not characters).
void AppendUtf8(std::string& out, char32_t c);
int DecodeUtf8(std::string_view text, std::size_t pos, char32_t& c);
bool IsValidUtf8(std::string_view text);

// Windows-1252, the superset of Latin-1 that such files are written in:
// bytes 0xA0-0xFF are Latin-1, 0x80-0x9F the Windows punctuation (curly
// quotes, dashes, the euro sign, ...); 0 for the five bytes it leaves out.
char32_t Windows1252ToUnicode(std::uint8_t b);

// A close ASCII form of a character code page 437 has no byte for: a letter
// without its accent ("A" for "A grave", "oe" for the ligature), straight
// quotes for curly ones, "-" for dashes, "..." for the ellipsis, "3/4" for
// the fraction; empty when there is none.
std::string_view AsciiStandIn(char32_t c);

// The CP437 form of one character: its byte, a look-alike byte (Greek mu
// for the micro sign's byte, ...), or its ASCII stand-in.  kept is false
// when none of these exists; the text is then "?".  The no-break and thin
// spaces become a plain space; a byte-order mark, zero-width characters and
// soft hyphens give an empty text (and count as kept).
std::string Cp437Form(char32_t c, bool& kept);

enum class TextEncoding : std::uint8_t { Cp437, Utf8, Windows1252 };

// What a text is written in: UTF-8 when it is valid UTF-8 and holds a
// character past ASCII; otherwise Windows-1252 when its upper-half bytes
// read more like Latin letters and kitchen signs in that set than in CP437
// (where most of them would be frame characters or Greek letters);
// otherwise CP437 (also for pure ASCII, where all three agree).
TextEncoding GuessTextEncoding(std::string_view bytes);

// The text as characters, one for each character of the bytes: in UTF-8 a
// letter followed by a combining accent is joined into the accented letter
// first; a byte that is not valid UTF-8 (or one of the five Windows-1252
// leaves out) becomes NotACharacter.  Control bytes stay as they are.  A
// reader that counts columns counts these characters.
constexpr char32_t NotACharacter = U'\uFFFD';
std::u32string DecodeToUnicode(std::string_view bytes, TextEncoding from);
// The CP437 form of the characters (Cp437Form of each); unkept is raised by
// the number written as "?".
std::string Cp437Text(std::u32string_view text, int& unkept);

struct DecodedText {
  std::string Text;      // in CP437
  int Unkept = 0;        // characters written as "?": nothing close in CP437
  TextEncoding From = TextEncoding::Cp437;
};

// The text in CP437.  Line ends, tabs and other control bytes are kept as
// they are.  In UTF-8, a letter followed by a combining accent is joined
// into the accented letter first; a byte that is not valid UTF-8 counts as
// one unkept character.
DecodedText DecodeToCp437(std::string_view bytes, TextEncoding from);
// The same, in the encoding GuessTextEncoding finds.
DecodedText DecodeToCp437(std::string_view bytes);

// A text of the program's own (TAV.TBL, a template, the manual) that may
// have been saved in either form: valid UTF-8 holding a character past
// ASCII is turned into CP437, anything else is taken as CP437 already.
std::string Cp437FromEitherForm(std::string_view bytes);

// The byte a typed character gives, as a DOS keyboard would hand it over:
// its CP437 byte (a letter or sign of the upper half, printable ASCII) or a
// look-alike (Greek mu for the micro sign's byte); a plain space for the
// no-break and thin spaces.  NoKey for a character that types nothing (a
// zero-width one, a byte-order mark); Refused for one the page lacks, and
// for the control glyphs, whose bytes are command keys.
constexpr int NoKey = -1, Refused = -2;
int Cp437Key(char32_t c);

// A one-character ASCII form of every CP437 byte, for a screen that can
// show nothing else: the byte itself from 32 to 126, "+", "-", "=" and "|"
// for the frame characters, the bare letter for an accented one, "#" for
// the blocks, "o" for the degree sign, "^" and "v" for the arrows, ...
char AsciiCell(std::uint8_t c);

// The user's character set: what the terminal shows and sends, and the form
// texts for people (disk output, printouts, saved texts) are written in.
enum class TerminalCharset : std::uint8_t {
  Utf8,      // every character of the page
  EightBit,  // an 8-bit set (ISO-8859-1, KOI8-R, ...): its characters, ASCII for the rest
  Ascii,     // plain ASCII (LANG=C, a set this program cannot use)
};
struct UserCharset {
  TerminalCharset Terminal = TerminalCharset::Utf8;
  // EightBit: the character of each byte 128-255 (0 where the set has none).
  std::array<char32_t, 128> Upper{};
  // Texts for people in the program's own form (CP437, lines ending CR LF)
  // rather than in UTF-8 with LF.
  bool DosText = false;
};

// The set of a codeset name as nl_langinfo(CODESET) or the user gives it:
// UTF-8 (any spelling), ASCII ("ANSI_X3.4-1968", "C", "POSIX"), an 8-bit set
// the system's iconv knows (its table read from iconv); anything else, a
// multibyte set such as EUC-JP too, is ASCII.  DosText unless UTF-8.
UserCharset CharsetNamed(std::string_view codeset);
// TAV_CHARSET when set: a codeset name, or "DOS" for texts for people in the
// program's own form with the terminal in the locale's set; otherwise the
// locale's codeset (LC_ALL, LC_CTYPE, LANG; the codeset part of the name
// when the locale is not installed).
UserCharset UserCharsetFromEnvironment();

// The set the layer works in.  StartPlatform reads it from the environment;
// until then (in-process tests) it is a UTF-8 terminal with texts for people
// in the program's own form, as the program wrote them on DOS.
const UserCharset& ActiveCharset();
void SetActiveCharset(const UserCharset& charset);
// Texts for people are written in UTF-8 with LF line ends.
bool PeopleTextIsUtf8();

// How a CP437 byte is written to a terminal in the set: its UTF-8 glyph, the
// set's byte for the character, or its ASCII cell.
std::string TerminalForm(std::uint8_t c, const UserCharset& charset);

}  // namespace platform
