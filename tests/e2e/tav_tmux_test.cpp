// The program in a real terminal (tmux): the opening screen, a setting
// changed through the menus, leaving with Esc and "Exit to DOS", and the
// settings block found rewritten in the program file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/support/scratch.h"
#include "tests/support/tav_run.h"
#include "tests/support/tmux.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::ScratchDir;
using testsupport::TmuxSession;

constexpr std::size_t BlockFromEnd = 1326 - 73;

std::string Block(const std::string& program) {
  std::string bytes = ReadFileBytes(program);
  return bytes.substr(bytes.size() - BlockFromEnd, 600);
}

// The program run from a shell that prints its exit status afterwards (tmux
// does not always learn the status of a program that ends by itself).
std::vector<std::string> FromShell(const std::string& program) {
  return {"/bin/sh", "-c", "\"$0\"; echo rc=$?; sleep 60", program};
}

ino_t Inode(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_ino;
}

TEST(TavInTerminal, SettingChangedThroughTheMenusIsSavedAtExit) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  const std::string program = testsupport::TavCopy(dir);
  testsupport::CopyShippedFiles(dir);
  const std::string before = Block(program);

  TmuxSession tav(FromShell(program), dir.path().string(), {"TAV_DATE=2026-03-15"});
  ASSERT_TRUE(tav.WaitForText("Press F10 for Menu - F1 for Help")) << tav.Capture();
  std::string opening = tav.Capture();
  EXPECT_NE(opening.find("Menu-F10 Larderon V4.26"), std::string::npos) << opening;
  EXPECT_NE(opening.find("Larderon - Version 4.26"), std::string::npos) << opening;
  EXPECT_NE(opening.find("Dr/Dir> "), std::string::npos) << opening;
  EXPECT_NE(opening.find("╔══════"), std::string::npos) << "box characters reach the terminal as UTF-8";

  // TAV menu, Custom Settings, User Name.
  tav.SendKeys({"F10"});
  ASSERT_TRUE(tav.WaitForText("Custom Settings")) << tav.Capture();
  tav.SendKeys({"Enter"});
  ASSERT_TRUE(tav.WaitForText("User Name:")) << tav.Capture();
  tav.SendKeys({"Enter"});
  tav.SendText("Ann");
  tav.SendKeys({"Enter"});
  ASSERT_TRUE(tav.WaitForText("User Name: Ann, ")) << tav.Capture();
  tav.SendKeys({"Escape"});
  tav.SendKeys({"Escape"});

  tav.SendKeys({"Escape"});
  ASSERT_TRUE(tav.WaitForText("Ann, Exit to DOS (Y/N/Esc) ?")) << tav.Capture();
  tav.SendText("y");
  ASSERT_TRUE(tav.WaitForText("rc=0")) << tav.Capture();

  std::string after = Block(program);
  EXPECT_EQ(after.substr(294, 6), "\x05" "Ann, ");
  after.replace(294, 6, before.substr(294, 6));
  EXPECT_EQ(after, before) << "nothing else in the block changed";
  struct stat info {};
  ::stat(program.c_str(), &info);
  EXPECT_TRUE(info.st_mode & S_IXUSR) << "the program stays executable";

  // The next start reads the saved block: questions carry the name.
  testsupport::TavRun again = testsupport::RunTav(dir, "Esc dump Esc Alt-X");
  ASSERT_EQ(again.Dumps.size(), 1u);
  EXPECT_NE(again.Dumps[0].Line(17).find("Ann, Exit to DOS"), std::string::npos) << again.Dumps[0].All();
}

TEST(TavInTerminal, CtrlCEndsWithTheErrorLineAndSavesNothing) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  const std::string program = testsupport::TavCopy(dir);
  testsupport::CopyShippedFiles(dir);
  ino_t before = Inode(program);

  TmuxSession tav(FromShell(program), dir.path().string(), {"TAV_DATE=2026-03-15"});
  ASSERT_TRUE(tav.WaitForText("Press F10 for Menu - F1 for Help")) << tav.Capture();
  tav.SendKeys({"C-c"});
  ASSERT_TRUE(tav.WaitForText("rc=255")) << tav.Capture();
  std::string screen = tav.Capture();
  EXPECT_NE(screen.find("Error: User interupt ^C\nrc=255"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("Press F10 for Menu"), std::string::npos) << "the terminal's own screen is back";
  EXPECT_EQ(Inode(program), before) << "settings are not saved after a run-time error";
}

}  // namespace
