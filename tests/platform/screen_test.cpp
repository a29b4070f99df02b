#include "platform/screen.h"

#include <string>

#include <gtest/gtest.h>

#include "platform/script.h"
#include "platform/sound.h"

namespace {

using namespace platform;

TEST(CellArray, IsLaidOutLikeTextModeVideoMemory) {
  UseScriptBackend("");
  SetTextAttr(0x1E);
  GotoXY(5, 3);
  WriteText("AB");
  const std::uint8_t* v = VideoMemory();
  EXPECT_EQ(VideoOffset(3, 5), (2 * 80 + 4) * 2);
  // The last cell: (24 * 80 + 79) * 2 = 3998 for the character, with its attribute in the byte
  // after it.
  EXPECT_EQ(VideoOffset(25, 80), 3998);
  EXPECT_EQ(v[VideoOffset(3, 5)], 'A');
  EXPECT_EQ(v[VideoOffset(3, 5) + 1], 0x1E);
  EXPECT_EQ(v[VideoOffset(3, 6)], 'B');
  // Writing the bytes directly shows up as screen text.
  VideoMemory()[VideoOffset(25, 1)] = '#';
  EXPECT_EQ(ScreenLine(25)[0], '#');
}

TEST(Console, ColoursSetTheAttributeNibbles) {
  UseScriptBackend("");
  // TextColor replaces the low nibble and the blink bit, TextBackground just bits 4 to 6. So 31 on
  // 0x07 gives 15 plus blink, 0x8F, and background 9 is cut to 1, turning 0x1E into 0x1F.
  struct Case {
    std::uint8_t before;
    int foreground, background;
    std::uint8_t after;
  } cases[] = {
      {0x07, 14, 1, 0x1E}, {0x07, 31, 0, 0x8F},  // above 15: blinking
      {0x8F, 0, 7, 0x70},  {0x00, 16, 7, 0xF0}, {0x1E, 15, 9, 0x1F},  // background 0-7 only
  };
  for (const Case& c : cases) {
    SetTextAttr(c.before);
    TextColor(c.foreground);
    TextBackground(c.background);
    EXPECT_EQ(TextAttr(), c.after) << c.foreground << "/" << c.background;
  }
}

TEST(Console, WritingWrapsScrollsAndClears) {
  UseScriptBackend("");
  SetTextAttr(0x1E);
  GotoXY(79, 1);
  WriteText("xyz");
  EXPECT_EQ(ScreenLine(1).substr(78), "xy");
  EXPECT_EQ(ScreenLine(2)[0], 'z');
  EXPECT_EQ(WhereX(), 2);
  EXPECT_EQ(WhereY(), 2);

  GotoXY(1, 25);
  WriteText("last");
  WriteText("\r\n");  // at the bottom a line end scrolls everything up
  EXPECT_EQ(ScreenLine(24).substr(0, 4), "last");
  EXPECT_EQ(ScreenLine(1)[0], 'z');
  EXPECT_EQ(ScreenLine(25), std::string(80, ' '));
  EXPECT_EQ(ScreenAttribute(25, 1), 0x1E);  // the new line takes the current attribute
  EXPECT_EQ(WhereY(), 25);
  EXPECT_EQ(WhereX(), 1);

  GotoXY(3, 24);
  WriteText("\bQ");  // backspace moves back one column
  EXPECT_EQ(ScreenLine(24).substr(0, 4), "lQst");
  // Q left the cursor in column 3, so ClrEol blanks columns 3 to 80 in the new attribute and
  // column 2 keeps 0x1E.
  SetTextAttr(0x4F);
  ClrEol();
  EXPECT_EQ(ScreenLine(24), "lQ" + std::string(78, ' '));
  EXPECT_EQ(ScreenAttribute(24, 3), 0x4F);
  EXPECT_EQ(ScreenAttribute(24, 2), 0x1E);

  GotoXY(0, 5);  // off the screen: ignored
  EXPECT_EQ(WhereY(), 24);
  GotoXY(81, 5);
  EXPECT_EQ(WhereX(), 3);

  ClrScr();
  EXPECT_EQ(WhereX(), 1);
  EXPECT_EQ(WhereY(), 1);
  EXPECT_EQ(ScreenAttribute(13, 40), 0x4F);
  EXPECT_EQ(ScreenLine(24), std::string(80, ' '));
}

TEST(Console, BellCharacterRingsInsteadOfShowing) {
  UseScriptBackend("");
  int before = BellsRung();
  GotoXY(1, 1);
  WriteText("\a!");
  EXPECT_EQ(BellsRung(), before + 1);
  EXPECT_EQ(ScreenLine(1)[0], '!');
}

TEST(Sound, TonesOfAHundredMillisecondsRingTheBellOnce) {
  UseScriptBackend("");
  struct Case {
    int steps;  // 1 ms delays while sounding
    int rings;
  } cases[] = {{5, 0}, {99, 0}, {100, 1}, {400, 1}};
  // The 1 ms delays add up until NoSound ends the tone, so 99 steps stay silent and 400 still ring
  // once.
  for (const Case& c : cases) {
    int before = BellsRung();
    Sound(300);
    for (int i = 0; i < c.steps; ++i) {
      Sound(200 + i % 50);  // changing the pitch keeps the same tone going
      Delay(1);
    }
    NoSound();
    EXPECT_EQ(BellsRung() - before, c.rings) << c.steps;
  }
  int before = BellsRung();
  Delay(500);  // a delay in silence rings nothing
  EXPECT_EQ(BellsRung(), before);
}

// A tone played while the program goes on rings the bell at once when it
// lasts 100 ms or more; with no time passing (the script backend) none is
// still sounding when the next one starts.
TEST(Sound, ATonePlayedOnRingsAtOnceWhenItIsLongEnough) {
  UseScriptBackend("");
  const struct {
    int Milliseconds;
    int Rings;
  } cases[] = {{0, 0}, {50, 0}, {99, 0}, {100, 1}, {202, 1}};
  for (const auto& c : cases) {
    const int before = BellsRung();
    PlayTone(c.Milliseconds);
    EXPECT_EQ(BellsRung() - before, c.Rings) << c.Milliseconds;
  }
  const int before = BellsRung();
  PlayTone(202);
  PlayTone(202);
  EXPECT_EQ(BellsRung() - before, 2);
}

}  // namespace
