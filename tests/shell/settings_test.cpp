/*
 * Checks how the settings are stored inside the program file itself, in a trailer of fixed length
 * at its end. SaveSettings finds the marker there and replaces the 600-byte block behind it,
 * working through a copy named TAV.EXE.$$$ that takes the program's place only when complete. Most
 * tests build a small program file, change state::Settings, save, and compare the file byte by
 * byte with what it was. Scripted keys answer the path prompt and the error messages. The last
 * tests run the real program, to cover loading at start as well as saving at the end.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "platform/faults.h"
#include "platform/screen.h"
#include "platform/script.h"
#include "shell/settings_file.h"
#include "tests/support/scratch.h"
#include "tests/support/without_root.h"
#include "tests/support/screen_session.h"
#include "tests/support/tav_run.h"

namespace {

using testsupport::ReadFileBytes;
using testsupport::ScreenText;
using testsupport::ScratchDir;
using testsupport::WriteFileBytes;

// Length of the trailer: 67 bytes, the marker of 1 + 5, the block of 600 and 653 zeros. The tests
// count back from the end of the file, because the code before it varies in length.
constexpr std::size_t Trailer = 1326;

// The raw memory of the block, including reserved bytes and whatever lies past the end of a
// string, since a save must carry those too.
std::string BlockBytes(const state::SettingsBlock& block) {
  return std::string(reinterpret_cast<const char*>(&block), sizeof block);
}

// A stand-in program file: some code bytes, then a trailer as the build
// appends it (the byte 5 and "QQQQQ" at 67, the block at 73).
std::string FakeProgram(const std::string& code, const state::SettingsBlock& block) {
  std::string trailer(Trailer, '\0');
  trailer[67] = 5;
  trailer.replace(68, 5, "QQQQQ");
  // Source and target are both 600 bytes, so the trailer keeps its length; a different size would
  // shift everything counted from the end.
  trailer.replace(73, sizeof block, BlockBytes(block));
  return code + trailer;
}

TEST(SettingsTrailer, BuiltProgramCarriesTheDefaultsAtTheirOffsets) {
  std::string program = ReadFileBytes(LARDERON_TAV);
  ASSERT_GT(program.size(), Trailer);
  std::string trailer = program.substr(program.size() - Trailer);
  EXPECT_EQ(trailer[67], 5);
  EXPECT_EQ(trailer.substr(68, 5), "QQQQQ");
  std::string block = trailer.substr(73, 600);
  // Offsets count from the start of the block, so 166 is byte 239 of the trailer. A string begins
  // with its length (12 for TEMPLATE.ING) and a number has its low byte first. Values with zero
  // bytes need an explicit length, or std::string would stop at the first zero.
  const struct {
    std::size_t Offset;
    std::string Bytes;
  } fields[] = {
      {0, std::string(166, '\0')},
      {166, "\x0cTEMPLATE.ING"},
      {182, "\x0cTEMPLATE.RCP"},
      {198, "\x0bTEMPLATE.ML"},
      {214, "\x0cTEMPLATE.PLN"},
      {230, std::string("\0", 1)},
      {262, std::string("\0", 1)},
      {294, std::string("\0", 1)},
      {352, "\x01 "},
      {354, std::string("\0\1\1\1\1\1\1\0", 8)},
      {362, std::string("\3\0\1\0\x42\0", 6)},  // RdaSet 3, 1 decimal, 66 lines
      {410, std::string("\1\0", 2)},
      {434, std::string("\1\0\1\0\1\0", 6)},
      {462, std::string("\1\0\1\0\1\0", 6)},
      {490, std::string("\1\0\1\0\1\0", 6)},
      {518, std::string("\4\0\1\0\1\0\1\0\1\0\1\0\1\0", 14)},
      {532, "\x0d Low First>  "},
      {546, "\x09<Summary "},
      {556, std::string("\0", 1)},
      {578, std::string("\1\0\2\0\5\0\7\0\3\0\4\0\1\0\1\0\1\0\1\0", 20)},
      {598, "1\1"},
  };
  for (const auto& f : fields) {
    EXPECT_EQ(block.substr(f.Offset, f.Bytes.size()), f.Bytes) << "offset " << f.Offset;
  }
  // This covers the bytes the table leaves out. The table is still needed: it names offsets as
  // numbers, while both sides here could move together if the struct changed.
  EXPECT_EQ(block, BlockBytes(state::DefaultSettings()));
  EXPECT_EQ(trailer.substr(673), std::string(Trailer - 673, '\0'));
}

// Every test gets its own scratch directory, made before SetUp runs, and a screen with no keys
// waiting. A test that expects a prompt or an error starts the screen again with keys.
class SaveSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { testsupport::StartScreen(""); }
  ScratchDir dir_;
};

TEST_F(SaveSettingsTest, SavingTwiceWritesTheSameBytesInTheSamePlace) {
  // Runs of 'Q' before the search start and a run of four inside it must
  // not be taken for the marker.
  std::string code(4000, 'c');
  code.replace(100, 5, "QQQQQ");
  // This run begins at 3980, only 88 bytes before the real one at 4000 + 68. Taking it for the
  // marker would put the block in the wrong place, which the comparisons below would show.
  code.replace(code.size() - 20, 5, "QQQQQ");
  std::string original = FakeProgram(code, state::DefaultSettings());
  original.replace(original.size() - Trailer + 40, 5, "QQQQA");
  WriteFileBytes(dir_.file("TAV.EXE"), original);
  ::chmod(dir_.file("TAV.EXE").c_str(), 0751);

  state::Settings.UserName = "ABCDEFGH, ";
  state::Settings.ScreenColour = 4;
  // A reserved byte with a value of its own shows that the block is written whole, not field by
  // field.
  state::Settings.Reserved[7] = 0x5A;
  shell::SaveSettings();
  std::string first = ReadFileBytes(dir_.file("TAV.EXE"));
  ASSERT_EQ(first.size(), original.size());
  // 5326 - 1326 + 73 = 4073, the first byte of the block.
  std::size_t block = original.size() - Trailer + 73;
  EXPECT_EQ(first.substr(0, block), original.substr(0, block)) << "nothing before the block changes";
  EXPECT_EQ(first.substr(block + 600), original.substr(block + 600)) << "nothing after it either";
  EXPECT_EQ(first.substr(block, 600), BlockBytes(state::Settings));
  // The literal is split because a hex escape has no fixed length: joined up, A to F would be read
  // as more digits of it.
  EXPECT_EQ(first.substr(block + 294, 11), "\x0a" "ABCDEFGH, ");
  EXPECT_EQ(first.substr(block + 578, 2), std::string("\4\0", 2));

  // The second save must find the marker again in the file the first one wrote.
  shell::SaveSettings();
  EXPECT_EQ(ReadFileBytes(dir_.file("TAV.EXE")), first);

  struct stat info {};
  ::stat(dir_.file("TAV.EXE").c_str(), &info);
  // The file now in place began as a new copy, so the mode has to be carried over to it.
  EXPECT_EQ(info.st_mode & 07777, 0751u) << "the program keeps its mode";
  EXPECT_FALSE(std::filesystem::exists(dir_.file("TAV.EXE.$$$")));
  EXPECT_EQ(ScreenText(25, 1, 41), "ABCDEFGH, saving settings before exiting.");
}

// A slash is added only where the path has no separator at its end. The row with backslashes is
// stored with one and gets no slash, and the file in prog is still found through it.
TEST_F(SaveSettingsTest, CannotLocateAsksForThePathAndAddsTheSeparator) {
  const struct {
    const char* Typed;
    const char* Stored;
  } cases[] = {{"prog", "prog/"}, {"prog\\\\", "prog\\"}, {"prog/", "prog/"}};
  for (const auto& c : cases) {
    ScratchDir dir;
    std::filesystem::create_directory(dir.file("prog"));
    WriteFileBytes(dir.file("prog/TAV.EXE"), FakeProgram(std::string(2000, 'c'), state::DefaultSettings()));
    // Each row needs an empty ProgramPath at the start; with a path kept from the row before, the
    // program would be found without a question.
    testsupport::StartScreen(std::string("\"") + c.Typed + "\" Enter");
    shell::SaveSettings();
    EXPECT_EQ(state::Settings.ProgramPath.str(), c.Stored) << c.Typed;
    EXPECT_EQ(ScreenText(25, 1, 23), "Cannot locate TAV.EXE. ");
    std::string saved = ReadFileBytes(dir.file("prog/TAV.EXE"));
    // ProgramPath lies at 230 in the block. For "prog/" six bytes are read, the length 5 and the
    // text.
    std::string path = saved.substr(saved.size() - Trailer + 73 + 230, 1 + std::strlen(c.Stored));
    EXPECT_EQ(path, std::string(1, static_cast<char>(std::strlen(c.Stored))) + c.Stored)
        << "the typed path is saved with the block";
  }
}

TEST_F(SaveSettingsTest, EscAtThePathPromptSavesNothing) {
  testsupport::StartScreen("Esc");
  shell::SaveSettings();
  EXPECT_TRUE(state::Settings.ProgramPath.empty());
  // The Esc was read, so the question was really asked.
  EXPECT_EQ(platform::ScriptTokensLeft(), 0);
  EXPECT_FALSE(std::filesystem::exists(dir_.file("TAV.EXE")));
}

TEST_F(SaveSettingsTest, AFailedWriteIsReportedAndTheProgramFileIsKept) {
  std::string original = FakeProgram(std::string(2000, 'c'), state::DefaultSettings());
  WriteFileBytes(dir_.file("TAV.EXE"), original);
  // The copy cannot be made where it must go.
  std::filesystem::create_directory(dir_.file("TAV.EXE.$$$"));
  testsupport::StartScreen("Enter");
  // The default colour is 1, so a save that got through would change the file.
  state::Settings.ScreenColour = 4;
  shell::SaveSettings();
  EXPECT_EQ(ReadFileBytes(dir_.file("TAV.EXE")), original);
  EXPECT_EQ(ScreenText(25, 1, 64), "Settings not saved, Directory Full or Read Only File. Press Key.");
  EXPECT_EQ(platform::ScriptTokensLeft(), 0) << "the message waits for a key";
}

// Each step of the save that fails (the disk fills while the copy is
// written, the program file cannot be read, the copy cannot be flushed,
// closed or renamed into place) is reported, and the program file is left as
// it was, with no copy beside it.
TEST_F(SaveSettingsTest, EveryFailingStepIsReportedAndTheProgramFileIsKept) {
  struct Case {
    const char* What;
    platform::Fault Fault;
    // The file the fault is tied to: the copy for writing, flushing and closing, but TAV.EXE for
    // reading and for the rename, which is known by its target.
    const char* File;
    // Tells the two read errors apart: 0 fails at once, in the marker search, while 600 lets the
    // search pass and fails in the copying that follows.
    int After;
    const char* Message;
  };
  const Case cases[] = {
      {"disk full in the copy", platform::Fault::DiskFull, "TAV.EXE.$$$", 1000,
       "Settings not saved, Disk write error - disk is full. Press Key."},
      {"read error in the marker search", platform::Fault::ReadError, "TAV.EXE", 0,
       "Settings not saved, DOS Error #162. Press Key."},
      {"read error in the copy", platform::Fault::ReadError, "TAV.EXE", 600,
       "Settings not saved, DOS Error #162. Press Key."},
      {"the flush fails", platform::Fault::SyncFails, "TAV.EXE.$$$", 0,
       "Settings not saved, DOS Error #162. Press Key."},
      {"the close fails", platform::Fault::CloseFails, "TAV.EXE.$$$", 0,
       "Settings not saved, DOS Error #162. Press Key."},
      {"the rename fails", platform::Fault::RenameFails, "TAV.EXE", 0,
       "Settings not saved, DOS Error #162. Press Key."},
  };
  const std::string original = FakeProgram(std::string(2000, 'c'), state::DefaultSettings());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    WriteFileBytes(dir_.file("TAV.EXE"), original);
    testsupport::StartScreen("Enter");
    state::Settings.ScreenColour = 4;
    {
      platform::ScopedFault fault(c.Fault, c.File, c.After);
      shell::SaveSettings();
      // Proves that the save reached the failing step.
      EXPECT_GT(platform::FaultsHit(), 0);
    }
    // No fault may remain when the file is read back, as some of them name TAV.EXE itself.
    platform::ClearFaults();
    EXPECT_EQ(ReadFileBytes(dir_.file("TAV.EXE")), original);
    EXPECT_FALSE(std::filesystem::exists(dir_.file("TAV.EXE.$$$")));
    EXPECT_EQ(ScreenText(25, 1, static_cast<int>(std::strlen(c.Message))), c.Message);
    EXPECT_EQ(platform::ScriptTokensLeft(), 0) << "the message waits for a key";
  }
  // Without a fault the same save goes through.
  testsupport::StartScreen("");
  state::Settings.ScreenColour = 4;
  shell::SaveSettings();
  // The changed colour reaches the file, so the failures above came from the faults and not from
  // the setup.
  EXPECT_NE(ReadFileBytes(dir_.file("TAV.EXE")), original);
}

TEST_F(SaveSettingsTest, ReadOnlyProgramDirectory) {
  std::filesystem::create_directory(dir_.file("prog"));
  std::string original = FakeProgram(std::string(2000, 'c'), state::DefaultSettings());
  WriteFileBytes(dir_.file("prog/TAV.EXE"), original);
  ::chmod(dir_.file("prog").c_str(), 0555);
  // Root ignores the mode bits and could still create the copy, so the save has to run as an
  // ordinary user.
  testsupport::RunWithoutRoot([] {
    testsupport::StartScreen("Enter");
    // With the path set there is no prompt, and the one Enter is left for the error message.
    state::Settings.ProgramPath = "prog/";
    shell::SaveSettings();
    EXPECT_EQ(ScreenText(25, 1, 53), "Settings not saved, Directory Full or Read Only File.");
  });
  EXPECT_EQ(ReadFileBytes(dir_.file("prog/TAV.EXE")), original);
}

TEST_F(SaveSettingsTest, ProgramTooShortForTheSearch) {
  // 605 bytes are fewer than a trailer alone, so the search has no room to start, even with five
  // Qs in the file.
  WriteFileBytes(dir_.file("TAV.EXE"), "QQQQQ" + std::string(600, 'x'));
  testsupport::StartScreen("Enter");
  shell::SaveSettings();
  EXPECT_EQ(ReadFileBytes(dir_.file("TAV.EXE")), "QQQQQ" + std::string(600, 'x'));
  EXPECT_EQ(ScreenText(25, 1, 40), "ERROR writing TAV.EXE - make a new copy.");
}

// With the real program: the block is read at start and written back at a
// normal end; a file without the marker is left alone.
TEST(SettingsInProgram, LoadedAtStartAndWrittenBack) {
  ScratchDir dir;
  std::string program = testsupport::TavCopy(dir);
  std::string bytes = ReadFileBytes(program);
  std::size_t block = bytes.size() - Trailer + 73;
  bytes[block + 578] = 4;          // ScreenColour red
  bytes[block + 3] = 'r';          // reserved bytes come back as they were
  // The name is empty here, so its ninth character is outside the string. Writing back only the
  // text of each string would lose it.
  bytes[block + 294 + 9] = 'p';    // so do bytes past a string's length
  WriteFileBytes(program, bytes);

  testsupport::TavRun run = testsupport::RunTav(dir, "dump Esc \"y\"");
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  ASSERT_EQ(run.Dumps.size(), 1u);
  // The background is the high digit: 4 for red, with F for white letters on it.
  EXPECT_EQ(run.Dumps[0].Attribute(1, 3), 0x4F) << "the menu bar takes the saved colour";
  EXPECT_EQ(ReadFileBytes(program), bytes);
}

TEST(SettingsInProgram, NoMarkerStopsTheSave) {
  ScratchDir dir;
  std::string program = testsupport::TavCopy(dir);
  std::string bytes = ReadFileBytes(program);
  // Only the last Q is changed, so the byte 5 and four Qs still stand there and must not be
  // enough.
  bytes.replace(bytes.size() - Trailer + 68, 5, "QQQQ-");
  WriteFileBytes(program, bytes);
  // The dump comes before Enter because that key dismisses the message.
  testsupport::TavRun run = testsupport::RunTav(dir, "Esc \"y\" dump Enter");
  EXPECT_EQ(run.ExitCode, 0) << run.Output;
  ASSERT_EQ(run.Dumps.size(), 1u);
  EXPECT_EQ(run.Dumps[0].Text(25, 1, 45), "eof! of .EXE need new SEEK, zeko!. Press Key.");
  EXPECT_EQ(ReadFileBytes(program), bytes);
}

}  // namespace
