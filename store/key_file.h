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
// Pages pass through a pool of 20 buffers shared by every open key file,
// reused least recently used first; changed pages reach the disk when their
// buffer is reused or their file is closed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/short_string.h"
#include "store/data_file.h"

namespace store {

constexpr int MaxKeyLength = 51;
constexpr int PageItems = 16;
constexpr int MinPageItems = 8;
constexpr int MaxTreeDepth = 6;  // enough for 32767 pages of order 8
constexpr int PoolSize = 20;

constexpr int KeySlotSize(int keyLength) { return PageItems * keyLength + 83; }
constexpr int KeyItemSize(int keyLength) { return keyLength + 5; }

#pragma pack(push, 1)
// A page widened to the longest key; narrowed to the file's key length on disk.
struct KeyItem {
  std::int16_t RecordRef;
  std::int16_t RightChild;
  platform::ShortString<MaxKeyLength> KeyText;
};
struct KeyPage {
  std::uint8_t ItemCount;
  std::int16_t LeftChild;
  KeyItem Items[PageItems];  // Items[0] is item 1
};
#pragma pack(pop)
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
};

struct PageBuffer {
  KeyPage Page;
  KeyFile* Owner;
  std::int16_t PageNumber;
  bool Dirty;
};

extern PageBuffer PagePool[PoolSize];
extern int PoolOrder[PoolSize];  // buffer numbers, least recently used first

// Counts of pool traffic, for measuring: page requests, pages read from disk,
// pages written back.
struct PoolCounters {
  std::uint64_t Requests = 0;
  std::uint64_t Reads = 0;
  std::uint64_t Writes = 0;
};
extern PoolCounters PoolStats;

void InitPagePool();
// The store's start-up step: no result yet, no error, an empty page pool.
void InitRecordStore();
void CreateKeyFile(KeyFile& file, const std::string& name, int keyLength, bool allowDuplicates);
void OpenKeyFile(KeyFile& file, const std::string& name, int keyLength, bool allowDuplicates);
void CloseKeyFile(KeyFile& file);

void InsertKey(KeyFile& file, int recordRef, std::string& key);
void RemoveKey(KeyFile& file, int recordRef, std::string& key);
void ExactSearch(KeyFile& file, int& recordRef, std::string& key);
// The comment character of look-ups (' ' = none), asked at every LookUpKey;
// set at start-up from above; null = none.
using CommentCharHookType = char (*)();
extern CommentCharHookType CommentCharHook;
void LookUpKey(KeyFile& file, int& recordRef, std::string& key);
void SeekKey(KeyFile& file, int& recordRef, std::string& key);
void NextEntry(KeyFile& file, int& recordRef, std::string& key);
void PriorEntry(KeyFile& file, int& recordRef, std::string& key);
void ResetKeyPosition(KeyFile& file);

// The key order: case-blind for a to z, then (with duplicates) by record number.
int CompareKeys(std::string_view a, int refA, std::string_view b, int refB, bool allowDuplicates);

}  // namespace store
