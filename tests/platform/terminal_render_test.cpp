#include "platform/terminal_render.h"

#include <cstring>
#include <string>

#include <gtest/gtest.h>

namespace {

using namespace platform;

struct Screen {
  std::uint8_t cells[VideoBytes];
  Screen() {
    for (int i = 0; i < VideoBytes; i += 2) {
      cells[i] = ' ';
      cells[i + 1] = 0x1E;
    }
  }
  void Put(int line, int column, char c, std::uint8_t attribute) {
    cells[VideoOffset(line, column)] = static_cast<std::uint8_t>(c);
    cells[VideoOffset(line, column) + 1] = attribute;
  }
};

std::string Render(const Screen& s, RenderState& state, int line = 1, int column = 1, bool shown = true) {
  std::string out;
  RenderScreen(s.cells, line, column, shown, state, out);
  return out;
}

TEST(TerminalRender, PcColoursBecomeAnsiColours) {
  struct Case {
    int attribute, current;
    const char* sgr;
  } cases[] = {
      {0x1E, -1, "\x1b[0;93;44m"},   // yellow on blue
      {0x07, -1, "\x1b[0;37;40m"},   // light grey on black
      {0x4F, -1, "\x1b[0;97;41m"},   // white on red
      {0x8E, -1, "\x1b[0;5;93;40m"}, // blinking
      {0x71, -1, "\x1b[0;34;47m"},   // blue on light grey
      {0x63, -1, "\x1b[0;36;43m"},   // cyan on brown
      {0x3D, 0x1D, "\x1b[46m"},      // only the background changes
      {0x1C, 0x1D, "\x1b[91m"},      // only the foreground
      {0x1D, 0x9D, "\x1b[25m"},      // blinking stops
      {0x1D, 0x1D, ""},
  };
  for (const Case& c : cases) {
    std::string out;
    AppendAttribute(c.attribute, c.current, out);
    EXPECT_EQ(out, c.sgr) << std::hex << c.attribute;
  }
}

TEST(TerminalRender, OnlyChangedCellsAreSentAfterTheFirstDraw) {
  Screen s;
  s.Put(1, 1, '\xC9', 0x1E);
  s.Put(1, 2, '\xCD', 0x1E);
  RenderState state;
  std::string first = Render(s, state, 1, 1);
  EXPECT_NE(first.find("\x1b[2J"), std::string::npos);
  EXPECT_NE(first.find("\xE2\x95\x94\xE2\x95\x90"), std::string::npos);  // the box in UTF-8

  EXPECT_EQ(Render(s, state, 1, 1), "");  // nothing changed: nothing sent

  s.Put(5, 10, 'x', 0x1E);  // one character typed into a field
  std::string one = Render(s, state, 5, 11);
  EXPECT_EQ(one, "\x1b[5;10Hx");  // the cursor ends up just after it
  EXPECT_EQ(Render(s, state, 5, 11), "");

  // Further along the same line the cursor steps forward; two changes close
  // together: the cell between is written again rather than jumped over.
  s.Put(5, 20, 'a', 0x1E);
  s.Put(5, 22, 'b', 0x1E);
  EXPECT_EQ(Render(s, state, 5, 23), "\x1b[9Ca b");

  // Many changes are drawn with the cursor hidden.
  for (int c = 1; c <= 20; ++c) s.Put(7, c, '-', 0x1E);
  EXPECT_EQ(Render(s, state, 5, 23), "\x1b[?25l\x1b[7H--------------------\x1b[5;23H\x1b[?25h");

  // The cursor alone moves.
  EXPECT_EQ(Render(s, state, 6, 1), "\x1b[6H");
  EXPECT_EQ(Render(s, state, 6, 1, false), "\x1b[?25l");
}

// A terminal in another set gets each cell in one byte of it: the set's
// character, or the ASCII stand-in for what it lacks.
TEST(TerminalRender, CellsAreWrittenInTheTerminalsSet) {
  struct Case {
    const char* codeset;
    const char* line;  // the first cells as sent
  } cases[] = {
      {"UTF-8", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 Cr\xC3\xA8me 350\xC2\xB0"},
      {"ISO-8859-1", "+=+ Cr\xE8me 350\xB0"},
      {"ANSI_X3.4-1968", "+=+ Creme 350o"},
  };
  for (const Case& c : cases) {
    Screen s;
    const std::string text = "\xC9\xCD\xBB Cr\x8Ame 350\xF8";
    for (std::size_t i = 0; i < text.size(); ++i) s.Put(1, static_cast<int>(i) + 1, text[i], 0x1E);
    CellGlyphs glyphs;
    SetCellGlyphs(glyphs, CharsetNamed(c.codeset));
    RenderState state;
    state.Glyphs = &glyphs;
    const std::string out = Render(s, state, 2, 1);
    EXPECT_NE(out.find(c.line), std::string::npos) << c.codeset;
    // A cell changed later, and a short run written again, in the same set.
    s.Put(1, 5, '\x80', 0x1E);
    s.Put(1, 7, '\x82', 0x1E);
    const std::string again = Render(s, state, 2, 1);
    const std::string expected = TerminalForm(0x80, CharsetNamed(c.codeset)) + "r" +
                                 TerminalForm(0x82, CharsetNamed(c.codeset));
    EXPECT_NE(again.find(expected), std::string::npos) << c.codeset;
  }
}

TEST(TerminalRender, TheLastColumnLeavesTheCursorPlacedAgain) {
  Screen s;
  RenderState state;
  Render(s, state);
  s.Put(3, 80, 'E', 0x1E);
  s.Put(4, 1, 'S', 0x1E);
  EXPECT_EQ(Render(s, state, 1, 1), "\x1b[3;80HE\x1b[4HS\x1b[H");
}

TEST(TerminalRender, ASmallTerminalGetsANoticeUntilItGrows) {
  Screen s;
  RenderState state;
  state.Rows = 24;
  state.Columns = 100;
  std::string notice = Render(s, state);
  EXPECT_NE(notice.find("80 x 25"), std::string::npos);
  EXPECT_EQ(Render(s, state), "");  // not repeated
  state.Rows = 40;
  std::string full = Render(s, state);
  EXPECT_NE(full.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(full.find("80 x 25"), std::string::npos);
}

}  // namespace
