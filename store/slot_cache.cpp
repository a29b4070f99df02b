// The slot cache (see slot_cache.h): a fixed number of block places, a hash
// table from (file, block number) to place and a list from least to most
// recently used.  A block holds one run of slots of its span, Low .. High-1;
// the memory of a place is taken when it is first used and given back when
// its file's blocks are forgotten, so a closed file set holds none.
#include "store/slot_cache.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/files.h"
#include "store/use_order.h"

namespace store {

SlotCacheCounters SlotCacheStats;

namespace {

constexpr int NoBlock = -1;

struct Block {
  const DataFile* Owner = nullptr;  // null: the place is free
  int Number = 0;                   // its span: slots Number * k .. (Number + 1) * k - 1
  int Low = 0;                      // the slots held: Low .. High - 1
  int High = 0;
  int Older = NoBlock;  // neighbours in the order of use
  int Newer = NoBlock;
  int HashNext = NoBlock;
  std::unique_ptr<std::uint8_t[]> Bytes;  // SlotBlockBytes, or none yet
};

struct SlotCacheState {
  std::size_t Capacity = DefaultSlotCacheBytes;
  std::vector<Block> Blocks;
  std::vector<int> Buckets;
  unsigned BucketMask = 0;
  UseOrder Order;  // least recently used first (free places come first)
  std::size_t Held = 0;
};

SlotCacheState Cache;

Block& At(int b) { return Cache.Blocks[static_cast<std::size_t>(b)]; }

int SlotsPerBlock(const DataFile& file) {
  return std::max(1, static_cast<int>(SlotBlockBytes / static_cast<std::size_t>(file.RecordSize)));
}

unsigned BucketOf(const DataFile* file, int number) {
  auto address = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(file) >> 4);
  return (address * 0x9E3779B1u + static_cast<unsigned>(number)) & Cache.BucketMask;
}

void Unlink(int b) { Cache.Order.Unlink(Cache.Blocks, b); }
void LinkNewest(int b) { Cache.Order.LinkNewest(Cache.Blocks, b); }
void LinkOldest(int b) { Cache.Order.LinkOldest(Cache.Blocks, b); }

int Find(const DataFile& file, int number) {
  for (int b = Cache.Buckets[BucketOf(&file, number)]; b != NoBlock; b = At(b).HashNext) {
    const Block& block = At(b);
    if (block.Owner == &file && block.Number == number) return b;
  }
  return NoBlock;
}

// Takes the place out of the hash table; its memory is kept when `keep`.
void Disown(int b, bool keep) {
  Block& block = At(b);
  int* link = &Cache.Buckets[BucketOf(block.Owner, block.Number)];
  while (*link != b) link = &At(*link).HashNext;
  *link = block.HashNext;
  block.Owner = nullptr;
  block.Low = block.High = 0;
  if (!keep && block.Bytes) {
    block.Bytes.reset();
    Cache.Held -= SlotBlockBytes;
  }
  Unlink(b);
  LinkOldest(b);
}

// A place for block `number` of file, holding nothing yet: a free one or the
// least recently used.
int TakeBlock(const DataFile& file, int number) {
  const int b = Cache.Order.Oldest;
  if (At(b).Owner != nullptr) Disown(b, true);
  Block& block = At(b);
  if (!block.Bytes) {
    block.Bytes = std::make_unique<std::uint8_t[]>(SlotBlockBytes);
    Cache.Held += SlotBlockBytes;
  }
  block.Owner = &file;
  block.Number = number;
  int& head = Cache.Buckets[BucketOf(&file, number)];
  block.HashNext = head;
  head = b;
  return b;
}

void Place(int b, bool streamed) {
  Unlink(b);
  if (streamed) LinkOldest(b);
  else LinkNewest(b);
}

std::uint8_t* SlotIn(Block& block, const DataFile& file, int n) {
  const int first = block.Number * SlotsPerBlock(file);
  return block.Bytes.get() + static_cast<std::size_t>(n - first) * static_cast<std::size_t>(file.RecordSize);
}

}  // namespace

void SetSlotCacheBytes(std::size_t bytes) {
  Cache = SlotCacheState{};
  Cache.Capacity = bytes;
  Cache.Blocks.resize(bytes / SlotBlockBytes);
  std::size_t buckets = 1;
  while (buckets < 2 * Cache.Blocks.size()) buckets *= 2;
  Cache.Buckets.assign(buckets, NoBlock);
  Cache.BucketMask = static_cast<unsigned>(buckets - 1);
  for (int b = 0; b < static_cast<int>(Cache.Blocks.size()); ++b) LinkNewest(b);
}

std::size_t SlotCacheBytes() { return Cache.Capacity; }
std::size_t SlotCacheBytesHeld() { return Cache.Held; }

namespace {

// Notes the read of slot n; true when it was read before since the open.
bool ReadBefore(DataFile& file, int n) {
  if (file.SlotsRead.empty()) file.SlotsRead.assign(MaxSlots / 8 + 1, 0);
  std::uint8_t& bits = file.SlotsRead[static_cast<std::size_t>(n) / 8];
  const std::uint8_t bit = static_cast<std::uint8_t>(1u << (n % 8));
  const bool before = (bits & bit) != 0;
  bits |= bit;
  return before;
}

}  // namespace

bool ReadCachedSlot(DataFile& file, int n, void* destination) {
  const bool sequential = n == file.LastRead + 1;
  file.LastRead = n;
  if (Cache.Buckets.empty()) SetSlotCacheBytes(Cache.Capacity);
  if (Cache.Blocks.empty() || file.IsKeyFile || n < 1 || n >= file.SlotCount) return false;
  if (!file.ReadAgain && ReadBefore(file, n)) file.ReadAgain = true;
  ++SlotCacheStats.Requests;
  const std::size_t size = static_cast<std::size_t>(file.RecordSize);
  const int k = SlotsPerBlock(file);
  const int number = n / k;
  const bool whole = file.ReadAgain && static_cast<std::size_t>(file.SlotCount) * size <= Cache.Capacity / 2;
  int b = Find(file, number);
  if (b != NoBlock && n >= At(b).Low && n < At(b).High) {
    ++SlotCacheStats.Hits;
    std::memcpy(destination, SlotIn(At(b), file, n), size);
    Place(b, !whole);
    return true;
  }
  if (!whole && !sequential) return false;

  if (b == NoBlock) b = TakeBlock(file, number);
  Block& block = At(b);
  // Read in slot order, the block is read from n on (never a slot before
  // the one asked for), and the run held grows when the read goes on from
  // its end; read at random, the whole block is read.
  const int from = sequential ? n : number * k;
  if (!sequential || n != block.High) block.Low = block.High = from;
  const int end = std::min((number + 1) * k, static_cast<int>(file.SlotCount));
  const std::size_t want = static_cast<std::size_t>(end - from) * size;
  const std::size_t got = platform::ReadSomeAt(file.Handle, static_cast<std::int64_t>(from) * file.RecordSize,
                                                SlotIn(block, file, from), want);
  // A failure after slot n is met again when that slot is asked for.
  platform::TakeIoResult();
  ++SlotCacheStats.BlockReads;
  block.High = from + static_cast<int>(got / size);
  if (n >= block.High) {
    if (block.Low == block.High) Disown(b, true);
    return false;
  }
  std::memcpy(destination, SlotIn(block, file, n), size);
  Place(b, !whole);
  return true;
}

void NoteWrittenSlots(const DataFile& file, int n, int count, const void* source) {
  if (Cache.Blocks.empty() || file.IsKeyFile || Cache.Held == 0) return;
  const std::size_t size = static_cast<std::size_t>(file.RecordSize);
  const int k = SlotsPerBlock(file);
  const auto* from = static_cast<const std::uint8_t*>(source);
  for (int s = n; s < n + count; ++s, from += size) {
    const int b = Find(file, s / k);
    if (b == NoBlock) continue;
    Block& block = At(b);
    if (s >= block.Low && s < block.High) {
      // the copy follows the file
    } else if (s == block.High) {
      ++block.High;
    } else if (s == block.Low - 1) {
      --block.Low;
    } else {
      continue;
    }
    std::memcpy(SlotIn(block, file, s), from, size);
  }
}

void ExpectWholeFileRead(DataFile& file) {
  if (!file.IsKeyFile) file.ReadAgain = true;
}

void ForgetSlots(DataFile& file) {
  file.LastRead = 0;
  file.SlotsRead.clear();
  file.SlotsRead.shrink_to_fit();
  file.ReadAgain = false;
  if (Cache.Held == 0) return;
  for (int b = 0; b < static_cast<int>(Cache.Blocks.size()); ++b)
    if (At(b).Owner == &file) Disown(b, false);
}

}  // namespace store
