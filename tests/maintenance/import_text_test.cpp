// The lines of a text as the recipe readers take them: a file read a block
// at a time gives the same lines as the text in memory, with a line end or a
// line split between two blocks, the byte-order mark dropped, long lines cut
// and said, Ctrl-Z ending the text; a read that fails is reported.
#include <gtest/gtest.h>

#include <string>

#include "maintenance/import_text.h"
#include "platform/faults.h"
#include "platform/files.h"
#include "tests/support/scratch.h"

namespace {

// About 200 KB of lines ending in CR LF, LF and a lone CR: a CR LF split by
// the end of the first 64 KB block, a line running across the second.
std::string BigText() {
  std::string text = "\xEF\xBB\xBF" "first\r\n";
  for (int n = 0; text.size() < 65535 - 20; ++n) text += "line " + std::to_string(n) + (n % 2 ? "\n" : "\r\n");
  text += std::string(65535 - text.size(), 'a');
  text += "\r\n";  // the CR is the block's last byte
  text += std::string(65536 - 100, 'b') + std::string(200, 'c') + "\n";  // across the next edge
  text += std::string(3000, 'y') + "\r";
  for (int n = 0; text.size() < 200000; ++n) text += "more " + std::to_string(n) + "\r";
  return text + "last\x1a" "after the end";
}

TEST(ImportTextTest, AFileReadInBlocksGivesTheLinesOfTheTextInMemory) {
  testsupport::ScratchDir dir;
  const std::string text = BigText();
  testsupport::WriteFileBytes("T.TXT", text);
  maintenance::TextCursor file;
  ASSERT_TRUE(maintenance::OpenTextLines(file, "T.TXT", 70000));
  maintenance::TextCursor memory(text, 70000);
  std::string a, b;
  long lines = 0, cut = 0;
  std::string previous;
  while (maintenance::NextTextLine(memory, a)) {
    ASSERT_TRUE(maintenance::NextTextLine(file, b)) << "line " << memory.Line;
    ASSERT_EQ(a, b) << "line " << memory.Line;
    EXPECT_EQ(memory.LineCut, file.LineCut);
    EXPECT_EQ(memory.Line, file.Line);
    if (lines == 0) {
      EXPECT_EQ(a, "first");
    }
    EXPECT_EQ(a.find('\r'), std::string::npos);
    ++lines;
    cut += file.LineCut ? 1 : 0;
    previous = a;
  }
  EXPECT_FALSE(maintenance::NextTextLine(file, b));
  EXPECT_EQ(previous, "last");
  EXPECT_EQ(cut, 0);
  EXPECT_TRUE(maintenance::CloseTextLines(file));

  // Lines past the length kept are cut, and said to be.
  maintenance::TextCursor shorter;
  ASSERT_TRUE(maintenance::OpenTextLines(shorter, "T.TXT", 255));
  long longLines = 0;
  while (maintenance::NextTextLine(shorter, b)) {
    EXPECT_LE(b.size(), 255u);
    longLines += shorter.LineCut ? 1 : 0;
  }
  EXPECT_EQ(longLines, 2);  // the b-c line and the y line
  EXPECT_TRUE(maintenance::CloseTextLines(shorter));
}

TEST(ImportTextTest, AReadThatFailsEndsTheLinesAndIsReported) {
  testsupport::ScratchDir dir;
  testsupport::WriteFileBytes("T.TXT", BigText());
  platform::ScopedFault fails(platform::Fault::ReadError, "T.TXT", 70000);
  maintenance::TextCursor file;
  ASSERT_TRUE(maintenance::OpenTextLines(file, "T.TXT", 255));
  std::string line;
  long lines = 0;
  while (maintenance::NextTextLine(file, line)) ++lines;
  EXPECT_GT(lines, 1000);
  EXPECT_FALSE(maintenance::CloseTextLines(file));
  EXPECT_EQ(platform::TakeIoResult(), 162);
}

}  // namespace
