/*
 * Exercises the B-tree key files through the calls that insert, remove, look up, seek and step,
 * and through the bytes they leave on disk. Changed pages can stay in a shared page pool, so a
 * test closes its file before it compares bytes or runs the checker on it. Expected files are put
 * together from slots: slot 0 is the header, and a page is a count byte, a two-byte left child and
 * up to 16 items of key length plus 5 bytes. Later tests vary the pool size, drop the pool without
 * closing, and run damaged files in a child process.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>

#include "store_support.h"

using namespace store;
using storetest::HeaderSlot;
using storetest::Item;
using storetest::PageSlot;
using testsupport::ReadFileBytes;
using testsupport::WriteFileBytes;

namespace {

class KeyFileTest : public storetest::StoreTest {
 protected:
  // The key comes by value because InsertKey cuts the string it is given to the key length;
  // callers keep their own text. A failed ASSERT here returns from this helper only, and the test
  // goes on.
  void Insert(KeyFile& f, int ref, std::string key) {
    ASSERT_TRUE(InsertKey(f, ref, key)) << key;
  }
  // Every entry in key order, from a cleared position.
  std::vector<std::pair<std::string, int>> Forward(KeyFile& f) {
    std::vector<std::pair<std::string, int>> all;
    // Without the reset the walk would start after whatever entry the last call stopped at. The
    // NextEntry that returns false at the end leaves no position behind, so the next step would
    // start over at the first key.
    ResetKeyPosition(f);
    for (;;) {
      int ref = 0;
      std::string key;
      if (!NextEntry(f, ref, key)) break;
      all.emplace_back(key, ref);
    }
    return all;
  }
};

std::string K(int i) {
  // The width of 2 is a minimum: K(7) is "K07" and K(101) is "K101". From 0 to 99 the text order
  // is the number order, which the layout tests need; beyond that "K100" sorts before "K11".
  char b[8];
  std::snprintf(b, sizeof b, "K%02d", i);
  return b;
}

TEST_F(KeyFileTest, EmptyTreeHasNothingToStepToAndFirstInsertMakesARootPage) {
  KeyFile f;
  ASSERT_TRUE(CreateKeyFile(f, "TEMP.KEY", 9, false));
  // A page slot is 3 bytes plus 16 items of key length + 5, here 3 + 16 * 14 = 227. The header
  // takes a slot of the same size.
  EXPECT_EQ(f.Data.RecordSize, 227);
  // No record number in the test is negative, so the -5 still there after the failed calls shows
  // that none of them wrote to ref.
  int ref = -5;
  std::string key = "A";
  EXPECT_FALSE(NextEntry(f, ref, key));
  EXPECT_FALSE(PriorEntry(f, ref, key));
  EXPECT_FALSE(SeekKey(f, ref, key));
  EXPECT_FALSE(LookUpKey(f, ref, key));
  EXPECT_FALSE(RemoveKey(f, 1, key));
  EXPECT_EQ(ref, -5);

  Insert(f, 4, "Bread");
  CloseKeyFile(f);
  // The header says: no free chain (-1), no free pages, root in page 1, and 2 slots at closing,
  // which are the header and that page. A lone root is a leaf, so its left child is 0.
  EXPECT_EQ(ReadFileBytes("TEMP.KEY"),
            HeaderSlot(-1, 0, 1, 2, 3, 227) + PageSlot(9, 0, {{4, 0, "Bread"}}));
  EXPECT_TRUE(storetest::CheckKeys("TEMP.KEY", 9, false).empty());
}

TEST_F(KeyFileTest, CaseBlindKeysCutToTheKeyLength) {
  KeyFile f;
  ASSERT_TRUE(CreateKeyFile(f, "RECIPE.KEY", 20, false));
  Insert(f, 1, "apple");
  std::string key = "APPLE";
  EXPECT_FALSE(InsertKey(f, 2, key)) << "apple and APPLE are the same key";

  Insert(f, 3, "Chocolate chip cookies, soft");  // 28 characters
  // It differs from the stored key only after character 20, so both cut to "Chocolate chip cooki".
  // The look-up shortens the caller's string as well.
  key = "Chocolate chip cookies with nuts";
  int ref = 0;
  EXPECT_TRUE(LookUpKey(f, ref, key));
  EXPECT_EQ(ref, 3);
  EXPECT_EQ(key, "Chocolate chip cooki");
  EXPECT_EQ(Forward(f), (std::vector<std::pair<std::string, int>>{{"apple", 1}, {"Chocolate chip cooki", 3}}));

  // At 22 characters this is cut and folded before it is compared, and so matches the stored
  // "Chocolate chip cooki". Only "apple" remains.
  key = "CHOCOLATE CHIP COOKIES";
  // Without duplicates the record number plays no part.
  EXPECT_TRUE(RemoveKey(f, 0, key));
  EXPECT_EQ(Forward(f).size(), 1u);

  // Only a to z fold: other bytes compare as they are.
  EXPECT_LT(CompareKeys("Z", 0, "[", 0, false), 0);
  EXPECT_LT(CompareKeys("z", 0, "[", 0, false), 0);  // z folds to Z, which is below [
  EXPECT_LT(CompareKeys("AB", 0, "abc", 0, false), 0);  // a proper prefix is smaller
  // These two bytes are 0x20 apart, as a and A are, yet they stay different keys: folding stops at
  // the plain letters.
  EXPECT_GT(CompareKeys("\xe9", 0, "\xc9", 0, false), 0);
  CloseKeyFile(f);
}

// LookUpKey drops the comment character and what follows it before searching, so a key stored with
// that character in it cannot be reached by look-up while the setting is on.
TEST_F(KeyFileTest, CommentCharacterCutsLookUpsOnly) {
  KeyFile f;
  ASSERT_TRUE(CreateKeyFile(f, "INGRED.KEY", 20, false));
  Insert(f, 8, "BREAD");
  Insert(f, 9, "BREAD#WHOLE");

  // KeyAfter is the caller's string after the call. "bread#" comes back as "bread": cut, but still
  // in the caller's case although the stored key is "BREAD".
  struct Case {
    const char* Comment;
    const char* Key;
    int Ref;
    const char* KeyAfter;
  };
  const Case cases[] = {
      {"#", "BREAD#WHOLE", 8, "BREAD"},
      {"#", "bread#", 8, "bread"},
      {" ", "BREAD#WHOLE", 9, "BREAD#WHOLE"},
      {"", "BREAD#WHOLE", 9, "BREAD#WHOLE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("comment '") + c.Comment + "' key " + c.Key);
    state::Settings.CommentChar.assign(c.Comment);
    std::string key = c.Key;
    int ref = 0;
    EXPECT_TRUE(LookUpKey(f, ref, key));
    EXPECT_EQ(ref, c.Ref);
    EXPECT_EQ(key, c.KeyAfter);
  }
  // SeekKey does not apply the rule.
  state::Settings.CommentChar.assign("#");
  std::string key = "BREAD#";
  int ref = 0;
  // "BREAD" is a proper prefix of "BREAD#" and so lies before it; the first entry at or after is
  // "BREAD#WHOLE", record 9. With the cut the answer would have been record 8.
  EXPECT_TRUE(SeekKey(f, ref, key));
  EXPECT_EQ(ref, 9);
  CloseKeyFile(f);
}

// With duplicates on, an entry is identified by key and record number together, so the same key
// may be stored for several records but only once for each.
TEST_F(KeyFileTest, DuplicatesAreOrderedByRecordNumber) {
  KeyFile f;
  ASSERT_TRUE(CreateKeyFile(f, "REMINDER.KEY", 9, true));
  Insert(f, 7, "0105");
  Insert(f, 3, "0105");
  Insert(f, 9, "0105");
  Insert(f, 1, "0106");
  std::string key = "0105";
  EXPECT_FALSE(InsertKey(f, 7, key)) << "the same key for the same record is there already";

  EXPECT_EQ(Forward(f),
            (std::vector<std::pair<std::string, int>>{{"0105", 3}, {"0105", 7}, {"0105", 9}, {"0106", 1}}));
  int ref = 0;
  key = "0105";
  // The look-up has no record number to go by and lands on the lowest one, 3, although 7 was
  // inserted first.
  EXPECT_TRUE(LookUpKey(f, ref, key));
  EXPECT_EQ(ref, 3);
  // The first entry at or after the key must be the key itself, exactly.
  key = "010";
  EXPECT_FALSE(LookUpKey(f, ref, key));

  key = "0105";
  // Here the record number picks the entry: 7 goes while 3 and 9 stay, and a second removal of 7
  // finds nothing.
  EXPECT_TRUE(RemoveKey(f, 7, key));
  EXPECT_FALSE(RemoveKey(f, 7, key));
  EXPECT_EQ(Forward(f), (std::vector<std::pair<std::string, int>>{{"0105", 3}, {"0105", 9}, {"0106", 1}}));
  CloseKeyFile(f);
  EXPECT_TRUE(storetest::CheckKeys("REMINDER.KEY", 9, true).empty());
}

TEST_F(KeyFileTest, SteppingWrapsAroundAtBothEnds) {
  KeyFile f;
  ASSERT_TRUE(CreateKeyFile(f, "PLAN.KEY", 20, false));
  // Enough keys for three levels, so that the position climbs and descends.
  std::vector<std::string> keys;
  // Two levels hold at most 16 + 17 * 16 = 288 keys, so 400 need a third. The zero-padded number
  // makes text order equal insertion order, so keys[i - 1] is the i-th entry of a walk.
  for (int i = 1; i <= 400; ++i) {
    char b[16];
    std::snprintf(b, sizeof b, "Plan %03d", i);
    keys.push_back(b);
    Insert(f, i, b);
  }
  int ref = 0;
  std::string key;
  ResetKeyPosition(f);
  for (int i = 0; i < 400; ++i) {
    ASSERT_TRUE(NextEntry(f, ref, key));
    ASSERT_EQ(key, keys[static_cast<std::size_t>(i)]);
  }
  // Stepping past an end returns false once and clears the position; the next step in either
  // direction then enters from its own end. That is why each wrap below takes two calls.
  EXPECT_FALSE(NextEntry(f, ref, key)) << "after the last key";
  EXPECT_TRUE(NextEntry(f, ref, key));
  EXPECT_EQ(key, "Plan 001");
  EXPECT_FALSE(PriorEntry(f, ref, key)) << "before the first key";
  EXPECT_TRUE(PriorEntry(f, ref, key));
  EXPECT_EQ(key, "Plan 400");
  // "Plan 400" was already returned by the wrap above, so the walk down starts at 399.
  for (int i = 399; i >= 1; --i) {
    ASSERT_TRUE(PriorEntry(f, ref, key));
    ASSERT_EQ(key, keys[static_cast<std::size_t>(i - 1)]);
  }
  // Back and forth around a key found exactly.
  key = "plan 200";
  ASSERT_TRUE(LookUpKey(f, ref, key));
  ASSERT_TRUE(NextEntry(f, ref, key));
  EXPECT_EQ(key, "Plan 201");
  // From 201 the first step back gives 200, the second 199.
  ASSERT_TRUE(PriorEntry(f, ref, key));
  ASSERT_TRUE(PriorEntry(f, ref, key));
  EXPECT_EQ(key, "Plan 199");
  CloseKeyFile(f);
}

TEST_F(KeyFileTest, SeekFindsTheFirstKeyAtOrAfter) {
  KeyFile f;
  ASSERT_TRUE(CreateKeyFile(f, "MEAL.KEY", 20, false));
  Insert(f, 1, "APPLE");
  Insert(f, 2, "BREAD");
  Insert(f, 3, "BROTH");
  // The "C" row lies past the last key: the seek fails, and both ref and the caller's key must
  // come back unchanged. In the "BR" row the key is replaced by the entry found.
  struct Case {
    const char* Key;
    bool Found;
    int Ref;
    const char* KeyAfter;
  };
  const Case cases[] = {
      {"BR", true, 2, "BREAD"},
      {"bro", true, 3, "BROTH"},
      {"bread", true, 2, "bread"},  // an exact match keeps the caller's text
      {"", true, 1, "APPLE"},
      {"C", false, 0, "C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Key);
    std::string key = c.Key;
    int ref = 0;
    EXPECT_EQ(SeekKey(f, ref, key), c.Found);
    EXPECT_EQ(ref, c.Ref);
    EXPECT_EQ(key, c.KeyAfter);
  }
  CloseKeyFile(f);
}

// The pages a test expects on disk: number, left child, items.
struct ExpectedPage {
  int Number;
  // The child holding the keys below the first item; 0 in a leaf. Each item names the child to its
  // own right.
  int Left;
  std::vector<Item> Items;
};

// Items K(from) to K(to), both included, with i as record number as well. The default right child
// of 0 makes them leaf items.
std::vector<Item> Keys(int from, int to, int right = 0) {
  std::vector<Item> items;
  for (int i = from; i <= to; ++i) items.push_back({i, right, K(i)});
  return items;
}

// Compares header words and the meaningful bytes of each page (the items
// past ItemCount mean nothing).
void ExpectLayout(const std::string& path, int L, int firstFree, int freeCount, int root,
                  const std::vector<ExpectedPage>& pages) {
  // Reads the file itself, so the key file has to be closed before this is called. A failed ASSERT
  // ends only this helper.
  std::string bytes = ReadFileBytes(path);
  int slot = KeySlotSize(L);
  ASSERT_EQ(bytes.size() % static_cast<std::size_t>(slot), 0u);
  // Six bytes cover the first free page, the free count and the root, two bytes each. The slot
  // count at closing comes next and is left out, which is why a 0 can be passed for it.
  EXPECT_EQ(bytes.substr(0, 6), HeaderSlot(firstFree, freeCount, root, 0, 3, slot).substr(0, 6));
  for (const ExpectedPage& p : pages) {
    SCOPED_TRACE("page " + std::to_string(p.Number));
    // For 8 items of key length 9 this is 3 + 8 * 14 = 115 of the 227 bytes. The rest may still
    // hold items that a split or a removal moved away.
    std::size_t meaningful = 3 + p.Items.size() * static_cast<std::size_t>(L + 5);
    // The whole slot must lie in the file: page 3 needs 4 * 227 = 908 bytes. Past the end, substr
    // would throw instead of reporting a mismatch.
    ASSERT_LE((static_cast<std::size_t>(p.Number) + 1) * slot, bytes.size());
    EXPECT_EQ(bytes.substr(static_cast<std::size_t>(p.Number) * slot, meaningful),
              PageSlot(L, p.Left, p.Items).substr(0, meaningful));
  }
}

// Sixteen items fill a page. With the 17th, the ninth in order goes up, the eight below stay in
// page 1, the eight above go to new page 2, and the new root becomes page 3. The result must not
// depend on which key came last.
TEST_F(KeyFileTest, SeventeenthKeySplitsTheRootIntoOnePlusEightPlusEight) {
  struct Case {
    const char* What;
    std::vector<int> Order;
    std::vector<ExpectedPage> Pages;
  };
  std::vector<int> ascending;
  for (int i = 1; i <= 17; ++i) ascending.push_back(i);
  // Each order ends with the 17th key landing at a different place of the
  // full page: at the end, in the middle (it goes up itself) and in front.
  std::vector<int> middle{1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 9};
  std::vector<int> front{2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 1};
  // The root's only item is K09 with record 9 and page 2 to its right; page 1 is the root's left
  // child.
  std::vector<Item> rootItem{{9, 2, K(9)}};
  const Case cases[] = {
      {"ascending", ascending, {{3, 1, rootItem}, {1, 0, Keys(1, 8)}, {2, 0, Keys(10, 17)}}},
      {"middle", middle, {{3, 1, rootItem}, {1, 0, Keys(1, 8)}, {2, 0, Keys(10, 17)}}},
      {"front", front, {{3, 1, rootItem}, {1, 0, Keys(1, 8)}, {2, 0, Keys(10, 17)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // The cases reuse one file name, so each starts with an empty pool and cannot meet pages of
    // the case before.
    InitPagePool();
    KeyFile f;
    ASSERT_TRUE(CreateKeyFile(f, "SPLIT.KEY", 9, false));
    for (int i : c.Order) Insert(f, i, K(i));
    CloseKeyFile(f);
    ExpectLayout("SPLIT.KEY", 9, -1, 0, 3, c.Pages);
    EXPECT_TRUE(storetest::CheckKeys("SPLIT.KEY", 9, false).empty());
  }
}

// A page other than the root keeps at least 8 items. After K01 to K17 both leaves have exactly 8,
// so one removal leaves 7 and forces a merge: 7 + the root's item + 8 = 16, just one full page.
// One extra key gives a sibling 9 items, and it can lend instead.
TEST_F(KeyFileTest, RemovalBorrowsFromOrMergesWithASibling) {
  struct Case {
    const char* What;
    std::vector<int> Extra;  // inserted after K01..K17
    int Removed;
    // After a merge, page 2 and then the emptied root, page 3, are freed. The chain starts with
    // the page freed last, hence first free 3, count 2 and root 1.
    int FirstFree, FreeCount, Root;
    std::vector<ExpectedPage> Pages;
  };
  std::vector<Item> k02to17 = Keys(2, 17);
  std::vector<Item> k01to08 = Keys(1, 8);
  // K01 to K08 and K10 to K17, 16 items without K09. K08 first moves up into K09's place in the
  // root and comes down again in the merge, now as a leaf item with right child 0.
  std::vector<Item> mergedAfterRootRemoval = Keys(1, 8);
  mergedAfterRootRemoval.pop_back();
  for (const Item& it : std::vector<Item>{{8, 0, K(8)}}) mergedAfterRootRemoval.push_back(it);
  for (const Item& it : Keys(10, 17)) mergedAfterRootRemoval.push_back(it);
  // K00 makes the left leaf nine long. When K17 goes, K09 comes down from the root into the right
  // leaf and K08 goes up in its place, leaving K00 to K07.
  std::vector<Item> leftAfterLeftBorrow = Keys(0, 7);
  const Case cases[] = {
      {"merge with the right sibling; the emptied root goes", {}, 1, 3, 2, 1, {{1, 0, k02to17}}},
      {"merge with the left sibling; the emptied root goes", {}, 17, 3, 2, 1, {{1, 0, Keys(1, 16)}}},
      {"borrow from the right sibling", {18}, 1, -1, 0, 3,
       {{3, 1, {{10, 2, K(10)}}}, {1, 0, Keys(2, 9)}, {2, 0, Keys(11, 18)}}},
      {"borrow from the left sibling", {0}, 17, -1, 0, 3,
       {{3, 1, {{8, 2, K(8)}}}, {1, 0, leftAfterLeftBorrow}, {2, 0, Keys(9, 16)}}},
      {"remove from the root through its predecessor, then merge", {}, 9, 3, 2, 1,
       {{1, 0, mergedAfterRootRemoval}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    InitPagePool();
    KeyFile f;
    ASSERT_TRUE(CreateKeyFile(f, "REMOVE.KEY", 9, false));
    for (int i = 1; i <= 17; ++i) Insert(f, i, K(i));
    for (int i : c.Extra) Insert(f, i, K(i));
    std::string key = K(c.Removed);
    EXPECT_TRUE(RemoveKey(f, c.Removed, key));
    CloseKeyFile(f);
    ExpectLayout("REMOVE.KEY", 9, c.FirstFree, c.FreeCount, c.Root, c.Pages);
    EXPECT_TRUE(storetest::CheckKeys("REMOVE.KEY", 9, false).empty());
  }
}

// A two-level tree of key length 20 written from the page table, with one
// freed page on the chain: the code must read it as it stands.
std::string HandMadeTree() {
  // Slot 1 is the root with "Melon", slots 2 and 4 are its left and right leaves, and slot 3 is
  // the free page. In plain byte order "apple" would come after "Melon"; the tree is in order only
  // when case is ignored.
  std::vector<Item> left, right;
  for (int i = 0; i < 8; ++i) left.push_back({10 + i, 0, std::string("apple ") + char('a' + i)});
  for (int i = 0; i < 9; ++i) right.push_back({30 + i, 0, std::string("Pear ") + char('A' + i)});
  // A free page starts with the number of the next one; -1 ends the chain. The rest is zero up to
  // 403 = 3 + 16 * 25 bytes.
  std::string freed = storetest::Word(-1);
  freed.resize(403, '\0');
  return HeaderSlot(3, 1, 1, 4, 3, 403) + PageSlot(20, 2, {{20, 4, "Melon"}}) + PageSlot(20, 0, left) +
         freed + PageSlot(20, 0, right);
}

TEST_F(KeyFileTest, HandMadeKeyFileIsReadAsItStands) {
  WriteFileBytes("INGRED.KEY", HandMadeTree());
  EXPECT_TRUE(storetest::CheckKeys("INGRED.KEY", 20, false).empty());
  KeyFile f;
  ASSERT_TRUE(OpenKeyFile(f, "INGRED.KEY", 20, false));
  EXPECT_EQ(f.Root, 1);
  auto all = Forward(f);
  // 8 in the left leaf, 1 in the root and 9 in the right leaf; "Melon" is therefore entry 8,
  // counted from 0.
  ASSERT_EQ(all.size(), 18u);
  EXPECT_EQ(all[0], (std::pair<std::string, int>{"apple a", 10}));
  EXPECT_EQ(all[8], (std::pair<std::string, int>{"Melon", 20}));
  EXPECT_EQ(all[17], (std::pair<std::string, int>{"Pear I", 38}));
  int ref = 0;
  std::string key = "PEAR c";
  EXPECT_TRUE(LookUpKey(f, ref, key));
  EXPECT_EQ(ref, 32);
  // Reading changes nothing on disk, not even the bytes that mean nothing.
  CloseKeyFile(f);
  // Closing stores the number of slots, 5 with the header, where the hand-made header has 4. That
  // word, at offset 6, is the only difference allowed.
  std::string expected = HandMadeTree();
  expected.replace(6, 2, storetest::Word(5));  // ClosedSlots
  EXPECT_EQ(ReadFileBytes("INGRED.KEY"), expected);

  // A new page takes the freed slot 3.
  ASSERT_TRUE(OpenKeyFile(f, "INGRED.KEY", 20, false));
  // These keys sort after "Pear I" and go to the right leaf: seven fill it from 9 to 16 items, and
  // the eighth splits it. The new page comes off the free chain, so the file stays at 5 slots and
  // the chain is empty afterwards.
  for (int i = 0; i < 8; ++i) Insert(f, 40 + i, std::string("Pear Z") + char('a' + i));
  CloseKeyFile(f);
  std::string bytes = ReadFileBytes("INGRED.KEY");
  EXPECT_EQ(bytes.size(), 5u * 403);
  EXPECT_EQ(bytes.substr(0, 4), storetest::Word(-1) + storetest::Word(0));
  EXPECT_TRUE(storetest::CheckKeys("INGRED.KEY", 20, false).empty());
}

TEST_F(KeyFileTest, PoolWritesBackPagesOfSeveralFilesUnderPressure) {
  // Three files of different key lengths share the pool.  With the 20
  // buffers of the small pool, or the least the tree code works with,
  // every page they push out must reach its own file at its own key length,
  // and the files come out byte for byte as with all their pages in the pool.
  std::map<int, std::vector<std::string>> files;
  for (int capacity : {DefaultPoolCapacity, SmallPoolCapacity, MinPoolCapacity}) {
    SCOPED_TRACE("pool of " + std::to_string(capacity));
    SetPoolCapacity(capacity);
    KeyFile a, b, c;
    ASSERT_TRUE(CreateKeyFile(a, "A.KEY", 9, false));
    ASSERT_TRUE(CreateKeyFile(b, "B.KEY", 50, false));
    ASSERT_TRUE(CreateKeyFile(c, "C.KEY", 20, true));
    for (int i = 1; i <= 600; ++i) {
      char t[32];
      // 7919 has no factor in common with 10000, so the 600 numbers are all different and arrive
      // scattered: 7919, 5838, 3757 and so on. Scattered inserts touch pages all over the tree.
      std::snprintf(t, sizeof t, "%04d", (i * 7919) % 10000);
      Insert(a, i, t);
      Insert(b, i, std::string(40, 'x') + t);
      // Five texts for 600 records, 120 entries each, so the order within a text rests on the
      // record number. Only this file is created with duplicates.
      Insert(c, i, std::string("dup ") + char('a' + i % 5));
    }
    // Cleared after the inserts, so that the reads checked below come from the look-ups and
    // removals alone.
    PoolStats = PoolCounters{};
    for (int i = 1; i <= 600; i += 3) {
      char t[32];
      std::snprintf(t, sizeof t, "%04d", (i * 7919) % 10000);
      int ref = 0;
      std::string key = t;
      EXPECT_TRUE(LookUpKey(a, ref, key));
      EXPECT_EQ(ref, i);
      EXPECT_TRUE(RemoveKey(a, ref, key));
      key = std::string("dup ") + char('a' + i % 5);
      EXPECT_TRUE(RemoveKey(c, i, key));
    }
    // With the default capacity the pages may all stay in the pool, so no reads are demanded
    // there. A smaller pool must have pushed pages out and fetched them again, or the comparison
    // at the end would prove nothing.
    if (capacity != DefaultPoolCapacity) {
      EXPECT_GT(PoolStats.Reads, 0u) << "the pool was not under pressure";
    }
    CloseKeyFile(a);
    CloseKeyFile(b);
    CloseKeyFile(c);
    EXPECT_TRUE(storetest::CheckKeys("A.KEY", 9, false).empty());
    EXPECT_TRUE(storetest::CheckKeys("B.KEY", 50, false).empty());
    EXPECT_TRUE(storetest::CheckKeys("C.KEY", 20, true).empty());
    EXPECT_EQ(PoolPagesHeld(), 0);
    files[capacity] = {ReadFileBytes("A.KEY"), ReadFileBytes("B.KEY"), ReadFileBytes("C.KEY")};
  }
  // Comparing inside EXPECT_TRUE keeps a failure from printing whole binary files, as EXPECT_EQ
  // would.
  EXPECT_TRUE(files[SmallPoolCapacity] == files[DefaultPoolCapacity]);
  EXPECT_TRUE(files[MinPoolCapacity] == files[DefaultPoolCapacity]);
}

class ChangedPageTest : public storetest::PoolSizesTest {};

// A changed page may live only in the pool while its file is open; once the
// file is closed its bytes are in the file.
TEST_P(ChangedPageTest, ChangedPageIsInTheFileOnceTheFileIsClosed) {
  KeyFile f;
  ASSERT_TRUE(CreateKeyFile(f, "NAMES.KEY", 20, false));
  // Only even numbers go in, which leaves K101 free to be inserted later between K100 and K102.
  for (int i = 1; i <= 200; ++i) {
    std::string key = K(2 * i);
    InsertKey(f, i, key);
  }
  CloseKeyFile(f);
  ASSERT_TRUE(OpenKeyFile(f, "NAMES.KEY", 20, false));
  int ref = 0;
  std::string key;
  // The walk brings the pages into the pool before the change, as far as the capacity allows.
  while (NextEntry(f, ref, key)) {
  }
  key = K(101);
  ASSERT_TRUE(InsertKey(f, 500, key));
  ASSERT_TRUE(LookUpKey(f, ref, key));
  // After a successful look-up the end of the path is the page holding the key; its number times
  // the slot size of 403 is its place in the file.
  const int page = f.Path[f.PathDepth].Page;
  const std::size_t at = static_cast<std::size_t>(page) * 403;
  const std::string whileOpen = ReadFileBytes("NAMES.KEY").substr(at, 403);
  if (PoolCapacity() == DefaultPoolCapacity) {
    // The search text is the length byte 4 followed by the key, as an item stores it. Only the run
    // with the default pool is held to this check.
    EXPECT_EQ(whileOpen.find("\x04K101"), std::string::npos) << "the change is in the pool only";
  }
  CloseKeyFile(f);

  const std::string closed = ReadFileBytes("NAMES.KEY").substr(at, 403);
  // The first byte of a page is its item count. One more means that K101 went into this page
  // without splitting it.
  EXPECT_EQ(closed[0], whileOpen[0] + 1) << "one item more";
  const std::size_t item = closed.find("\x04K101");
  ASSERT_NE(item, std::string::npos);
  // Items are 25 bytes long and start at byte 3; record number and right child take 4 bytes, then
  // comes the length byte. In the first item that is byte 7, and (7 - 3) % 25 = 4. A match
  // elsewhere would not be an item's key.
  EXPECT_EQ((item - 3) % 25, 4u) << "a key text of an item";
  EXPECT_EQ(closed.substr(item - 4, 2), storetest::Word(500));
  EXPECT_TRUE(storetest::CheckKeys("NAMES.KEY", 20, false).empty());
}

INSTANTIATE_POOL_SIZES(ChangedPageTest);

TEST_F(KeyFileTest, KeyFileLeftOpenStillOpensWithItsOldRoot) {
  KeyFile f;
  ASSERT_TRUE(CreateKeyFile(f, "RECIPE.KEY", 20, false));
  // Ten keys fit in the root, so the closed file has two slots: the header and page 1.
  for (int i = 1; i <= 10; ++i) Insert(f, i, K(i));
  CloseKeyFile(f);
  ASSERT_TRUE(OpenKeyFile(f, "RECIPE.KEY", 20, false));
  for (int i = 11; i <= 40; ++i) Insert(f, i, K(i));  // the root splits, in memory only
  // Closing the bare handle, instead of calling CloseKeyFile, writes neither changed pages nor the
  // header; InitPagePool then forgets the pages.
  EXPECT_NE(f.Root, 1);
  // Simulated crash: the descriptor goes, the pool is forgotten.
  platform::CloseFile(f.Data.Handle);
  platform::TakeIoResult();
  InitPagePool();

  KeyFile again;
  ASSERT_TRUE(OpenKeyFile(again, "RECIPE.KEY", 20, false));
  EXPECT_EQ(again.Root, 1) << "the root of the last close";
  EXPECT_EQ(RecordSlots(again.Data), 2) << "pages never written back are not there";
  // Page 1 on disk still has the ten keys of the last close, although the split had moved some of
  // them in memory.
  EXPECT_EQ(Forward(again).size(), 10u);
  CloseKeyFile(again);
  EXPECT_TRUE(storetest::CheckKeys("RECIPE.KEY", 20, false).empty());
}

// Damaged key files end the program through the I/O error path instead of
// running outside a page or looping; the checker names the same page.
struct Damage {
  const char* What;
  std::string File;
  // The page the error message must name, or -1 when any page number will do.
  int Page;
  // Part of a message from the checker; it may report other problems as well.
  const char* CheckerSays;
};

std::vector<Damage> DamagedFiles() {
  std::string header = HeaderSlot(-1, 0, 1, 3, 3, 227);
  std::string leaf = PageSlot(9, 0, {{1, 0, "A"}, {2, 0, "B"}});
  std::string tooMany = PageSlot(9, 0, {{1, 0, "A"}});
  // The count byte, set one above the 16 items a page has room for.
  tooMany[0] = 17;
  std::string longKey = PageSlot(9, 0, {{1, 0, "A"}});
  // The length byte of the first item, after 3 bytes of page head and 4 of record number and right
  // child: 10 where the key length is 9.
  longKey[3 + 4] = 10;
  std::vector<Item> sixteen;
  // Keys A to P with records 1 to 16, one full page. The "Z" that StepThrough inserts is the 17th
  // and forces a split, which asks the free chain for a page.
  for (int i = 0; i < 16; ++i) sixteen.push_back({i + 1, 0, std::string(1, static_cast<char>('A' + i))});
  std::string fullRoot = PageSlot(9, 0, sixteen);
  return {
      {"item count above 16", HeaderSlot(-1, 0, 1, 2, 3, 227) + tooMany, 1, "item count 17 above 16"},
      {"child page outside the file", header + PageSlot(9, 9, {{1, 2, "M"}}) + leaf, 1,
       "page number outside the file"},
      {"a cycle of pages",
       HeaderSlot(-1, 0, 1, 4, 3, 227) + PageSlot(9, 2, {{1, 3, "M"}}) + leaf + PageSlot(9, 1, {{5, 2, "P"}}), -1,
       "page reached twice"},
      {"two pages pointing at each other", header + PageSlot(9, 2, {{5, 0, "M"}}) + PageSlot(9, 1, {{6, 0, "N"}}),
       1, "has no child"},
      // Pages 2 and 3 both lead to leaf 4: a walk meets A again after M.
      {"a leaf under two parents",
       HeaderSlot(-1, 0, 1, 7, 3, 227) + PageSlot(9, 2, {{1, 3, "M"}}) + PageSlot(9, 4, {{2, 5, "D"}}) +
           PageSlot(9, 4, {{3, 6, "P"}}) + PageSlot(9, 0, {{4, 0, "A"}, {5, 0, "B"}}) +
           PageSlot(9, 0, {{6, 0, "E"}}) + PageSlot(9, 0, {{7, 0, "Q"}}),
       4, "page reached twice"},
      {"root outside the file", HeaderSlot(-1, 0, 7, 2, 3, 227) + leaf, 7, "page number outside the file"},
      {"key text longer than the key length", HeaderSlot(-1, 0, 1, 2, 3, 227) + longKey, 1,
       "has a key length of 10"},
      // The full root splits, and the free chain offers the root itself as
      // the new page.
      {"free chain through a page of the tree", HeaderSlot(1, 1, 1, 2, 3, 227) + fullRoot, 1,
       "page is in the tree and on the free chain"},
  };
}

void StepThrough(const char* path) {
  // EXPECT_EXIT matches its pattern against stderr, so the screen has to be sent there on the way
  // out.
  platform::ChainExitStep(storetest::DumpScreenToStderr);
  KeyFile f;
  // Opening must succeed even for the damaged files: the error is expected when a page is used,
  // not here.
  ASSERT_TRUE(OpenKeyFile(f, path, 9, false));
  int ref = 0;
  std::string key;
  for (int i = 0; i < 100; ++i) (void)NextEntry(f, ref, key);  // wraps round at the end
  key = "Z";
  // Reached only if the walk met no damage, as with the free chain through the root, whose 16
  // items read normally until the insert needs a new page.
  InsertKey(f, 3, key);
  std::fputs("no damage seen\n", stderr);
  // Exit code 0 instead of the expected 100 makes the EXPECT_EXIT fail, so damage that goes
  // unnoticed is reported.
  std::exit(0);
}

TEST_F(KeyFileTest, DamagedPagesAreIoErrorsNamingTheFileAndPage) {
  for (const Damage& d : DamagedFiles()) {
    SCOPED_TRACE(d.What);
    WriteFileBytes("DAMAGED.KEY", d.File);
    auto problems = storetest::CheckKeys("DAMAGED.KEY", 9, false);
    bool named = false;
    for (const auto& p : problems) named = named || p.find(d.CheckerSays) != std::string::npos;
    EXPECT_TRUE(named) << ::testing::PrintToString(problems);
    // The statement runs in a child process, so the program's abort ends only the child and the
    // loop goes on to the next file.
    EXPECT_EXIT(StepThrough("DAMAGED.KEY"), ::testing::ExitedWithCode(100),
                "TAV I/O error: Program aborted on File DAMAGED\\.KEY  record " +
                    (d.Page < 0 ? std::string("[0-9]+") : std::to_string(d.Page)) +
                    "Damaged key page: rebuild the key file\\.");
  }
}

}  // namespace
