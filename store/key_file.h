// Key files: B-trees of order 8 (2 to 16 items a page, at least 8 in every
// page but the root) stored as the slots of a data file.  An item pairs a key
// text with a record number.  Keys compare without regard to the case of the
// letters a to z; with duplicates allowed, equal keys are ordered by record
// number.
//
// A page on disk, for key length L (1 to 51), in a slot of 16 x L + 83 bytes:
//   0      ItemCount (byte, 0 to 16)
//   1-2    LeftChild (page of the keys below item 1; 0 in a leaf)
//   3 + (i-1) x (L+5), i = 1..16:
//     +0 RecordRef, +2 RightChild, +4 KeyText (length byte, L characters)
// The header's RootPage holds the root (0 for an empty tree).
//
// Pages pass through a pool of buffers shared by every open key file,
// reused least recently used first; changed pages reach the disk when their
// buffer is reused or their file is closed.  How many pages the pool holds
// changes nothing on disk.
//
// Removing keeps every page but the root at MinPageItems items or more.  A
// page left with MinPageItems - 1 is rebalanced with its neighbour under the
// same parent (the right one; the left one for the parent's last child),
// which has n items.  When n > MinPageItems, m = (n - MinPageItems + 1) / 2
// items pass to the short page through the parent: the separating parent
// item comes down, m - 1 items of the neighbour follow it, and the
// neighbour's m-th item goes up as the new separator, leaving both pages
// with MinPageItems or more.  When n = MinPageItems, the two pages and the
// separator become one page of 2 x MinPageItems items, the emptied page is
// freed and the parent loses the separator, which may leave the parent short
// in turn, up to the root.  A root left with no items is freed and its only
// child becomes the root.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/short_string.h"
#include "store/data_file.h"

namespace store {

constexpr int MaxKeyLength = 51;
constexpr int PageItems = 16;
constexpr int MinPageItems = 8;
constexpr int MaxTreeDepth = 6;  // enough for 32767 pages of order 8

// The pool holds up to 8192 pages of 899 bytes, 7.2 MiB when full: all of
// INGRED.KEY and INGOVER.KEY as shipped (about 1 300 pages) with the recipe,
// meal and plan keys beside them, or two key files of 32 766 names whole
// (a listing's sort key beside the name key it walks, a roll-up's ingredient
// and recipe names).  Its buffers are made as pages first need them.  A
// small pool of 20 pages (a tree of a few hundred keys does not fit) keeps
// buffers changing hands on every search; the tests run the pool at that
// size too.
constexpr int DefaultPoolCapacity = 8192;
constexpr int SmallPoolCapacity = 20;
constexpr int MinPoolCapacity = 3;  // the tree code holds two pages when it asks for a third

constexpr int KeySlotSize(int keyLength) { return PageItems * keyLength + 83; }
constexpr int KeyItemSize(int keyLength) { return keyLength + 5; }

// A page widened to the longest key; narrowed to the file's key length on disk.
struct [[gnu::packed]] KeyItem {
  std::int16_t RecordRef;
  std::int16_t RightChild;
  platform::ShortString<MaxKeyLength> KeyText;
};
struct [[gnu::packed]] KeyPage {
  std::uint8_t ItemCount;
  std::int16_t LeftChild;
  KeyItem Items[PageItems];  // Items[0] is item 1
};
static_assert(sizeof(KeyItem) == 56);
static_assert(offsetof(KeyItem, RecordRef) == 0);
static_assert(offsetof(KeyItem, RightChild) == 2);
static_assert(offsetof(KeyItem, KeyText) == 4);
static_assert(sizeof(KeyPage) == 899);
static_assert(offsetof(KeyPage, ItemCount) == 0);
static_assert(offsetof(KeyPage, LeftChild) == 1);
static_assert(offsetof(KeyPage, Items) == 3);
static_assert(KeySlotSize(MaxKeyLength) == static_cast<int>(sizeof(KeyPage)));

struct PathEntry {
  std::int16_t Page;
  std::int16_t Index;  // 0 = before item 1
};

struct KeyFile {
  DataFile Data;
  bool AllowDuplicates = false;
  std::int16_t KeyLength = 0;
  std::int16_t Root = 0;
  std::int16_t PathDepth = 0;
  PathEntry Path[MaxTreeDepth + 1] = {};  // Path[1..PathDepth]
  // The entry the position is on (the one the last step returned, or the
  // key a search looked for), which the next step must pass: in a sound
  // tree every step goes on in key order.  None while the position is
  // cleared.
  bool OnEntry = false;
  std::int16_t EntryRef = 0;
  platform::ShortString<MaxKeyLength> EntryKey{};
  // A number no other state of any key file had: a new one at every open,
  // create, close, insert and remove (searches are remembered by it).
  std::uint32_t Generation = 0;
};

// Counts of pool traffic, for measuring: page requests, pages read from disk,
// pages written back.
struct PoolCounters {
  std::uint64_t Requests = 0;
  std::uint64_t Reads = 0;
  std::uint64_t Writes = 0;
};
extern PoolCounters PoolStats;

// Empties the pool (no key file may be open: their pages are forgotten).
void InitPagePool();
// Sets how many pages the pool may hold and empties it, giving back its
// memory; for measuring and testing, with no key file open.
void SetPoolCapacity(int buffers);
int PoolCapacity();
// Buffers holding a page of some file.
int PoolPagesHeld();
// The store's start-up step: no error, an empty page pool.
void InitRecordStore();

// Contracts.  keyLength is 1 to MaxKeyLength.  A key (in/out wherever it is
// a reference) is first cut to the file's key length, and the caller sees
// the cut text.  A damaged page ends the program (AbortOnDamage); an I/O
// error too.  Every key file has a position (its search path) that
// NextEntry and PriorEntry move from; Insert, Remove and ResetKeyPosition
// clear it, so the next NextEntry gives the first key.
//
// As CreateDataFile and OpenDataFile (true = created / open), for a key file.
[[nodiscard]] bool CreateKeyFile(KeyFile& file, const std::string& name, int keyLength,
                                 bool allowDuplicates);
[[nodiscard]] bool OpenKeyFile(KeyFile& file, const std::string& name, int keyLength,
                               bool allowDuplicates);
// Writes back the file's changed pages, the root into the header, closes.
void CloseKeyFile(KeyFile& file);

// Adds (key, recordRef).  True = added; false = that key (with duplicates:
// that key with that record number) is there already, nothing changed.
bool InsertKey(KeyFile& file, int recordRef, std::string& key);
// Removes (key, recordRef) (the record number counts only with duplicates).
// True = removed; false = not there, nothing changed.
bool RemoveKey(KeyFile& file, int recordRef, std::string& key);
// Looks for the key, in any case.  True = found, recordRef (out) is its
// record number and the position is on it; false = not there (with
// duplicates always, see LookUpKey), recordRef unchanged and the position is
// just before where it would be.
[[nodiscard]] bool ExactSearch(KeyFile& file, int& recordRef, std::string& key);
// The comment character of look-ups (' ' = none), asked at every LookUpKey;
// set at start-up from above; null = none.
using CommentCharHookType = char (*)();
extern CommentCharHookType CommentCharHook;
// Cuts key at the comment character, as LookUpKey does before it searches.
void CutAtComment(std::string& key);
// ExactSearch for what the user typed: key (in/out) is first cut at the
// comment character.  With duplicates: the first entry of that key (true,
// recordRef and key out) or false.
[[nodiscard]] bool LookUpKey(KeyFile& file, int& recordRef, std::string& key);
// The key, or else the first one after it.  True = recordRef and key (out)
// are that entry's; false = no key at or after it.
[[nodiscard]] bool SeekKey(KeyFile& file, int& recordRef, std::string& key);
// The entry after (before) the position, which moves onto it.  True =
// recordRef and key (out) are that entry's; false = there is none (the end
// was passed), recordRef and key unchanged and the position cleared, so the
// next call starts again from the first (last) entry.  A step that does not
// go on in key order from the position (a page that links back into the
// tree, a page reached twice: a walk over such a tree would come round for
// ever) ends the program as a damaged page: every walk over a key file
// stops there, at the first entry met again.
[[nodiscard]] bool NextEntry(KeyFile& file, int& recordRef, std::string& key);
[[nodiscard]] bool PriorEntry(KeyFile& file, int& recordRef, std::string& key);
// Clears the position.
void ResetKeyPosition(KeyFile& file);

// The key order: case-blind for a to z, then (with duplicates) by record
// number.  Inline: the search of a page calls it for every item it looks at.
inline int CompareKeys(std::string_view a, int refA, std::string_view b, int refB, bool allowDuplicates) {
  auto upper = [](char ch) -> unsigned {
    auto u = static_cast<unsigned char>(ch);
    return (u >= 'a' && u <= 'z') ? u - ('a' - 'A') : u;
  };
  std::size_t n = a.size() < b.size() ? a.size() : b.size();
  // Bytes that are the same as they stand are the same without regard to
  // case: a shared start (the padded values of a sort key, a common first
  // word) is passed over eight bytes at a time.
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t x, y;
    std::memcpy(&x, a.data() + i, sizeof x);
    std::memcpy(&y, b.data() + i, sizeof y);
    if (x != y) break;
  }
  for (; i < n; ++i) {
    unsigned x = upper(a[i]);
    unsigned y = upper(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  if (!allowDuplicates) return 0;
  return refA - refB;
}

}  // namespace store
