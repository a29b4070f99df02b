// The program in a real terminal (tmux): the opening screen, a setting
// changed through the menus, leaving with Esc and "Exit to DOS", and the
// settings block found rewritten in the program file; the same in a UTF-8,
// an ISO-8859-1 and the C locale, with accented letters typed.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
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

// The user name typed in a terminal of the locale, the screen the program
// wrote meanwhile (every byte, from tmux's log) and the name saved.
struct TypedName {
  std::string Opening;  // the opening screen as tmux shows it
  std::string Output;   // what the program wrote
  std::string Saved;    // the user name of the settings block, with its length byte
  std::string Before, After;  // the whole settings block before and after
};

// TAV menu, Custom Settings, User Name: `typed` sent as the terminal's bytes,
// `shown` waited for after "User Name: "; then Esc and "Exit to DOS".
TypedName TypeUserName(const ScratchDir& dir, const std::vector<std::string>& environment,
                       const std::string& typed, const std::string& shown) {
  TypedName result;
  const std::string program = testsupport::TavCopy(dir);
  testsupport::CopyShippedFiles(dir);
  result.Before = Block(program);
  std::vector<std::string> settings = {"TAV_DATE=2026-03-15"};
  settings.insert(settings.end(), environment.begin(), environment.end());
  TmuxSession tav(FromShell(program), dir.path().string(), settings);
  EXPECT_TRUE(tav.WaitForText("Press F10 for Menu - F1 for Help")) << tav.Capture();
  result.Opening = tav.Capture();
  tav.LogOutput(dir.file("output.log"));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // tmux starts the logger in its own time
  tav.SendKeys({"F10"});
  EXPECT_TRUE(tav.WaitForText("Custom Settings")) << tav.Capture();
  tav.SendKeys({"Enter"});
  EXPECT_TRUE(tav.WaitForText("User Name:")) << tav.Capture();
  tav.SendKeys({"Enter"});
  tav.SendBytes(typed);
  tav.SendKeys({"Enter"});
  EXPECT_TRUE(tav.WaitForText("User Name: " + shown)) << tav.Capture();
  tav.SendKeys({"Escape"});
  tav.SendKeys({"Escape"});
  tav.SendKeys({"Escape"});
  EXPECT_TRUE(tav.WaitForText("Exit to DOS (Y/N/Esc) ?")) << tav.Capture();
  tav.SendText("y");
  EXPECT_TRUE(tav.WaitForText("rc=0")) << tav.Capture();
  result.Output = ReadFileBytes(dir.file("output.log"));
  result.After = Block(program);
  result.Saved = result.After.substr(294, 1 + static_cast<unsigned char>(result.After[294]));
  return result;
}

TEST(TavInTerminal, SettingChangedThroughTheMenusIsSavedAtExit) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  const TypedName run = TypeUserName(dir, {}, "Ann", "Ann, ");
  EXPECT_NE(run.Opening.find("Menu-F10 Larderon V4.26"), std::string::npos) << run.Opening;
  EXPECT_NE(run.Opening.find("Larderon - Version 4.26"), std::string::npos) << run.Opening;
  EXPECT_NE(run.Opening.find("Dr/Dir> "), std::string::npos) << run.Opening;
  EXPECT_NE(run.Opening.find("╔══════"), std::string::npos) << "box characters reach the terminal as UTF-8";

  EXPECT_EQ(run.Saved, "\x05" "Ann, ");
  std::string after = run.After;
  after.replace(294, 6, run.Before.substr(294, 6));
  EXPECT_EQ(after, run.Before) << "nothing else in the block changed";
  const std::string program = testsupport::TavCopy(dir);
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

bool HasUtf8Frames(const std::string& bytes) { return bytes.find("\xE2\x95") != std::string::npos; }
bool AllAscii(const std::string& bytes) {
  for (char c : bytes)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// In a UTF-8 terminal the letters come as UTF-8 and are stored as the PC's
// bytes; e acute, a grave and e circumflex stay letters (their bytes are
// also menu commands); a character the page lacks rings the bell.
TEST(TavInTerminal, AccentedLettersTypedInAUtf8Terminal) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  const TypedName run = TypeUserName(dir, {"LANG=C.UTF-8"}, "K\xC3\xA4s\xE2\x82\xAC\xC3\xA9\xC3\xA0\xC3\xAA",
                                     "K\xC3\xA4s\xC3\xA9\xC3\xA0\xC3\xAA, ");
  EXPECT_NE(run.Opening.find("\xE2\x95\x94\xE2\x95\x90\xE2\x95\x90"), std::string::npos) << run.Opening;
  EXPECT_NE(run.Output.find('\a'), std::string::npos) << "the euro sign is refused with the bell";
  EXPECT_EQ(run.Saved, "\x08K\x84s\x82\x85\x88, ");
}

// Makes the locale fr_FR.ISO-8859-1 in the directory (for LOCPATH); false
// with the reason when the machine cannot.
bool MakeLatin1Locale(const std::string& directory, std::string& why) {
  const std::string command = "localedef -i fr_FR -f ISO-8859-1 '" + directory +
                              "/fr_FR.ISO-8859-1' > '" + directory + "/localedef.log' 2>&1";
  const int status = std::system(command.c_str());
  if (std::filesystem::exists(directory + "/fr_FR.ISO-8859-1/LC_CTYPE")) return true;
  why = "cannot make the locale fr_FR.ISO-8859-1 with localedef (status " + std::to_string(status) +
        "; the Debian package locales has its sources)";
  return false;
}

// In an ISO-8859-1 terminal typed letters are Latin-1 bytes; the screen is
// Latin-1: the letters it has, ASCII for the frames.  (tmux itself shows
// only the ASCII of it, so the letters are looked for in what was written.)
TEST(TavInTerminal, AccentedLettersTypedInALatin1Terminal) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  const std::string locales = dir.file("locales");
  std::filesystem::create_directory(locales);
  std::string why;
  if (!MakeLatin1Locale(locales, why)) GTEST_SKIP() << why;
  const TypedName run =
      TypeUserName(dir, {"LOCPATH=" + locales, "LANG=fr_FR.ISO-8859-1"}, "K\xE4s\xE9\xE0\xEA", "K");
  EXPECT_NE(run.Opening.find("+======"), std::string::npos) << run.Opening;
  EXPECT_FALSE(HasUtf8Frames(run.Output));
  EXPECT_NE(run.Output.find("K\xE4s\xE9\xE0\xEA, "), std::string::npos) << "the name shown in Latin-1";
  EXPECT_EQ(run.Saved, "\x08K\x84s\x82\x85\x88, ");
}

// Under LANG=C the screen is plain ASCII; UTF-8 typed anyway is still read.
TEST(TavInTerminal, TheCLocaleGetsPlainAscii) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  ScratchDir dir;
  const TypedName run = TypeUserName(dir, {"LANG=C"}, "K\xC3\xA4se", "Kase, ");
  EXPECT_NE(run.Opening.find("+======"), std::string::npos) << run.Opening;
  EXPECT_TRUE(AllAscii(run.Output));
  EXPECT_EQ(run.Saved, "\x06K\x84se, ");
}

}  // namespace
