// Randomised runs of the key files against an in-memory model: inserts,
// removes, look-ups, seeks and steps in both directions, with and without
// duplicates, at the three key lengths in use, with several files open at
// once; with the small pool of 20 buffers they keep pushing each other's
// pages out.  After every batch the files are closed,
// checked on disk and opened again.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "store_support.h"

using namespace store;

namespace {

std::string Upper(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

// The model of one key file: entries ordered as the key file orders them.
struct Model {
  int KeyLength;
  bool Dup;
  // (upper-cased key, record number or 0 without duplicates) -> (stored key, ref)
  std::map<std::pair<std::string, int>, std::pair<std::string, int>> Entries;

  std::pair<std::string, int> Id(const std::string& key, int ref) const {
    return {Upper(key), Dup ? ref : 0};
  }
  std::string Cut(std::string key) const {
    if (key.size() > static_cast<std::size_t>(KeyLength)) key.resize(static_cast<std::size_t>(KeyLength));
    return key;
  }
  std::vector<std::pair<std::string, int>> InOrder() const {
    std::vector<std::pair<std::string, int>> v;
    for (const auto& [id, e] : Entries) v.push_back(e);
    return v;
  }
  // Index of the first entry at or after (key, 0), or size when none.
  std::size_t FirstAtOrAfter(const std::string& key) const {
    auto it = Entries.lower_bound({Upper(key), 0});
    return static_cast<std::size_t>(std::distance(Entries.begin(), it));
  }
};

struct Subject {
  std::string Name;
  KeyFile File;
  Model M;
};

class KeyFileModelTest : public storetest::PoolSizesTest {
 protected:
  std::mt19937 rng{20261220};

  int Random(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

  // Keys from a small alphabet with both cases, so that case-blind
  // collisions and shared prefixes are common; some run past the key length.
  std::string RandomKey(int keyLength) {
    static const char alphabet[] = "abcABC019 -xyZ";
    int length = Random(1, 8);
    if (Random(0, 9) == 0) length = keyLength + Random(0, 4);
    std::string key;
    if (keyLength > 12 && Random(0, 3) == 0) key = std::string(static_cast<std::size_t>(keyLength - 6), 'q');
    for (int i = 0; i < length; ++i) key += alphabet[Random(0, static_cast<int>(sizeof alphabet) - 2)];
    return key;
  }

  void Open(Subject& s, bool create) {
    if (create) ASSERT_TRUE(CreateKeyFile(s.File, s.Name, s.M.KeyLength, s.M.Dup));
    else ASSERT_TRUE(OpenKeyFile(s.File, s.Name, s.M.KeyLength, s.M.Dup));
  }

  void InsertOne(Subject& s) {
    std::string key = RandomKey(s.M.KeyLength);
    int ref = s.M.Dup ? Random(1, 60) : Random(1, 30000);
    std::string cut = s.M.Cut(key);
    bool there = s.M.Entries.count(s.M.Id(cut, ref)) > 0;
    const bool inserted = InsertKey(s.File, ref, key);
    ASSERT_EQ(key, cut);
    ASSERT_EQ(inserted, !there) << "insert " << key << " " << ref;
    if (!there) s.M.Entries[s.M.Id(cut, ref)] = {cut, ref};
  }

  void RemoveOne(Subject& s) {
    std::string key;
    int ref;
    if (!s.M.Entries.empty() && Random(0, 4) != 0) {
      auto it = s.M.Entries.begin();
      std::advance(it, Random(0, static_cast<int>(s.M.Entries.size()) - 1));
      // Removal is case-blind too.
      key = Random(0, 1) ? Upper(it->second.first) : it->second.first;
      ref = it->second.second;
    } else {
      key = RandomKey(s.M.KeyLength);
      ref = Random(1, 60);
    }
    std::string cut = s.M.Cut(key);
    bool there = s.M.Entries.count(s.M.Id(cut, ref)) > 0;
    ASSERT_EQ(RemoveKey(s.File, ref, key), there) << "remove " << key << " " << ref;
    s.M.Entries.erase(s.M.Id(cut, ref));
  }

  void LookUpOne(Subject& s) {
    std::string key = RandomKey(s.M.KeyLength);
    if (!s.M.Entries.empty() && Random(0, 1)) {
      auto it = s.M.Entries.begin();
      std::advance(it, Random(0, static_cast<int>(s.M.Entries.size()) - 1));
      key = it->second.first;
    }
    std::string cut = s.M.Cut(key);
    bool found;
    int expectedRef = 0;
    std::string expectedKey = cut;
    if (!s.M.Dup) {
      auto it = s.M.Entries.find(s.M.Id(cut, 0));
      found = it != s.M.Entries.end();
      if (found) expectedRef = it->second.second;
    } else {
      auto v = s.M.InOrder();
      std::size_t at = s.M.FirstAtOrAfter(cut);
      found = at < v.size() && v[at].first == cut;
      if (at < v.size()) {
        expectedRef = v[at].second;
        expectedKey = v[at].first;
      }
    }
    int ref = 0;
    ASSERT_EQ(LookUpKey(s.File, ref, key), found) << "look up " << cut;
    if (found) {
      ASSERT_EQ(ref, expectedRef);
      ASSERT_EQ(key, expectedKey);
    }
  }

  // A seek (or a look-up of a present key, or a cleared position), then a
  // walk of random steps in both directions, wrapping at both ends.
  void WalkOne(Subject& s) {
    auto v = s.M.InOrder();
    long pos = -1;  // -1: no position
    int ref = 0;
    std::string key;
    int start = Random(0, 2);
    if (start == 0) {
      ResetKeyPosition(s.File);
    } else if (start == 1 || v.empty()) {
      key = RandomKey(s.M.KeyLength);
      std::string cut = s.M.Cut(key);
      std::size_t at = s.M.FirstAtOrAfter(cut);
      ASSERT_EQ(SeekKey(s.File, ref, key), at < v.size()) << "seek " << cut;
      if (at < v.size()) {
        ASSERT_EQ(ref, v[at].second);
        ASSERT_EQ(Upper(key), Upper(v[at].first));
        pos = static_cast<long>(at);
      }
    } else {
      std::size_t at = static_cast<std::size_t>(Random(0, static_cast<int>(v.size()) - 1));
      key = v[at].first;
      std::string wanted = key;
      const bool found = LookUpKey(s.File, ref, key);
      if (s.M.Dup) {
        // The look-up lands on the first of the keys equal without regard to
        // case, and finds it only when its text is the same exactly.
        at = s.M.FirstAtOrAfter(wanted);
        ASSERT_EQ(found, v[at].first == wanted);
      } else {
        ASSERT_TRUE(found);
      }
      pos = static_cast<long>(at);
    }
    int steps = Random(1, 60);
    for (int i = 0; i < steps; ++i) {
      bool forward = Random(0, 2) != 0;
      long n = static_cast<long>(v.size());
      bool stepped;
      if (forward) {
        stepped = NextEntry(s.File, ref, key);
        pos = pos < 0 ? 0 : pos + 1;
      } else {
        stepped = PriorEntry(s.File, ref, key);
        pos = pos < 0 ? n - 1 : pos - 1;
      }
      if (pos < 0 || pos >= n) pos = -1;
      ASSERT_EQ(stepped, pos >= 0) << (forward ? "next" : "prior") << " step " << i;
      if (pos >= 0) {
        ASSERT_EQ(key, v[static_cast<std::size_t>(pos)].first);
        ASSERT_EQ(ref, v[static_cast<std::size_t>(pos)].second);
      }
    }
  }

  void CloseCheckReopen(std::vector<Subject>& subjects) {
    for (Subject& s : subjects) CloseKeyFile(s.File);
    ASSERT_EQ(PoolPagesHeld(), 0);
    for (Subject& s : subjects) {
      auto problems = storetest::CheckKeys(s.Name, s.M.KeyLength, s.M.Dup);
      ASSERT_TRUE(problems.empty()) << s.Name << ": " << ::testing::PrintToString(problems);
    }
    InitPagePool();
    for (Subject& s : subjects) ASSERT_NO_FATAL_FAILURE(Open(s, false));
  }
};

TEST_P(KeyFileModelTest, RandomOperationsAgreeWithTheModel) {
  std::vector<Subject> subjects(6);
  const int lengths[] = {9, 20, 50};
  for (int i = 0; i < 6; ++i) {
    subjects[static_cast<std::size_t>(i)].Name = "MODEL" + std::to_string(i) + ".KEY";
    subjects[static_cast<std::size_t>(i)].M = Model{lengths[i % 3], i >= 3, {}};
    ASSERT_NO_FATAL_FAILURE(Open(subjects[static_cast<std::size_t>(i)], true));
  }
  int deepest = 0;
  for (int batch = 0; batch < 24; ++batch) {
    // Grow for the first half, then shrink, so that the trees pass through
    // several depths both ways.
    int insertWeight = batch < 12 ? 6 : 2;
    int removeWeight = batch < 12 ? 2 : 7;
    for (int op = 0; op < 700; ++op) {
      Subject& s = subjects[static_cast<std::size_t>(Random(0, 5))];
      int pick = Random(0, insertWeight + removeWeight + 3);
      if (pick < insertWeight) ASSERT_NO_FATAL_FAILURE(InsertOne(s));
      else if (pick < insertWeight + removeWeight) ASSERT_NO_FATAL_FAILURE(RemoveOne(s));
      else if (pick < insertWeight + removeWeight + 2) ASSERT_NO_FATAL_FAILURE(LookUpOne(s));
      else ASSERT_NO_FATAL_FAILURE(WalkOne(s));
    }
    SCOPED_TRACE("batch " + std::to_string(batch));
    ASSERT_NO_FATAL_FAILURE(CloseCheckReopen(subjects));
    for (Subject& s : subjects) {
      int ref = 0;
      std::string key;
      ResetKeyPosition(s.File);
      std::size_t count = 0;
      for (;;) {
        if (!NextEntry(s.File, ref, key)) break;
        deepest = std::max<int>(deepest, s.File.PathDepth);
        ++count;
      }
      ASSERT_EQ(count, s.M.Entries.size()) << s.Name;
    }
  }
  EXPECT_GE(deepest, 3) << "the trees never grew past two levels";
  // Empty everything: the trees shrink back to nothing and every page is free.
  for (Subject& s : subjects) {
    for (const auto& e : s.M.InOrder()) {
      std::string key = e.first;
      ASSERT_TRUE(RemoveKey(s.File, e.second, key));
    }
    s.M.Entries.clear();
    EXPECT_EQ(s.File.Root, 0);
    EXPECT_EQ(LiveRecords(s.File.Data), 0);
  }
  ASSERT_NO_FATAL_FAILURE(CloseCheckReopen(subjects));
  for (Subject& s : subjects) CloseKeyFile(s.File);
}

INSTANTIATE_POOL_SIZES(KeyFileModelTest);

}  // namespace
