// The slot cache under the data files: randomised runs of appends,
// overwrites, frees, reads in slot order and at random, and closes, on two
// files at once, against an in-memory model, with no cache, a cache of two
// blocks (blocks pushed out all the time) and the program's cache; the files
// on disk hold the model's bytes throughout.  And what the cache is for: a
// file read slot after slot is read in blocks, a small file read at random
// is read once when the job comes back to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "store/slot_cache.h"
#include "store_support.h"

using namespace store;

namespace {

using testsupport::ReadFileBytes;

class SlotCacheTest : public storetest::StoreTest {
 protected:
  void TearDown() override {
    SetSlotCacheBytes(DefaultSlotCacheBytes);
    StoreTest::TearDown();
  }
};

class SlotCacheSizesTest : public SlotCacheTest, public ::testing::WithParamInterface<std::size_t> {
 protected:
  void SetUp() override {
    SlotCacheTest::SetUp();
    SetSlotCacheBytes(GetParam());
  }
};

// One data file and what it must hold: slot n's bytes (index 0 the header's
// place, not kept), and which slots are free.
struct Subject {
  std::string Name;
  int Size;
  DataFile File;
  std::vector<std::string> Slots;
  std::vector<bool> Free;
};

std::string Filled(int size, std::mt19937& rng) {
  std::string s(static_cast<std::size_t>(size), '\0');
  for (char& c : s) c = static_cast<char>('a' + rng() % 26);
  s[0] = s[1] = '\0';  // a live record
  return s;
}

TEST_P(SlotCacheSizesTest, RandomReadsAndWritesSeeWhatWasWrittenAndTheFilesHoldIt) {
  std::mt19937 rng(34);
  auto random = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  // A small file the cache keeps whole, and a longer one it reads ahead.
  std::vector<Subject> subjects;
  subjects.push_back({"SMALL.DAT", 423, {}, {""}, {false}});
  subjects.push_back({"LARGE.DAT", 2187, {}, {""}, {false}});
  for (Subject& s : subjects) ASSERT_TRUE(CreateDataFile(s.File, s.Name, s.Size));
  std::string buffer(2247, '\0');

  auto check = [&](Subject& s, int n) {
    ReadRecord(s.File, n, buffer.data());
    const std::string got = buffer.substr(0, static_cast<std::size_t>(s.Size));
    if (s.Free[static_cast<std::size_t>(n)]) {
      ASSERT_NE(SlotStatus(got.data()), 0) << s.Name << " slot " << n;
    } else {
      ASSERT_EQ(got, s.Slots[static_cast<std::size_t>(n)]) << s.Name << " slot " << n;
    }
  };
  for (int step = 0; step < 4000; ++step) {
    Subject& s = subjects[static_cast<std::size_t>(random(0, 1))];
    const int slots = RecordSlots(s.File);
    const int pick = random(0, 99);
    if (pick < 25 || slots < 3) {
      const std::string record = Filled(s.Size, rng);
      int n = 0;
      StoreNewRecord(s.File, n, record.data());
      if (n == static_cast<int>(s.Slots.size())) {
        s.Slots.push_back(record);
        s.Free.push_back(false);
      }
      s.Slots[static_cast<std::size_t>(n)] = record;
      s.Free[static_cast<std::size_t>(n)] = false;
    } else if (pick < 40) {
      const int n = random(1, slots - 1);
      if (s.Free[static_cast<std::size_t>(n)]) continue;
      const std::string record = Filled(s.Size, rng);
      WriteRecord(s.File, n, record.data());
      s.Slots[static_cast<std::size_t>(n)] = record;
    } else if (pick < 45) {
      const int n = random(1, slots - 1);
      if (s.Free[static_cast<std::size_t>(n)]) continue;
      FreeRecord(s.File, n);
      s.Free[static_cast<std::size_t>(n)] = true;
    } else if (pick < 70) {
      ASSERT_NO_FATAL_FAILURE(check(s, random(1, slots - 1)));
    } else if (pick < 90) {
      // A run in slot order, as a rebuild reads.
      const int from = random(1, slots - 1);
      for (int n = from; n < std::min(slots, from + random(1, 80)); ++n) ASSERT_NO_FATAL_FAILURE(check(s, n));
    } else if (pick < 93) {
      // Closed and opened again: what the file holds is what was written.
      CloseDataFile(s.File);
      const std::string bytes = ReadFileBytes(s.Name);
      ASSERT_EQ(bytes.size(), s.Slots.size() * static_cast<std::size_t>(s.Size));
      for (std::size_t n = 1; n < s.Slots.size(); ++n) {
        if (s.Free[n]) continue;
        ASSERT_EQ(bytes.substr(n * static_cast<std::size_t>(s.Size), static_cast<std::size_t>(s.Size)), s.Slots[n])
            << s.Name << " slot " << n << " on disk";
      }
      ASSERT_TRUE(OpenDataFile(s.File, s.Name, s.Size));
    }
  }
  for (Subject& s : subjects) {
    for (int n = 1; n < RecordSlots(s.File); ++n) ASSERT_NO_FATAL_FAILURE(check(s, n));
    CloseDataFile(s.File);
    EXPECT_TRUE(storetest::CheckData(s.Name, s.Size).empty()) << s.Name;
  }
  EXPECT_EQ(SlotCacheBytesHeld(), 0u) << "closed files hold no blocks";
}

INSTANTIATE_TEST_SUITE_P(CacheSizes, SlotCacheSizesTest,
                         ::testing::Values(std::size_t{0}, 2 * SlotBlockBytes, DefaultSlotCacheBytes),
                         [](const ::testing::TestParamInfo<std::size_t>& param) {
                           return "Bytes" + std::to_string(param.param);
                         });

// Reads in slot order cost a read of the file per block, whatever the size
// of the file; a file of at most half the cache that is read again is kept,
// and then read from memory in any order.
TEST_F(SlotCacheTest, AFileReadInSlotOrderIsReadInBlocksAndASmallOneOnlyOnce) {
  const struct {
    const char* Name;
    int Size;
    int Records;
  } files[] = {{"SMALL.DAT", 423, 300}, {"LARGE.DAT", 2187, 9000}};  // 127 KB, 19.7 MB
  for (const auto& f : files) {
    SCOPED_TRACE(f.Name);
    DataFile file;
    ASSERT_TRUE(CreateDataFile(file, f.Name, f.Size));
    std::string record(static_cast<std::size_t>(f.Size), 'r');
    record[0] = record[1] = '\0';
    std::vector<int> numbers;
    for (int i = 0; i < f.Records; ++i) {
      int n = 0;
      StoreNewRecord(file, n, record.data());
      numbers.push_back(n);
    }
    CloseDataFile(file);
    ASSERT_TRUE(OpenDataFile(file, f.Name, f.Size));
    const int perBlock = static_cast<int>(SlotBlockBytes / static_cast<std::size_t>(f.Size));
    const int blocks = (f.Records + perBlock) / perBlock + 1;
    std::string buffer(static_cast<std::size_t>(f.Size), '\0');
    SlotCacheStats = SlotCacheCounters{};
    for (int n : numbers) ReadRecord(file, n, buffer.data());
    EXPECT_EQ(SlotCacheStats.Requests, static_cast<std::uint64_t>(f.Records));
    EXPECT_LE(SlotCacheStats.BlockReads, static_cast<std::uint64_t>(blocks));
    EXPECT_EQ(buffer, record);
    // Opened again (nothing held) and read at random three times.
    CloseDataFile(file);
    ASSERT_TRUE(OpenDataFile(file, f.Name, f.Size));
    std::shuffle(numbers.begin(), numbers.end(), std::mt19937(7));
    const bool small = static_cast<std::size_t>(f.Records) * static_cast<std::size_t>(f.Size) <= DefaultSlotCacheBytes / 2;
    const auto few = static_cast<std::uint64_t>(f.Records / 100);
    for (int pass = 0; pass < 3; ++pass) {
      SCOPED_TRACE(pass);
      SlotCacheStats = SlotCacheCounters{};
      for (int n : numbers) ReadRecord(file, n, buffer.data());
      if (!small || pass == 0) {
        // Each slot straight from the file (a slot read once gains nothing
        // from its block; the large file would not stay).
        EXPECT_LE(SlotCacheStats.BlockReads, few);
      } else if (pass == 1) {
        EXPECT_LE(SlotCacheStats.BlockReads, static_cast<std::uint64_t>(blocks)) << "read again, it is kept";
      } else {
        EXPECT_EQ(SlotCacheStats.Hits, static_cast<std::uint64_t>(f.Records)) << "and read from memory";
      }
    }
    EXPECT_EQ(buffer, record);
    CloseDataFile(file);
  }
}

// A job that says it reads the whole file (a query walks it by name) has
// a small file kept from its first read at random; a large one is still
// read a slot at a time.
TEST_F(SlotCacheTest, AWholeFileReadSaidBeforehandKeepsASmallFileFromTheFirstRead) {
  const struct {
    const char* Name;
    int Size;
    int Records;
    bool Kept;
  } files[] = {{"SMALL.DAT", 423, 3000, true}, {"LARGE.DAT", 2187, 9000, false}};  // 1.3 MB, 19.7 MB
  for (const auto& f : files) {
    SCOPED_TRACE(f.Name);
    DataFile file;
    ASSERT_TRUE(CreateDataFile(file, f.Name, f.Size));
    std::vector<std::string> records;
    std::vector<int> numbers;
    for (int i = 0; i < f.Records; ++i) {
      std::string record(static_cast<std::size_t>(f.Size), static_cast<char>('a' + i % 26));
      record[0] = record[1] = '\0';
      int n = 0;
      StoreNewRecord(file, n, record.data());
      numbers.push_back(n);
      records.push_back(record);
    }
    CloseDataFile(file);
    ASSERT_TRUE(OpenDataFile(file, f.Name, f.Size));
    ExpectWholeFileRead(file);
    std::vector<int> order(numbers.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::shuffle(order.begin(), order.end(), std::mt19937(11));
    const int perBlock = static_cast<int>(SlotBlockBytes / static_cast<std::size_t>(f.Size));
    const auto blocks = static_cast<std::uint64_t>((f.Records + perBlock) / perBlock + 1);
    std::string buffer(static_cast<std::size_t>(f.Size), '\0');
    SlotCacheStats = SlotCacheCounters{};
    for (int i : order) {
      ReadRecord(file, numbers[static_cast<std::size_t>(i)], buffer.data());
      ASSERT_EQ(buffer, records[static_cast<std::size_t>(i)]);
    }
    if (f.Kept) {
      EXPECT_LE(SlotCacheStats.BlockReads, blocks);
      EXPECT_GE(SlotCacheStats.Hits, static_cast<std::uint64_t>(f.Records) - blocks);
    } else {
      EXPECT_LE(SlotCacheStats.BlockReads, static_cast<std::uint64_t>(f.Records / 100));
    }
    CloseDataFile(file);
  }
}

}  // namespace
