#include "platform/charset.h"

#include <string>

#include <gtest/gtest.h>

namespace {

using platform::DecodeToCp437;
using platform::GuessTextEncoding;
using platform::TextEncoding;

TEST(Charset, EveryCp437ByteSurvivesTheTripThroughUnicode) {
  for (int b = 128; b < 255; ++b) {
    bool kept = false;
    const std::string form = platform::Cp437Form(platform::Cp437ToUnicode(static_cast<std::uint8_t>(b)), kept);
    EXPECT_TRUE(kept) << b;
    EXPECT_EQ(form, std::string(1, static_cast<char>(b))) << b;
  }
}

TEST(Charset, Utf8SequencesAreCheckedStrictly) {
  struct Case {
    std::string bytes;
    int length;
    char32_t c;
  };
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
  struct Case {
    const char* what;
    std::string bytes;
    std::string cp437;
    int unkept;
  };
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
    const platform::DecodedText got = DecodeToCp437(c.bytes);
    EXPECT_EQ(got.Text, c.cp437) << c.what;
    EXPECT_EQ(got.Unkept, c.unkept) << c.what;
  }
}

TEST(Charset, BytesThatAreNotTheirEncodingAreCountedAsUnkept) {
  const platform::DecodedText utf = DecodeToCp437("a\xFF" "b", TextEncoding::Utf8);
  EXPECT_EQ(utf.Text, "a?b");
  EXPECT_EQ(utf.Unkept, 1);
  const platform::DecodedText windows = DecodeToCp437("a\x81" "b", TextEncoding::Windows1252);
  EXPECT_EQ(windows.Text, "a?b");
  EXPECT_EQ(windows.Unkept, 1);
}

TEST(Charset, TextAsCharactersOneForEachColumn) {
  using platform::DecodeToUnicode;
  EXPECT_EQ(DecodeToUnicode("Cre\xCC\x80me \xC2\xBD", TextEncoding::Utf8), U"Cr\u00E8me \u00BD");
  EXPECT_EQ(DecodeToUnicode("a\xFF" "b", TextEncoding::Utf8), U"a\uFFFDb");
  EXPECT_EQ(DecodeToUnicode("Cr\xE8me \x93\x81", TextEncoding::Windows1252), U"Cr\u00E8me \u201C\uFFFD");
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

}  // namespace
