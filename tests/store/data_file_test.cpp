/*
 * Pins down how a data file behaves on disk and in memory: slot 0 is the header, records are
 * numbered from 1, and freed slots form a chain linked through the first word of each. The tests
 * build a file, either through the store's calls or byte by byte with HeaderSlot and RecordSlot,
 * then compare return values, counters, raw bytes or the checker's lines. The chain head and the
 * free count live in the DataFile and are written back by CloseDataFile, so the order of storing,
 * freeing and closing matters. Paths that end the program run in a child process, and the parent
 * then reads the files it left.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/script.h"
#include "state/state.h"

#include "store_support.h"

using namespace store;
using storetest::HeaderSlot;
using storetest::RecordSlot;
using storetest::Word;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

namespace {

// The slot size is given by the caller and not derived from the file name, so the tests use 93
// bytes under several names, RECIPE.DAT among them.
constexpr int Size = 93;

class DataFileTest : public storetest::StoreTest {};

// A live record, marked by status word 0 and filled up to a whole slot, because the store reads
// Size bytes from the pointer it is given.
std::string Record(const std::string& text) { return RecordSlot(0, text, Size); }

TEST_F(DataFileTest, NewFileIsOneHeaderSlotAndFirstRecordGetsNumberOne) {
  DataFile f;
  ASSERT_TRUE(CreateDataFile(f, "REMINDER.DAT", Size));
  EXPECT_EQ(RecordSlots(f), 1);
  EXPECT_EQ(LiveRecords(f), 0);
  // The slot count in the header is still 0 here although RecordSlots gives 1: the count is filled
  // in at the close, where it becomes 2, the header and one record.
  EXPECT_EQ(ReadFileBytes("REMINDER.DAT"), HeaderSlot(-1, 0, 0, 0, 3, Size));

  int n = 0;
  std::string r = Record("first");
  StoreNewRecord(f, n, r.data());
  EXPECT_EQ(n, 1);
  EXPECT_EQ(LiveRecords(f), 1);
  CloseDataFile(f);
  EXPECT_EQ(ReadFileBytes("REMINDER.DAT"), HeaderSlot(-1, 0, 0, 2, 3, Size) + r);
}

TEST_F(DataFileTest, FreedSlotsAreReusedLastFreedFirstThenTheFileGrows) {
  DataFile f;
  ASSERT_TRUE(CreateDataFile(f, "PLAN.DAT", Size));
  for (int i = 1; i <= 6; ++i) {
    int n = 0;
    // The temporary string lives until the end of the full expression, so its data() stays valid
    // for the whole call.
    StoreNewRecord(f, n, Record(std::string("r") + std::to_string(i)).data());
    ASSERT_EQ(n, i);
  }
  FreeRecord(f, 5);
  FreeRecord(f, 3);
  EXPECT_EQ(f.FreeCount, 2);
  // Seven slots less the header and the two freed ones leave 4.
  EXPECT_EQ(LiveRecords(f), 4);
  CloseDataFile(f);
  // On disk: slot 3 links to 5, slot 5 ends the chain, header starts at 3.
  std::string bytes = ReadFileBytes("PLAN.DAT");
  EXPECT_EQ(bytes.substr(0, 10), HeaderSlot(3, 2, 0, 7, 3, Size).substr(0, 10));
  EXPECT_EQ(bytes.substr(3 * Size, 2), Word(5));
  EXPECT_EQ(bytes.substr(5 * Size, 2), Word(-1));
  EXPECT_TRUE(storetest::CheckData("PLAN.DAT", Size).empty());

  ASSERT_TRUE(OpenDataFile(f, "PLAN.DAT", Size));
  // The chain survives the reopening: 3 was freed last and comes first, its link gives 5, and the
  // end mark there sends the third request to the end of the file. Slots 0 to 6 were in use, so
  // the new number is 7 and the count becomes 8.
  EXPECT_EQ(NewRecordNumber(f), 3);
  EXPECT_EQ(NewRecordNumber(f), 5);
  EXPECT_EQ(f.FreeCount, 0);
  EXPECT_EQ(NewRecordNumber(f), 7);
  EXPECT_EQ(RecordSlots(f), 8);
}

TEST_F(DataFileTest, HandMadeFileOpensWithItsHeaderAndRecords) {
  // Four slots: the header, a live record 1, a freed slot 2 that ends the chain, and a live record
  // 3. The header agrees with them: first free 2, one free slot, four slots in all.
  std::string file = HeaderSlot(2, 1, 0, 4, 3, Size) + Record("alpha") + RecordSlot(-1, "", Size) +
                     Record("gamma");
  WriteFileBytes("MEAL.DAT", file);
  DataFile f;
  ASSERT_TRUE(OpenDataFile(f, "MEAL.DAT", Size));
  EXPECT_EQ(f.FirstFree, 2);
  EXPECT_EQ(f.FreeCount, 1);
  EXPECT_EQ(RecordSlots(f), 4);
  EXPECT_EQ(LiveRecords(f), 2);
  std::string slot(Size, '\0');
  ReadRecord(f, 3, slot.data());
  EXPECT_EQ(slot, Record("gamma"));
  // A record read and written back unchanged leaves the file as it was.
  WriteRecord(f, 3, slot.data());
  CloseDataFile(f);
  EXPECT_EQ(ReadFileBytes("MEAL.DAT"), file);
}

TEST_F(DataFileTest, MissingFileIsAnOrdinaryResult) {
  DataFile f;
  // A missing file is told by the return value alone. LastIoError stays 0 and the handle stays
  // closed, so a caller can go on to create the file.
  EXPECT_FALSE(OpenDataFile(f, "RECIPE.DAT", 2187));
  EXPECT_EQ(LastIoError, 0);
  EXPECT_FALSE(f.Handle.IsOpen());
  EXPECT_EQ(OpenCurrentDataFile(f, "INGRED.DAT", 423), OpenResult::Missing);
  EXPECT_EQ(LastIoError, 0);
  EXPECT_FALSE(f.Handle.IsOpen());
}

TEST_F(DataFileTest, FileLeftOpenKeepsTheHeaderOfItsLastClose) {
  DataFile f;
  ASSERT_TRUE(CreateDataFile(f, "RECIPE.DAT", Size));
  for (int i = 0; i < 3; ++i) {
    int n = 0;
    StoreNewRecord(f, n, Record("x").data());
  }
  CloseDataFile(f);
  ASSERT_TRUE(OpenDataFile(f, "RECIPE.DAT", Size));
  // After this step and the next three, memory holds a chain starting at slot 1 and the disk holds
  // five slots, while the header on disk still describes the four slots and empty chain of the
  // last close.
  FreeRecord(f, 2);
  int n = 0;
  StoreNewRecord(f, n, Record("y").data());  // takes 2 again
  StoreNewRecord(f, n, Record("z").data());  // appends 4
  FreeRecord(f, 1);
  // Simulated crash: the descriptor goes away without CloseDataFile.
  platform::CloseFile(f.Handle);
  platform::TakeIoResult();

  std::string bytes = ReadFileBytes("RECIPE.DAT");
  EXPECT_EQ(bytes.substr(0, 10), HeaderSlot(-1, 0, 0, 4, 3, Size).substr(0, 10));
  DataFile again;
  ASSERT_TRUE(OpenDataFile(again, "RECIPE.DAT", Size));
  EXPECT_EQ(again.FirstFree, -1);
  EXPECT_EQ(again.ClosedSlots, 4);
  EXPECT_EQ(RecordSlots(again), 5);  // the size on disk, not the stale header
  // The checker tells the stale header: slot 1 was freed but is on no chain.
  auto problems = storetest::CheckData("RECIPE.DAT", Size);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], "RECIPE.DAT  slot 1: freed slot is not on the free chain");
  CloseDataFile(again);
}

TEST_F(DataFileTest, OnlyAFileOpenedForTheCheckHasItsVersionChecked) {
  struct Case {
    bool Refuse;
    int Version;
    // True for any version but 3 when the check is asked for, so a newer 4 is refused just as 2
    // is.
    bool Old;
  };
  const Case cases[] = {
      {true, 2, true},
      {true, 3, false},
      {true, 4, true},
      {false, 2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Version) + (c.Refuse ? " checked" : " unchecked"));
    WriteFileBytes("INGRED.DAT", HeaderSlot(-1, 0, 0, 1, c.Version, 423));
    DataFile f;
    // OpenDataFile only returns a bool; it is turned into an OpenResult so that both ways of
    // opening go through the same expectations.
    const OpenResult result =
        c.Refuse ? OpenCurrentDataFile(f, "INGRED.DAT", 423)
                 : (OpenDataFile(f, "INGRED.DAT", 423) ? OpenResult::Opened : OpenResult::Missing);
    EXPECT_EQ(result, c.Old ? OpenResult::OtherVersion : OpenResult::Opened);
    EXPECT_EQ(f.Handle.IsOpen(), !c.Old);
    EXPECT_EQ(f.FormatVersion, c.Version) << "the header is read either way";
    if (f.Handle.IsOpen()) CloseDataFile(f);
    std::filesystem::remove("INGRED.DAT");
  }
}

TEST_F(DataFileTest, PartialLastSlotIsNotASlotAndIsOverwrittenByTheNextRecord) {
  // Two whole slots of 93 bytes and the 4 bytes of "torn" make 190. The slot count is rounded down
  // to 2, so the next record gets number 2 and is written at byte 186, over the torn bytes, which
  // makes the size a whole three slots again.
  WriteFileBytes("MEAL.DAT", HeaderSlot(-1, 0, 0, 2, 3, Size) + Record("one") + "torn");
  EXPECT_EQ(storetest::CheckData("MEAL.DAT", Size),
            std::vector<std::string>{"MEAL.DAT  slot 2: size is not a whole number of slots (190 bytes, slot size 93)"});
  DataFile f;
  ASSERT_TRUE(OpenDataFile(f, "MEAL.DAT", Size));
  EXPECT_EQ(RecordSlots(f), 2);
  int n = 0;
  StoreNewRecord(f, n, Record("two").data());
  EXPECT_EQ(n, 2);
  CloseDataFile(f);
  EXPECT_TRUE(storetest::CheckData("MEAL.DAT", Size).empty());
}

TEST_F(DataFileTest, DamagedFreeChainNeverHandsOutTheHeaderOrALiveRecord) {
  struct Case {
    const char* What;
    int FirstFree;
    // The first word of slot 2: 0 marks a live record, any other value a freed slot whose word is
    // the link to the next. With 1, slot 2 is free but leads on to record 1, which is live.
    int Slot2Status;
  };
  const Case cases[] = {
      {"chain points at the header", 0, 0},
      {"chain points past the end", 40, 0},
      {"chain points at a live record", 2, 0},
      {"chain's second link points at a live record", 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // The header claims two free slots in each case, so the count alone would allow both requests
    // below to be met from the chain.
    WriteFileBytes("PLAN.DAT", HeaderSlot(c.FirstFree, 2, 0, 3, 3, Size) + Record("live one") +
                                   RecordSlot(c.Slot2Status, "", Size));
    DataFile f;
    ASSERT_TRUE(OpenDataFile(f, "PLAN.DAT", Size));
    int first = NewRecordNumber(f);
    int second = NewRecordNumber(f);
    // Whatever the chain says, neither request may get the header or record 1, and the two numbers
    // must differ, or one new record would overwrite the other.
    EXPECT_NE(first, 0);
    EXPECT_NE(first, 1);
    EXPECT_NE(second, 0);
    EXPECT_NE(second, 1);
    EXPECT_NE(first, second);
    if (c.Slot2Status != 0) {
      EXPECT_EQ(first, 2);  // the freed slot itself is fine to reuse
    }
    platform::CloseFile(f.Handle);
  }
}

TEST_F(DataFileTest, CreateThatIsRefusedTellsTheUserAndReturnsToTheOpeningScreen) {
  std::filesystem::create_directory("RECIPE.DAT");  // the name is taken by a directory
  // The key that leaves the message: any key goes back to the opening
  // screen; a hot key is the user's next command and is kept.
  const std::pair<const char*, char> cases[] = {{"Enter", ' '}, {"Alt-X", 'X'}, {"Alt-M", 'M'}};
  for (const auto& [key, letter] : cases) {
    platform::UseScriptBackend(key);
    // Set to a letter that none of the cases expects, so that a create which leaves it alone fails
    // the comparison below.
    state::StateLetter = 'R';
    state::LastExitKey = ' ';
    DataFile f;
    EXPECT_FALSE(CreateDataFile(f, "RECIPE.DAT", 2187));
    EXPECT_EQ(state::StateLetter, letter) << key;
    EXPECT_FALSE(f.Handle.IsOpen());
    EXPECT_EQ(platform::ScriptTokensLeft(), 0) << "the message waits for a key";
    EXPECT_NE(platform::ScreenLine(25).find("Unable to create file, disk/dir is full. Press Key."),
              std::string::npos)
        << platform::ScreenLine(25);
    EXPECT_TRUE(std::filesystem::is_directory("RECIPE.DAT")) << "what was there is not ours to erase";
  }
  state::LastExitKey = ' ';
}

// A disk that fills up while the header is written: the file size limit of
// the child process stands in for the full disk.
void CreateOnAFullDisk() {
  // By default this signal kills a process that writes past its file size limit. Ignored, it lets
  // the write fail with an error that CreateDataFile can handle.
  std::signal(SIGXFSZ, SIG_IGN);
  // The limit of 100 bytes is far below the 2187 of the header slot, so the file can be made but
  // its header cannot be completed.
  rlimit limit{100, 100};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  platform::UseScriptBackend("Enter");
  state::StateLetter = 'R';
  DataFile f;
  const bool created = CreateDataFile(f, "RECIPE.DAT", 2187);
  std::fprintf(stderr, "created %d state '%c' exists %d line 25: %s\n", created ? 1 : 0, state::StateLetter,
               std::filesystem::exists("RECIPE.DAT") ? 1 : 0, platform::ScreenLine(25).c_str());
  // EXPECT_EXIT needs the child to exit; a plain return would count as a failed test.
  std::exit(0);
}

TEST_F(DataFileTest, DiskFullWhileCreatingErasesTheHalfMadeFile) {
  EXPECT_EXIT(CreateOnAFullDisk(), ::testing::ExitedWithCode(0),
              "created 0 state ' ' exists 0 line 25: Unable to create file, disk/dir is full\\. Press Key\\.");
  EXPECT_FALSE(std::filesystem::exists("RECIPE.DAT"));
}

// The fatal paths end the program through platform::Halt; they run in a child
// process so that the exit code and the message can be examined.
void ReadPastTheEnd() {
  // The abort message goes to the screen, while EXPECT_EXIT matches stderr. The exit step copies
  // the screen there as the program ends, so it must be chained before the failing call.
  platform::ChainExitStep(storetest::DumpScreenToStderr);
  DataFile f;
  ASSERT_TRUE(CreateDataFile(f, "RECIPE.DAT", 2187));
  for (int i = 0; i < 5; ++i) {
    int n = 0;
    StoreNewRecord(f, n, StoreWorkBuffer);
  }
  std::uint8_t buffer[2187];
  // Five records and the header fill slots 0 to 5, so slot 12 lies well past the end.
  ReadRecord(f, 12, buffer);
}

TEST_F(DataFileTest, ReadPastTheEndEndsTheProgramWithTheAbortMessage) {
  EXPECT_EXIT(ReadPastTheEnd(), ::testing::ExitedWithCode(100),
              "exit steps ran:.*TAV I/O error: Program aborted on File RECIPE\\.DAT  record 12\n");
}

void AppendBeyondTheLastRecordNumber() {
  platform::ChainExitStep(storetest::DumpScreenToStderr);
  DataFile f;
  ASSERT_TRUE(CreateDataFile(f, "PLAN.DAT", 10));
  // Grow the file to 32767 slots by hand; the next append has no number left.
  std::string slot(10, '\0');
  // Each write lands just past the current end and adds one slot. Record numbers 1 to 32766 and
  // the header make 32767 slots, and the ten-byte size keeps the file at 327670 bytes.
  for (int i = 1; i < MaxSlots; ++i) WriteRecord(f, i, slot.data());
  CloseDataFile(f);
  ASSERT_TRUE(OpenDataFile(f, "PLAN.DAT", 10));
  int n = 0;
  // The next number would be 32767, which needs a 32768th slot, one more than MaxSlots allows.
  StoreNewRecord(f, n, slot.data());
}

TEST_F(DataFileTest, AppendingBeyond32767SlotsFailsWithAMessageInsteadOfWrapping) {
  EXPECT_EXIT(AppendBeyondTheLastRecordNumber(), ::testing::ExitedWithCode(101),
              "TAV I/O error: Program aborted on File PLAN\\.DAT  record 32767"
              "The file is full: it holds at most 32767 records\\.");
  // The parent's copy of the file is untouched: 32767 slots, header intact.
  std::string bytes = ReadFileBytes("PLAN.DAT");
  EXPECT_EQ(bytes.size(), 327670u);
  // The header still counts 1 slot, since writing slots directly with WriteRecord does not raise
  // that count. The reopened file is nevertheless found full, because its slots are reckoned from
  // its size.
  EXPECT_EQ(bytes.substr(0, 10), HeaderSlot(-1, 0, 0, 1, 3, 10).substr(0, 10));
}

TEST_F(DataFileTest, AFileOfEveryNumberedSlotIsFullUntilASlotIsFreed) {
  DataFile f;
  ASSERT_TRUE(CreateDataFile(f, "PLAN.DAT", 10));
  CloseDataFile(f);
  // Every record number taken: the header, then zero-filled live records.
  std::filesystem::resize_file("PLAN.DAT", static_cast<std::uintmax_t>(MaxSlots) * 10);
  ASSERT_TRUE(OpenDataFile(f, "PLAN.DAT", 10));
  EXPECT_TRUE(FileFull(f));
  // A full file can still take a record through its free chain: freeing 5 makes room for one, and
  // storing it uses up that room again.
  FreeRecord(f, 5);
  EXPECT_FALSE(FileFull(f));
  int n = 0;
  std::string r = RecordSlot(0, "x", 10);
  StoreNewRecord(f, n, r.data());
  EXPECT_EQ(n, 5);
  EXPECT_TRUE(FileFull(f));
  // A chain that leads to a live record gives no slot: it is dropped.
  f.FirstFree = 7;
  f.FreeCount = 1;
  EXPECT_TRUE(FileFull(f));
  // The chain is emptied by hand so that the close below writes a header that matches the slots.
  f.FirstFree = NoFreeSlot;
  f.FreeCount = 0;
  CloseDataFile(f);

  ASSERT_TRUE(CreateDataFile(f, "MEAL.DAT", 10));
  EXPECT_FALSE(FileFull(f));
  CloseDataFile(f);
}

}  // namespace
