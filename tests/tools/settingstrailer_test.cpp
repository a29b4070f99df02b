// The build step that gives tav its settings block, and the demo step that
// keeps a user's settings when a new build replaces the program.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>

#include "state/settings_block.h"
#include "tests/support/scratch.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::ScratchDir;
using testsupport::WriteFileBytes;

// The result is the raw status of std::system, not an exit code, so the tests compare it with 0
// only. The shell splits arguments at spaces, which is how "--install" gets its two paths.
int RunTool(const std::string& arguments) {
  std::string command = std::string(LARDERON_BINARY_DIR) + "/settingstrailer " + arguments;
  return std::system(command.c_str());
}

TEST(SettingsTrailerTool, AppendsOnceWithTheDefaults) {
  ScratchDir dir;
  WriteFileBytes(dir.file("prog"), std::string(5000, 'x'));
  ASSERT_EQ(RunTool(dir.file("prog")), 0);
  std::string once = ReadFileBytes(dir.file("prog"));
  // The trailer is 1326 bytes. Counted from its start, byte 67 holds 5, bytes 68 to 72 hold the
  // five Qs, and the 600 bytes of settings begin at 73, here at 5073 in the file.
  ASSERT_EQ(once.size(), 5000u + 1326u);
  EXPECT_EQ(once.substr(0, 5000), std::string(5000, 'x'));
  EXPECT_EQ(once[5000 + 67], 5);
  EXPECT_EQ(once.substr(5000 + 68, 5), "QQQQQ");
  state::SettingsBlock defaults = state::DefaultSettings();
  // The defaults are compared as raw memory, so the layout of SettingsBlock in memory has to be
  // its layout in the file.
  EXPECT_EQ(once.substr(5000 + 73, 600), std::string(reinterpret_cast<const char*>(&defaults), 600));

  ASSERT_EQ(RunTool(dir.file("prog")), 0);
  EXPECT_EQ(ReadFileBytes(dir.file("prog")), once) << "a program that has its trailer keeps it";
}

TEST(SettingsTrailerTool, InstallKeepsTheSettingsOfTheProgramItReplaces) {
  ScratchDir dir;
  WriteFileBytes(dir.file("old"), std::string(3000, 'o'));
  WriteFileBytes(dir.file("new"), std::string(4000, 'n'));
  ASSERT_EQ(RunTool(dir.file("old")), 0);
  ASSERT_EQ(RunTool(dir.file("new")), 0);
  ::chmod(dir.file("new").c_str(), 0755);

  // The first install is a plain copy.
  ASSERT_EQ(RunTool("--install " + dir.file("new") + " " + dir.file("demo")), 0);
  EXPECT_EQ(ReadFileBytes(dir.file("demo")), ReadFileBytes(dir.file("new")));
  struct stat info {};
  ::stat(dir.file("demo").c_str(), &info);
  // The mask drops the file type bits, leaving the 0755 given to "new" above.
  EXPECT_EQ(info.st_mode & 0777, 0755u);

  // The user saved settings into the installed program; a new build keeps them.
  std::string demo = ReadFileBytes(dir.file("demo"));
  // Counted from the end, because the trailer comes last whatever the program's length: 5326 -
  // 1326 + 73 = 4073. Both bytes changed below lie within the 600 of the block.
  std::size_t block = demo.size() - 1326 + 73;
  demo[block + 578] = 4;
  demo[block + 10] = 'r';
  WriteFileBytes(dir.file("demo"), demo);
  // The program bytes of "new" and "demo" are the same, so the file must come back exactly as
  // edited; a plain copy would lose both changes.
  ASSERT_EQ(RunTool("--install " + dir.file("new") + " " + dir.file("demo")), 0);
  EXPECT_EQ(ReadFileBytes(dir.file("demo")), demo);

  // Now the program differs in length: its 3000 bytes come from "old", while the edited block
  // moves from 4073 in the former file to 3073 in this one.
  std::string old = ReadFileBytes(dir.file("old"));
  ASSERT_EQ(RunTool("--install " + dir.file("old") + " " + dir.file("demo")), 0);
  std::string replaced = ReadFileBytes(dir.file("demo"));
  ASSERT_EQ(replaced.size(), old.size());
  EXPECT_EQ(replaced.substr(0, 3000), old.substr(0, 3000));
  EXPECT_EQ(replaced.substr(3000 + 73, 600), demo.substr(block, 600));
}

}  // namespace
