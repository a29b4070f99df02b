// Helpers shared by the record-store tests: a scratch directory with a fresh
// page pool, raw little-endian byte builders for hand-made files, the checker
// as a list of readable lines, and a way to see the abort message of a
// program that ended.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "food/file_set.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "shell/modules.h"
#include "state/settings_block.h"
#include "store/check.h"
#include "store/data_file.h"
#include "store/key_file.h"
#include "tests/support/scratch.h"

namespace storetest {

inline std::string Word(int value) {
  auto v = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
  return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}

// A header slot of the given size.
inline std::string HeaderSlot(int firstFree, int freeCount, int rootPage, int closedSlots,
                              int version, int recordSize) {
  std::string s = Word(firstFree) + Word(freeCount) + Word(rootPage) + Word(closedSlots) + Word(version);
  s.resize(static_cast<std::size_t>(recordSize), '\0');
  return s;
}

// A record slot: status word, then the text, zero-padded.
inline std::string RecordSlot(int status, const std::string& text, int recordSize) {
  std::string s = Word(status) + text;
  s.resize(static_cast<std::size_t>(recordSize), '\0');
  return s;
}

struct Item {
  int Ref;
  int Right;
  std::string Key;
};

// A key page in its disk form for key length L.
inline std::string PageSlot(int keyLength, int left, const std::vector<Item>& items) {
  std::string s;
  s += static_cast<char>(items.size());
  s += Word(left);
  for (const Item& it : items) {
    std::string item = Word(it.Ref) + Word(it.Right);
    item += static_cast<char>(it.Key.size());
    item += it.Key;
    item.resize(static_cast<std::size_t>(keyLength + 5), '\0');
    s += item;
  }
  s.resize(static_cast<std::size_t>(store::KeySlotSize(keyLength)), '\0');
  return s;
}

inline std::vector<std::string> ProblemLines(const std::vector<store::CheckProblem>& problems) {
  std::vector<std::string> lines;
  for (const auto& p : problems) lines.push_back(store::DescribeProblem(p));
  return lines;
}

inline std::vector<std::string> CheckKeys(const std::string& path, int keyLength, bool dup) {
  std::vector<store::CheckProblem> problems;
  store::KeyFileCheck check;
  check.KeyPath = path;
  check.KeyLength = keyLength;
  check.AllowDuplicates = dup;
  store::CheckKeyFile(check, problems);
  return ProblemLines(problems);
}

inline std::vector<std::string> CheckData(const std::string& path, int recordSize) {
  std::vector<store::CheckProblem> problems;
  store::CheckDataFile(path, recordSize, problems);
  return ProblemLines(problems);
}

// Exit step for death tests: the bottom lines of the screen go to stderr, so
// the test can match the abort message, and its presence proves the exit
// steps ran.
inline void DumpScreenToStderr() {
  const std::uint8_t* cells = platform::VideoMemory();
  std::string text = "exit steps ran:";
  for (int line = 20; line <= platform::ScreenLines; ++line) {
    std::string row;
    for (int col = 1; col <= platform::ScreenColumns; ++col) {
      row += static_cast<char>(cells[platform::VideoOffset(line, col)]);
    }
    while (!row.empty() && (row.back() == ' ' || row.back() == '\0')) row.pop_back();
    text += row;  // rows are joined, so a wrapped message reads as one text
  }
  std::fputs(text.c_str(), stderr);
  std::fputs("\n", stderr);
}

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    store::InitPagePool();
    state::Settings.CommentChar.assign(" ");
    state::Settings.IngredientPath.assign("");
    // The store's hooks as the program wires them: the comment character
    // from the settings, the message of a failed create.
    shell::WireStore();
  }
  // A test that narrowed the pool leaves it as the program has it.
  void TearDown() override {
    if (store::PoolCapacity() != store::DefaultPoolCapacity) store::SetPoolCapacity(store::DefaultPoolCapacity);
  }
  testsupport::ScratchDir dir;
};

// A test run with the program's pool and again with the small pool of 20
// buffers (SmallPoolCapacity), where pages are pushed out and written back
// all the time.
class PoolSizesTest : public StoreTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    store::SetPoolCapacity(GetParam());
  }
};

inline std::string PoolSizeName(const ::testing::TestParamInfo<int>& info) {
  return "Pool" + std::to_string(info.param);
}

#define INSTANTIATE_POOL_SIZES(suite)                                                           \
  INSTANTIATE_TEST_SUITE_P(PoolSizes, suite,                                                    \
                           ::testing::Values(store::DefaultPoolCapacity, store::SmallPoolCapacity), \
                           storetest::PoolSizeName)

}  // namespace storetest
