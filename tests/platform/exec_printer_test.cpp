/*
 * Runs real programs and prints through real files and commands, and checks the DOS codes that
 * come back. Programs are found under their DOS names and run with their arguments untouched; the
 * return value tells whether the start worked, the status how the program ended. Printers are
 * opened as text files under device names, and the TAV_ variables say whether the output goes to a
 * file, a command or, with nothing set, to lp. PATH, these variables and the active character set
 * are shared by the whole process, so the tests put them back.
 */
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/charset.h"
#include "platform/exec.h"
#include "platform/files.h"
#include "platform/printer.h"
#include "platform/script.h"
#include "tests/support/scratch.h"

namespace {

using namespace platform;
using testsupport::ReadFileBytes;
using testsupport::ScratchDir;
using testsupport::WriteFileBytes;

// The execute bits are part of the job: a file without them is refused with 5, as bin/data shows
// below.
void MakeScript(const std::string& path, const std::string& body) {
  WriteFileBytes(path, "#!/bin/sh\n" + body + "\n");
  ::chmod(path.c_str(), 0755);
}

TEST(ExecProgram, RunsDirectlyAndReportsTheDosResult) {
  ScratchDir dir;
  UseScriptBackend("");
  std::filesystem::create_directory("bin");
  // The arguments reach the program as they are: no shell between.
  MakeScript("bin/editor", "printf '%s|' \"$@\" > args.txt; exit 4");
  WriteFileBytes("bin/data", "not a program");
  ::chmod("bin/data", 0644);

  // Starts at a value no program can return, so the 4 must come from the script.
  int status = -1;
  // The backslash, the capitals and the .EXE all have to be resolved to reach bin/editor. The
  // script's printf repeats its format for each argument, so the bars in args.txt show where one
  // argument ends and the next begins.
  EXPECT_EQ(ExecProgram("BIN\\EDITOR.EXE", {"TAV.TMP", "a b;$(x)"}, status), 0);
  EXPECT_EQ(status, 4);
  EXPECT_EQ(ReadFileBytes("args.txt"), "TAV.TMP|a b;$(x)|");

  // 2 is the DOS code for a file that is not found, and an empty name counts as that. A file that
  // exists but may not be run gives 5 instead.
  EXPECT_EQ(ExecProgram("bin/none", {}, status), 2);
  EXPECT_EQ(ExecProgram("NOSUCHPROGRAM.EXE", {}, status), 2);
  EXPECT_EQ(ExecProgram("", {}, status), 2);
  EXPECT_EQ(ExecProgram("bin/data", {}, status), 5);

  EXPECT_EQ(ExecProgram("sh", {"-c", "kill -9 $$"}, status), 0);  // found on PATH
  // A program killed by a signal still counts as started, and its status is 128 plus the signal
  // number, here 137.
  EXPECT_EQ(status, 128 + 9);
}

TEST(ExecProgram, BareDosProgramNamesAreFoundOnPathOrHere) {
  ScratchDir dir;
  std::filesystem::create_directory("bin");
  MakeScript("bin/tool", "exit 0");
  MakeScript("tav4data", "exit 0");
  // Copied into a string because setenv may invalidate the pointer that getenv returned.
  std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", dir.file("bin").c_str(), 1);
  EXPECT_EQ(FindProgram("TOOL.EXE"), dir.file("bin") + "/tool");
  EXPECT_EQ(FindProgram("tool"), dir.file("bin") + "/tool");
  EXPECT_EQ(FindProgram("TAV4DATA.EXE"), "./tav4data");  // the current directory, as DOS
  EXPECT_EQ(FindProgram("tav4data"), "");                 // but no bare host names from here
  ::setenv("PATH", oldPath.c_str(), 1);
}

// Opens a printer device, writes through it and closes it; the DOS result.
int Print(const char* device, const std::string& text) {
  TextFile t;
  if (!OpenText(t, device, TextMode::Rewrite)) return TakeIoResult();
  WriteText(t, text);
  // Taken before the close, because a close that succeeds would replace the code of a failed
  // write. A command's failure may show only at the close, so both codes are needed, and the
  // earlier one wins.
  int r = TakeIoResult();
  CloseText(t);
  int c = TakeIoResult();
  return r ? r : c;
}

class Printers : public testing::Test {
 protected:
  void SetUp() override {
    // Settings of the person running the tests would otherwise send the output to their own
    // printer or file.
    for (const char* v : {"TAV_PRN", "TAV_LPT1", "TAV_LPT2", "TAV_LPT3"}) ::unsetenv(v);
    oldPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
  }
  void TearDown() override {
    // Done here and not at the end of each test, so that it also happens when an assertion ends a
    // test early.
    for (const char* v : {"TAV_PRN", "TAV_LPT1", "TAV_LPT2", "TAV_LPT3"}) ::unsetenv(v);
    ::setenv("PATH", oldPath_.c_str(), 1);
  }
  std::string oldPath_;
};

TEST_F(Printers, DeviceNamesAreCaseBlindAndPrnIsLpt1) {
  // 1 to 3 are the LPT ports and 0 means that the name is an ordinary file. One colon at the end
  // is accepted.
  struct Case {
    const char* name;
    int device;
  } cases[] = {{"PRN", 1}, {"prn:", 1}, {"LPT1", 1}, {"lpt2", 2}, {"LPT3:", 3},
               {"LPT4", 0}, {"PRN.TXT", 0}, {"TAV.TMP", 0}};
  for (const Case& c : cases) EXPECT_EQ(PrinterDevice(c.name), c.device) << c.name;
  ::setenv("TAV_PRN", "file:/dev/null", 1);
  // PRN shares port 1 only as long as TAV_PRN is unset; with its own setting it becomes a fourth
  // device.
  EXPECT_EQ(PrinterDevice("PRN"), 4);  // PRN set on its own
}

// Prints lines (each written with WriteLine) and then a form feed.
int PrintPage(const char* device, const std::vector<std::string>& lines) {
  TextFile t;
  if (!OpenText(t, device, TextMode::Rewrite)) return TakeIoResult();
  // WriteLine adds the line end of the user's form, while the form feed after the loop goes out
  // with none.
  for (const std::string& line : lines) WriteLine(t, line);
  WriteText(t, "\f");
  int r = TakeIoResult();
  CloseText(t);
  int c = TakeIoResult();
  return r ? r : c;
}

TEST_F(Printers, FileAndCommandDevicesGetTextInTheUsersFormAndKeepControlBytes) {
  struct Case {
    const char* set;
    const char* frame;  // the frame line and degree sign as printed
    const char* end;    // the line end
    const char* micro;
  } cases[] = {
      {"DOS", "\xC9\xCD\xBB 1\xF8", "\r\n", "\xE6"},
      {"UTF-8", "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 1\xC2\xB0", "\n", "\xC2\xB5"},
  };
  const UserCharset before = ActiveCharset();
  for (const Case& c : cases) {
    ScratchDir dir;
    std::string file = dir.file("printed.txt");
    std::string piped = dir.file("piped.txt");
    ::setenv("TAV_LPT2", ("file:" + file).c_str(), 1);
    ::setenv("TAV_LPT1", ("cmd:tee " + piped).c_str(), 1);
    // The terminal is UTF-8 in both rows and just DosText differs, which shows that the printed
    // form follows DosText and not the terminal.
    UserCharset charset = CharsetNamed("UTF-8");
    charset.DosText = std::string(c.set) == "DOS";
    SetActiveCharset(charset);

    EXPECT_EQ(PrintPage("LPT2", {"\xC9\xCD\xBB 1\xF8"}), 0);
    EXPECT_EQ(PrintPage("LPT2", {"more"}), 0);  // a file device collects what is printed
    // Although each page opens the device with Rewrite, the second one follows the first and does
    // not replace it.
    EXPECT_EQ(ReadFileBytes(file), std::string(c.frame) + c.end + "\f" + "more" + c.end + "\f") << c.set;

    // PRN leads to the tee command set for TAV_LPT1. The backspace byte must arrive unchanged
    // while 0xE6 beside it is converted to the user's form.
    EXPECT_EQ(PrintPage("PRN", {"\x08" "abc\xE6"}), 0);
    EXPECT_EQ(ReadFileBytes(piped), std::string("\x08" "abc") + c.micro + c.end + "\f") << c.set;
    EXPECT_FALSE(std::filesystem::exists(dir.file("TAV.TMP")));
  }
  SetActiveCharset(before);
}

TEST_F(Printers, APrinterThatIsNotThereOrFailsGivesThePrinterErrors) {
  ScratchDir dir;
  std::filesystem::create_directory("emptybin");
  ::setenv("PATH", dir.file("emptybin").c_str(), 1);
  // 159 means that the printer could not be reached, be it a missing command, a file that cannot
  // be opened or a setting of an unknown kind. 160, further down, means that the command ran and
  // reported failure.
  EXPECT_EQ(Print("PRN", "x"), 159);  // nothing set and no lp
  std::filesystem::create_directory("bin");
  // cat needs its full path because PATH holds only the scratch bin directory while this script
  // runs.
  MakeScript("bin/lp", "/bin/cat > " + dir.file("lp.txt"));
  ::setenv("PATH", dir.file("bin").c_str(), 1);
  EXPECT_EQ(Print("LPT3", "to lp\r\n"), 0);  // nothing set: lp
  EXPECT_EQ(ReadFileBytes("lp.txt"), "to lp\r\n");

  ::setenv("PATH", oldPath_.c_str(), 1);
  ::setenv("TAV_LPT1", "cmd:false", 1);
  EXPECT_EQ(Print("LPT1", "x"), 160);
  ::setenv("TAV_LPT1", "cmd:no-such-spooler", 1);
  EXPECT_EQ(Print("LPT1", "x"), 159);
  ::setenv("TAV_LPT1", "file:/nonexistent/dir/out", 1);
  EXPECT_EQ(Print("LPT1", "x"), 159);
  ::setenv("TAV_LPT1", "something else", 1);
  EXPECT_EQ(Print("LPT1", "x"), 159);

  TextFile t;
  EXPECT_FALSE(OpenText(t, "PRN", TextMode::Read));  // a printer cannot be read
  EXPECT_EQ(TakeIoResult(), 5);
}

}  // namespace
