/*
 * Checks how text moves between CP437 bytes, Unicode, UTF-8, Windows-1252 and the set a terminal
 * understands. The first tests go from single characters and sequences to whole texts, where the
 * encoding is guessed from the bytes or named by the caller, and characters that CP437 lacks get a
 * close form or are counted as unkept. The UserCharset tests then build a set from a codeset name
 * or from the environment, and use it to write screen cells; typed characters and stored texts
 * come back the other way. Tables of bytes and expected results drive most of this, and the
 * environment test has to clear variables before it sets its own.
 */
#include "platform/charset.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using platform::DecodeToCp437;
using platform::GuessTextEncoding;
using platform::TextEncoding;

TEST(Charset, EveryCp437ByteSurvivesTheTripThroughUnicode) {
  // The lower half is ASCII and needs no table, so the trip starts at 128. It stops at 254: byte
  // 255 is the page's no-break space, and text decoding gives a plain blank for that character.
  for (int b = 128; b < 255; ++b) {
    // Starts as false so that a true can only have come from Cp437Form.
    bool kept = false;
    const std::string form = platform::Cp437Form(platform::Cp437ToUnicode(static_cast<std::uint8_t>(b)), kept);
    EXPECT_TRUE(kept) << b;
    EXPECT_EQ(form, std::string(1, static_cast<char>(b))) << b;
  }
}

TEST(Charset, Utf8SequencesAreCheckedStrictly) {
  // A length of 0 means the bytes must be refused, and then c is not looked at. Otherwise length
  // is the number of bytes the sequence takes up.
  struct Case {
    std::string bytes;
    int length;
    char32_t c;
  };
  // C3 A9 carries the bits 3 and 0x29, and 3 * 64 + 0x29 is 0xE9. The refused rows would give a
  // value too if only the bits were joined: C0 AF and E0 80 AF both come to 0x2F, a slash, ED A0
  // 80 to 0xD800 and F4 90 80 80 to 0x110000. In the Latin-1 row E9 announces three bytes, but the
  // t after it is no continuation byte.
  const Case cases[] = {
      {"A", 1, U'A'},
      {"\xC3\xA9", 2, U'\u00E9'},
      {"\xE2\x80\x94", 3, U'\u2014'},
      {"\xF0\x9F\x8D\x85", 4, U'\U0001F345'},
      {"\xC3", 0, 0},              // cut short
      {"\xC0\xAF", 0, 0},          // overlong
      {"\xE0\x80\xAF", 0, 0},      // overlong
      {"\xED\xA0\x80", 0, 0},      // a surrogate
      {"\xF4\x90\x80\x80", 0, 0},  // past U+10FFFF
      {"\xE9t\xE9", 0, 0},         // Latin-1
      {"\x80", 0, 0},              // a lone continuation byte
  };
  for (const Case& c : cases) {
    char32_t got = 0;
    EXPECT_EQ(platform::DecodeUtf8(c.bytes, 0, got), c.length) << c.bytes;
    if (c.length > 0) {
      EXPECT_EQ(got, c.c) << c.bytes;
      // Encoding the decoded character must give the same bytes again, which ties AppendUtf8 to
      // DecodeUtf8 and to the shortest form.
      std::string again;
      platform::AppendUtf8(again, got);
      EXPECT_EQ(again, c.bytes);
    }
  }
}

TEST(Charset, TheEncodingIsGuessedFromTheBytes) {
  struct Case {
    const char* what;
    std::string bytes;
    TextEncoding expected;
  };
  // The same byte can be good in both 8-bit sets, so its surroundings matter. 0x96 between letters
  // is the CP437 u with circumflex, but between blanks it is the Windows dash. Plain ASCII reads
  // alike in all three and is reported as CP437, which leaves it unchanged. Some literals are
  // split before an e or F because a hex escape would otherwise swallow that letter as another
  // digit.
  const Case cases[] = {
      {"plain ASCII", "2 c  Flour", TextEncoding::Cp437},
      {"UTF-8 accents", "Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e", TextEncoding::Utf8},
      {"UTF-8 degree", "Bake at 425\xC2\xB0" "F", TextEncoding::Utf8},
      {"Latin-1 accents", "Cr\xE8me br\xFBl\xE9" "e", TextEncoding::Windows1252},
      {"Latin-1 degree", "Bake at 425\xB0" "F", TextEncoding::Windows1252},
      {"Latin-1 n tilde", "Jalape\xF1o dip", TextEncoding::Windows1252},
      {"Windows quotes and accents", "\x93Sauc\xE9\x94 \x96 quickly", TextEncoding::Windows1252},
      {"CP437 accents", "Cr\x8Ame br\x96l\x82" "e", TextEncoding::Cp437},
      {"CP437 degree", "Bake at 425\xF8" "F", TextEncoding::Cp437},
      {"CP437 half", "1\xAB cups", TextEncoding::Cp437},
      {"CP437 n tilde", "Jalape\xA4o dip", TextEncoding::Cp437},
      {"CP437 letter inside a word", "na\x8Bve", TextEncoding::Cp437},
      {"CP437 letter ending a word", "caf\x82 au lait", TextEncoding::Cp437},
      {"Windows quotes alone", "\x93Hot\x94 \x96 it\x92s", TextEncoding::Windows1252},
  };
  for (const Case& c : cases) EXPECT_EQ(GuessTextEncoding(c.bytes), c.expected) << c.what;
}

TEST(Charset, TextBecomesCp437WithCloseFormsForWhatThePageLacks) {
  // unkept counts the characters that ended as a question mark. A close form, even a longer one
  // such as 3/4, does not count as a loss.
  struct Case {
    const char* what;
    std::string bytes;
    std::string cp437;
    int unkept;
  };
  // The decomposed row joins e and the combining grave CC 80 into the single byte 0x8A. In the row
  // of spaces and marks the byte-order mark and the zero-width space vanish and the no-break space
  // becomes a blank, so the result is "a bc" with nothing counted as unkept.
  const Case cases[] = {
      {"UTF-8 letters the page has", "K\xC3\xA4se, Jalape\xC3\xB1o, \xC3\xA7", "K\x84se, Jalape\xA4o, \x87", 0},
      {"UTF-8 signs the page has", "425\xC2\xB0 \xC2\xBD \xC2\xBC \xC2\xA3 \xC2\xB5g", "425\xF8 \xAB \xAC \x9C \xE6g",
       0},
      {"UTF-8 decomposed accent", "Cre\xCC\x80me", "Cr\x8Ame", 0},
      {"UTF-8 dashes and quotes", "\xE2\x80\x9CHot\xE2\x80\x9D \xE2\x80\x94 it\xE2\x80\x99s",
       "\"Hot\" - it's", 0},
      {"UTF-8 letters the page lacks", "S\xC3\xA3o \xC3\x80 la \xC5\x93uf \xC3\x98l",
       "Sao A la oeuf Ol", 0},
      {"UTF-8 fractions the page lacks", "\xC2\xBE c, \xE2\x85\x93 t", "3/4 c, 1/3 t", 0},
      {"UTF-8 spaces and marks", "\xEF\xBB\xBF" "a\xC2\xA0" "b\xE2\x80\x8B" "c", "a bc", 0},
      {"UTF-8 with nothing close", "Tomato \xF0\x9F\x8D\x85!", "Tomato ?!", 1},
      {"Latin-1", "Cr\xE8me 425\xB0 \xBD", "Cr\x8Ame 425\xF8 \xAB", 0},
      {"Windows-1252 punctuation", "\x93Hi\x94 \x97 \x85 \x80" "5", "\"Hi\" - ... EUR5", 0},
      {"CP437 stays", "Cr\x8Ame \xF8", "Cr\x8Ame \xF8", 0},
      {"line ends and tabs stay", "a\tb\r\nc\n", "a\tb\r\nc\n", 0},
  };
  for (const Case& c : cases) {
    // No encoding is passed, so the UTF-8, Windows and CP437 rows come out right only if the set
    // is worked out from the bytes first.
    const platform::DecodedText got = DecodeToCp437(c.bytes);
    EXPECT_EQ(got.Text, c.cp437) << c.what;
    EXPECT_EQ(got.Unkept, c.unkept) << c.what;
  }
}

TEST(Charset, BytesThatAreNotTheirEncodingAreCountedAsUnkept) {
  // With the encoding named there is no guess to fall back on. 0xFF cannot occur in UTF-8: it
  // costs one question mark, and decoding goes on with the b right after it.
  const platform::DecodedText utf = DecodeToCp437("a\xFF" "b", TextEncoding::Utf8);
  EXPECT_EQ(utf.Text, "a?b");
  EXPECT_EQ(utf.Unkept, 1);
  // 0x81 has no character in Windows-1252, so it is handled like a malformed UTF-8 byte.
  const platform::DecodedText windows = DecodeToCp437("a\x81" "b", TextEncoding::Windows1252);
  EXPECT_EQ(windows.Text, "a?b");
  EXPECT_EQ(windows.Unkept, 1);
}

TEST(Charset, TextAsCharactersOneForEachColumn) {
  using platform::DecodeToUnicode;
  // Ten bytes become seven characters: the combining accent is merged into its letter, so that one
  // character stands for one column.
  EXPECT_EQ(DecodeToUnicode("Cre\xCC\x80me \xC2\xBD", TextEncoding::Utf8), U"Cr\u00E8me \u00BD");
  // Here a bad byte becomes U+FFFD and not a question mark, so a caller can still tell it from a
  // real one.
  EXPECT_EQ(DecodeToUnicode("a\xFF" "b", TextEncoding::Utf8), U"a\uFFFDb");
  EXPECT_EQ(DecodeToUnicode("Cr\xE8me \x93\x81", TextEncoding::Windows1252), U"Cr\u00E8me \u201C\uFFFD");
  // Tab and 0x01 stay control characters; they are not turned into the glyphs that CP437 draws for
  // such bytes.
  EXPECT_EQ(DecodeToUnicode("Cr\x8Ame\t\x01", TextEncoding::Cp437), U"Cr\u00E8me\t\x01");
  int unkept = 0;
  EXPECT_EQ(platform::Cp437Text(U"Cr\u00E8me \u2014 \U0001F345 \uFFFD", unkept), "Cr\x8Ame - ? ?");
  EXPECT_EQ(unkept, 2);
}

TEST(Charset, StandInsOfExtendedLatinLetters) {
  struct Case {
    char32_t c;
    const char* text;
  };
  const Case cases[] = {
      {U'\u0100', "A"}, {U'\u010D', "c"}, {U'\u0132', "IJ"}, {U'\u0133', "ij"}, {U'\u0141', "L"},
      {U'\u0142', "l"}, {U'\u0152', "OE"}, {U'\u0153', "oe"}, {U'\u0160', "S"},  {U'\u0161', "s"},
      {U'\u0178', "Y"}, {U'\u017D', "Z"},  {U'\u017E', "z"},  {U'\u017F', "s"},  {U'\u2122', "(TM)"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::AsciiStandIn(c.c), c.text) << static_cast<int>(c.c);
}

// The terminal's and the texts' set from a codeset name: UTF-8 as every
// spelling of it, 8-bit sets through iconv, everything else plain ASCII.
TEST(UserCharset, CodesetNamesGiveTheirSet) {
  using platform::TerminalCharset;
  // A byte of 0 marks a row where no character of the upper half is checked.
  struct Case {
    const char* name;
    TerminalCharset terminal;
    std::uint8_t byte;  // a byte of the upper half and the character it is
    char32_t is;
  } cases[] = {
      {"UTF-8", TerminalCharset::Utf8, 0, 0},
      {"utf8", TerminalCharset::Utf8, 0, 0},
      {"ANSI_X3.4-1968", TerminalCharset::Ascii, 0, 0},
      {"C", TerminalCharset::Ascii, 0, 0},
      {"", TerminalCharset::Ascii, 0, 0},
      {"ISO-8859-1", TerminalCharset::EightBit, 0xE9, U'\u00E9'},
      {"ISO-8859-15", TerminalCharset::EightBit, 0xA4, U'\u20AC'},
      {"KOI8-R", TerminalCharset::EightBit, 0x80, U'\u2500'},
      {"CP1252", TerminalCharset::EightBit, 0x80, U'\u20AC'},
      {"EUC-JP", TerminalCharset::Ascii, 0, 0},  // more than one byte a character
      {"NO-SUCH-SET", TerminalCharset::Ascii, 0, 0},
  };
  for (const Case& c : cases) {
    const platform::UserCharset set = platform::CharsetNamed(c.name);
    EXPECT_EQ(set.Terminal, c.terminal) << c.name;
    // DOS text is the default for every terminal set but UTF-8, for plain ASCII terminals too.
    EXPECT_EQ(set.DosText, c.terminal != TerminalCharset::Utf8) << c.name;
    if (c.byte != 0) {
      // Upper holds the characters of bytes 0x80 to 0xFF, so the index is the byte less 0x80: 0xE9
      // is found at 0x69.
      EXPECT_EQ(set.Upper[c.byte - 0x80], c.is) << c.name;
    }
  }
  EXPECT_EQ(platform::CharsetNamed("ISO-8859-1").Upper[0x81 - 0x80], U'\u0081') << "C1 bytes are controls";
  // Zero stands for "no character" in Upper, unlike the real control character that ISO-8859-1 has
  // at the same byte.
  EXPECT_EQ(platform::CharsetNamed("CP1252").Upper[0x81 - 0x80], 0u) << "a byte the set leaves out";
}

TEST(UserCharset, TheEnvironmentNamesTheSet) {
  struct Case {
    const char* charset;  // TAV_CHARSET ("" unset)
    const char* lang;
    platform::TerminalCharset terminal;
    bool dosText;
  } cases[] = {
      {"", "C.UTF-8", platform::TerminalCharset::Utf8, false},
      {"", "C", platform::TerminalCharset::Ascii, true},
      // Not installed here: the codeset part of the name still counts.
      {"", "xx_XX.ISO-8859-1@euro", platform::TerminalCharset::EightBit, true},
      {"", "xx_XX", platform::TerminalCharset::Ascii, true},
      {"DOS", "C.UTF-8", platform::TerminalCharset::Utf8, true},
      {"ascii", "C.UTF-8", platform::TerminalCharset::Ascii, true},
      {"latin1", "C.UTF-8", platform::TerminalCharset::EightBit, true},
      {"UTF-8", "C", platform::TerminalCharset::Utf8, false},
  };
  // Both come before LANG when the locale is looked up, so one left over from the caller's shell
  // would hide the LANG value of every row.
  for (const char* v : {"LC_ALL", "LC_CTYPE"}) ::unsetenv(v);
  for (const Case& c : cases) {
    ::setenv("LANG", c.lang, 1);
    if (*c.charset) {
      ::setenv("TAV_CHARSET", c.charset, 1);
    } else {
      ::unsetenv("TAV_CHARSET");
    }
    // The value DOS changes the form of the texts alone and leaves the terminal as the locale
    // says. The codeset names in the other rows settle both.
    const platform::UserCharset set = platform::UserCharsetFromEnvironment();
    EXPECT_EQ(set.Terminal, c.terminal) << c.charset << " " << c.lang;
    EXPECT_EQ(set.DosText, c.dosText) << c.charset << " " << c.lang;
  }
  ::setenv("LANG", "C", 1);
  ::setenv("LC_ALL", "C.UTF-8", 1);
  EXPECT_EQ(platform::UserCharsetFromEnvironment().Terminal, platform::TerminalCharset::Utf8)
      << "LC_ALL comes before LANG";
  // Leaves the variables unset, so that the values used here do not reach later tests in the same
  // process.
  for (const char* v : {"LC_ALL", "TAV_CHARSET", "LANG"}) ::unsetenv(v);
}

// Each class of the page's characters as a terminal in each set gets it.
TEST(UserCharset, TheScreenIsWrittenInTheTerminalsSet) {
  // Every row gives one CP437 cell and what each of the four terminals must receive for it. Where
  // the set has the character its own byte is sent, such as 0x9C for the degree sign in KOI8-R,
  // and otherwise an ASCII look-alike. That is one byte long in each 8-bit and ASCII column, so
  // one half becomes "?" and not "1/2", which would push the rest of the line aside.
  struct Case {
    const char* what;
    std::uint8_t cp437;
    std::string utf8, latin1, koi8, ascii;
  } cases[] = {
      {"ASCII", 'A', "A", "A", "A", "A"},
      {"accented letter", 0x82, "\xC3\xA9", "\xE9", "e", "e"},
      {"sign", 0xF8, "\xC2\xB0", "\xB0", "\x9C", "o"},
      {"fraction", 0xAB, "\xC2\xBD", "\xBD", "?", "?"},
      {"single frame", 0xC4, "\xE2\x94\x80", "-", "\x80", "-"},
      {"double frame", 0xCD, "\xE2\x95\x90", "=", "\xA0", "="},
      {"double corner", 0xC9, "\xE2\x95\x94", "+", "\xA5", "+"},
      {"vertical", 0xBA, "\xE2\x95\x91", "|", "\xA1", "|"},
      {"block", 0xDB, "\xE2\x96\x88", "#", "\x8D", "#"},
      {"shade", 0xB2, "\xE2\x96\x93", "#", "\x92", "#"},
      {"arrow", 25, "\xE2\x86\x93", "v", "v", "v"},
      {"Greek", 0xE3, "\xCF\x80", "p", "p", "p"},
      {"blank", 0, " ", " ", " ", " "},
  };
  const platform::UserCharset utf8 = platform::CharsetNamed("UTF-8");
  const platform::UserCharset latin1 = platform::CharsetNamed("ISO-8859-1");
  const platform::UserCharset koi8 = platform::CharsetNamed("KOI8-R");
  const platform::UserCharset ascii = platform::CharsetNamed("ANSI_X3.4-1968");
  for (const Case& c : cases) {
    EXPECT_EQ(platform::TerminalForm(c.cp437, utf8), c.utf8) << c.what;
    EXPECT_EQ(platform::TerminalForm(c.cp437, latin1), c.latin1) << c.what;
    EXPECT_EQ(platform::TerminalForm(c.cp437, koi8), c.koi8) << c.what;
    EXPECT_EQ(platform::TerminalForm(c.cp437, ascii), c.ascii) << c.what;
  }
  // AsciiCell must have a printable answer for all 256 bytes, control codes included, and must
  // leave printable ASCII as it is.
  for (int b = 0; b < 256; ++b) {
    const char cell = platform::AsciiCell(static_cast<std::uint8_t>(b));
    EXPECT_TRUE(cell >= 32 && cell <= 126) << b;
    if (b >= 32 && b < 127) {
      EXPECT_EQ(cell, static_cast<char>(b));
    }
  }
}

// A typed character gives its CP437 byte, nothing, or is refused.
TEST(UserCharset, TypedCharactersGiveTheirByteOrAreRefused) {
  // key is an int because it holds either a byte or one of the marks NoKey and Refused.
  struct Case {
    char32_t c;
    int key;
  } cases[] = {
      {U'a', 'a'},
      {U'\u00E9', 0x82},            // e acute
      {U'\u00F1', 0xA4},            // n tilde
      {U'\u00B0', 0xF8},            // degree
      {U'\u00BD', 0xAB},            // one half
      {U'\u00A3', 0x9C},            // pound
      {U'\u03BC', 0xE6},            // Greek mu: the micro sign's byte
      {U'\u2500', 0xC4},            // a frame character
      {U'\u00A0', ' '},             // no-break space
      {U'\u200B', platform::NoKey}, // zero-width space
      {U'\u20AC', platform::Refused},
      {U'\u2019', platform::Refused},  // no ASCII stand-ins from the keyboard
      {U'\u263A', platform::Refused},  // a control byte's glyph: its byte is a command
      {U'\U0001F345', platform::Refused},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::Cp437Key(c.c), c.key) << static_cast<long>(c.c);
}

TEST(UserCharset, OwnTextsAreReadInEitherForm) {
  // The box-drawing row is the hard one: CD BB taken alone is a well-formed UTF-8 pair, but C9
  // before it is not followed by a continuation byte. The text as a whole is therefore not UTF-8
  // and keeps its bytes.
  struct Case {
    std::string bytes, cp437;
  } cases[] = {
      {"Cr\xC3\xA8me 350\xC2\xB0", "Cr\x8Ame 350\xF8"},     // UTF-8
      {"\xEF\xBB\xBFTAV", "TAV"},                              // with a byte-order mark
      {"Cr\x8Ame \xC9\xCD\xBB", "Cr\x8Ame \xC9\xCD\xBB"},     // CP437 stays
      {"plain", "plain"},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::Cp437FromEitherForm(c.bytes), c.cp437) << c.bytes;
}

}  // namespace
