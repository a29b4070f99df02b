// Custom Settings in the real program: what the dialogs changed is in the
// settings block of the program file after Alt-X.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "state/settings_block.h"
#include "tests/support/scratch.h"
#include "tests/support/tav_run.h"

namespace {

// The block stored behind the marker (byte 5, then "QQQQQ").
std::string StoredBlock(const std::string& program) {
  const std::string bytes = testsupport::ReadFileBytes(program);
  const std::string marker = std::string("\x05") + "QQQQQ";
  const std::size_t at = bytes.rfind(marker);
  if (at == std::string::npos || at + marker.size() + 600 > bytes.size()) return "";
  return bytes.substr(at + marker.size(), 600);
}

int Word(const std::string& block, std::size_t offset) {
  return static_cast<std::int16_t>(static_cast<std::uint8_t>(block[offset]) |
                                   static_cast<std::uint8_t>(block[offset + 1]) << 8);
}

std::string Text(const std::string& block, std::size_t offset) {
  return block.substr(offset + 1, static_cast<std::uint8_t>(block[offset]));
}

TEST(CustomSettingsProgram, AltXStoresTheNewValuesInTheProgramFile) {
  testsupport::ScratchDir dir;
  std::filesystem::copy_file(std::string(LARDERON_SOURCE_DIR) + "/data/TAV.TBL", dir.file("TAV.TBL"));
  const std::string program = testsupport::TavCopy(dir);
  ASSERT_EQ(Word(StoredBlock(program), offsetof(state::SettingsBlock, RdaSet)), 3);

  const std::string script =
      "F10 Enter"                          // Custom Settings
      " Enter \"Zed\" Enter"               // user name
      " Down Enter \".\" Enter"            // TAV path: here, where the program is
      " Down Down Down Enter"              // Delete string on first character
      " Down Enter Down Down Down Down Down Enter Esc"  // RDA: ADULT to PREGNANT
      " Down Enter Down Down Enter F4 \"40\" Enter Esc"  // printer lines
      " Down Enter Up Up Enter Esc"        // ingredient colour 2 to 3
      " Down Enter F4 \"~\" Enter"         // comment character
      " Alt-X";
  testsupport::TavRun run = testsupport::RunTav(dir, script);
  ASSERT_EQ(run.ExitCode, 0) << run.Output;

  const std::string block = StoredBlock(program);
  ASSERT_EQ(block.size(), 600u);
  EXPECT_EQ(Text(block, offsetof(state::SettingsBlock, UserName)), "Zed, ");
  EXPECT_EQ(Text(block, offsetof(state::SettingsBlock, ProgramPath)), "./");
  EXPECT_EQ(block[offsetof(state::SettingsBlock, DeleteOnFirstChar)], 1);
  EXPECT_EQ(Word(block, offsetof(state::SettingsBlock, RdaSet)), 4);
  EXPECT_EQ(Word(block, offsetof(state::SettingsBlock, PrinterLinesPerPage)), 40);
  EXPECT_EQ(Word(block, offsetof(state::SettingsBlock, IngredientColour)), 3);
  EXPECT_EQ(Text(block, offsetof(state::SettingsBlock, CommentChar)), "~");
  // The remembered entries: Custom Settings left on its last entry, the
  // sub-menus on the colour entry.
  EXPECT_EQ(Word(block, offsetof(state::SettingsBlock, CustomSettingsEntry)), 9);
  EXPECT_EQ(Word(block, offsetof(state::SettingsBlock, SettingsSubMenuEntry)), 1);
}

}  // namespace
