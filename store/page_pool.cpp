// The page pool: up to PoolCapacity() buffers shared by every open key file.
// A hash table from (file, page) to buffer finds a page, a list from least to
// most recently used picks the buffer to reuse.  Buffers are made as they are
// first needed, in blocks that never move, so a pool that only ever holds a
// few pages takes little memory; empty buffers wait at the old end of the
// list and are taken before any page is pushed out.  What the pool knows of
// each buffer (owner, page, list and hash links) is kept apart from the
// pages, in one small array, so that finding a page and keeping the order of
// use touch no page but the one asked for.
#include "store/page_pool.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "store/use_order.h"

namespace store {

PoolCounters PoolStats;

namespace {

constexpr int ReadPastEnd = 100;
constexpr int NoBuffer = -1;
constexpr int BlockBuffers = 64;  // buffers made at a time

struct PageBuffer {
  KeyFile* Owner;  // null: the buffer is empty
  std::int16_t PageNumber;
  bool Dirty;
  int Older;     // neighbours in the order of use
  int Newer;
  int HashNext;  // next buffer of the same hash bucket
};

struct PagePoolState {
  int Capacity = DefaultPoolCapacity;
  int Made = 0;  // buffers made so far, numbered 0 .. Made-1
  std::vector<PageBuffer> Buffers;
  std::vector<std::unique_ptr<KeyPage[]>> Blocks;  // the pages of the buffers
  std::vector<int> Buckets;  // first buffer of each hash bucket
  unsigned BucketMask = 0;
  UseOrder Order;  // least recently used first (empty buffers come first)
};

PagePoolState Pool;

// The disk form of one page, at most 16 x 51 + 83 bytes.
std::uint8_t DiskPage[sizeof(KeyPage)];
// The disk form of up to RunPages pages that follow each other in their file.
constexpr int RunPages = 64;
std::uint8_t RunBuffer[RunPages * sizeof(KeyPage)];

PageBuffer& Buffer(int b) { return Pool.Buffers[static_cast<std::size_t>(b)]; }
KeyPage& Page(int b) { return Pool.Blocks[static_cast<std::size_t>(b / BlockBuffers)][b % BlockBuffers]; }

// Pages of one file spread over consecutive buckets; files are set apart by
// a multiplicative hash of their address.
unsigned BucketOf(const KeyFile* file, int n) {
  auto address = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(file) >> 4);
  return (address * 0x9E3779B1u + static_cast<unsigned>(n)) & Pool.BucketMask;
}

// --- the order of use ----------------------------------------------------

void Unlink(int b) { Pool.Order.Unlink(Pool.Buffers, b); }
void LinkNewest(int b) { Pool.Order.LinkNewest(Pool.Buffers, b); }
void LinkOldest(int b) { Pool.Order.LinkOldest(Pool.Buffers, b); }

void Touch(int b) {
  if (b == Pool.Order.Newest) return;
  Unlink(b);
  LinkNewest(b);
}

// --- ownership -------------------------------------------------------------

void Own(int b, KeyFile& file, int n) {
  PageBuffer& buffer = Buffer(b);
  buffer.Owner = &file;
  buffer.PageNumber = static_cast<std::int16_t>(n);
  buffer.Dirty = false;
  int& head = Pool.Buckets[BucketOf(&file, n)];
  buffer.HashNext = head;
  head = b;
  Touch(b);
}

// Empties an owned buffer and puts it where it is reused first.
void Disown(int b) {
  PageBuffer& buffer = Buffer(b);
  int* link = &Pool.Buckets[BucketOf(buffer.Owner, buffer.PageNumber)];
  while (*link != b) link = &Buffer(*link).HashNext;
  *link = buffer.HashNext;
  buffer.Owner = nullptr;
  buffer.Dirty = false;
  Unlink(b);
  LinkOldest(b);
}

int Find(const KeyFile& file, int n) {
  for (int b = Pool.Buckets[BucketOf(&file, n)]; b != NoBuffer; b = Buffer(b).HashNext) {
    const PageBuffer& buffer = Buffer(b);
    if (buffer.Owner == &file && buffer.PageNumber == n) return b;
  }
  return NoBuffer;
}

// --- disk form -----------------------------------------------------------

void PutWord(std::uint8_t* p, std::int16_t w) { std::memcpy(p, &w, sizeof w); }

// Disk form (key length L) to the widened page.  Every one of the 16 items is
// carried over, so that a page read and written back unchanged keeps its bytes.
void Widen(const std::uint8_t* disk, int keyLength, KeyPage& page) {
  std::memset(&page, 0, sizeof page);
  page.ItemCount = disk[0];
  page.LeftChild = ReadWord(disk + 1);
  for (int i = 0; i < PageItems; ++i) {
    const std::uint8_t* item = disk + 3 + i * KeyItemSize(keyLength);
    KeyItem& it = page.Items[i];
    it.RecordRef = ReadWord(item);
    it.RightChild = ReadWord(item + 2);
    it.KeyText.Length = item[4];
    std::memcpy(it.KeyText.Text, item + 5, static_cast<std::size_t>(keyLength));
  }
}

void Narrow(const KeyPage& page, int keyLength, std::uint8_t* disk) {
  disk[0] = page.ItemCount;
  PutWord(disk + 1, page.LeftChild);
  for (int i = 0; i < PageItems; ++i) {
    std::uint8_t* item = disk + 3 + i * KeyItemSize(keyLength);
    const KeyItem& it = page.Items[i];
    PutWord(item, it.RecordRef);
    PutWord(item + 2, it.RightChild);
    item[4] = it.KeyText.Length;
    std::memcpy(item + 5, it.KeyText.Text, static_cast<std::size_t>(keyLength));
  }
}

// A page read from disk must be one the tree code can work on without
// running outside a page or the file: at most 16 items, key texts within the
// key length, children inside the file, distinct and not the page itself, and
// either a leaf (no children) or an inner page with every child set.
bool PageIsSound(const KeyFile& file, int n, const KeyPage& page) {
  int count = page.ItemCount;
  if (count > PageItems) return false;
  bool leaf = page.LeftChild == 0;
  if (!leaf && count == 0) return false;
  std::int16_t children[PageItems + 1];
  children[0] = page.LeftChild;
  for (int i = 1; i <= count; ++i) {
    const KeyItem& it = page.Items[i - 1];
    if (it.KeyText.Length > file.KeyLength) return false;
    children[i] = it.RightChild;
  }
  for (int i = 0; i <= count; ++i) {
    int c = children[i];
    if (leaf != (c == 0)) return false;
    if (leaf) continue;
    if (c < 1 || c >= file.Data.SlotCount || c == n) return false;
    for (int j = 0; j < i; ++j) {
      if (children[j] == c) return false;
    }
  }
  return true;
}

void WriteBack(int b) {
  PageBuffer& buffer = Buffer(b);
  KeyFile& owner = *buffer.Owner;
  std::memset(DiskPage, 0, sizeof DiskPage);
  Narrow(Page(b), owner.KeyLength, DiskPage);
  WriteRecord(owner.Data, buffer.PageNumber, DiskPage);
  ++PoolStats.Writes;
  buffer.Dirty = false;
}

// --- taking a buffer -------------------------------------------------------

int MakeBuffer() {
  if (Pool.Made % BlockBuffers == 0) {
    Pool.Blocks.push_back(std::make_unique<KeyPage[]>(BlockBuffers));
  }
  int b = Pool.Made++;
  Pool.Buffers.push_back(PageBuffer{nullptr, 0, false, NoBuffer, NoBuffer, NoBuffer});
  LinkOldest(b);
  return b;
}

// An empty buffer: one never used, a new one while the pool is below its
// capacity, or else the least recently used page, written back if changed.
int TakeBuffer() {
  int b = Pool.Order.Oldest;
  if ((b == NoBuffer || Buffer(b).Owner != nullptr) && Pool.Made < Pool.Capacity) b = MakeBuffer();
  if (Buffer(b).Owner != nullptr) {
    if (Buffer(b).Dirty) WriteBack(b);
    Disown(b);
  }
  return b;
}

}  // namespace

[[noreturn]] void DamagedPage(KeyFile& file, int page) {
  AbortOnDamage(file.Data, page, ReadPastEnd, "Damaged key page: rebuild the key file.");
}

int GetPage(KeyFile& file, int n) {
  ++PoolStats.Requests;
  if (Pool.Buckets.empty()) InitPagePool();
  if (n < 1 || n >= file.Data.SlotCount) DamagedPage(file, n);
  // The tree code often asks again for the page it asked for last.
  int b = Pool.Order.Newest;
  if (b != NoBuffer && Buffer(b).Owner == &file && Buffer(b).PageNumber == n) return b;
  b = Find(file, n);
  if (b != NoBuffer) {
    Touch(b);
    return b;
  }
  b = TakeBuffer();
  ReadRecord(file.Data, n, DiskPage);
  ++PoolStats.Reads;
  Widen(DiskPage, file.KeyLength, Page(b));
  if (!PageIsSound(file, n, Page(b))) DamagedPage(file, n);
  Own(b, file, n);
  return b;
}

int NewPage(KeyFile& file) {
  if (Pool.Buckets.empty()) InitPagePool();
  int b = TakeBuffer();
  std::memset(&Page(b), 0, sizeof(KeyPage));
  int n = NewRecordNumber(file.Data);
  // A free chain that hands out a page still in the tree is damaged.
  if (Find(file, n) != NoBuffer) DamagedPage(file, n);
  Own(b, file, n);
  return b;
}

void FreePage(int b) {
  PageBuffer& buffer = Buffer(b);
  FreeRecord(buffer.Owner->Data, buffer.PageNumber);
  Disown(b);
}

KeyPage& PageOf(int b) { return Page(b); }
int PageNumberOf(int b) { return Buffer(b).PageNumber; }
void MarkDirty(int b) { Buffer(b).Dirty = true; }

void ReleasePages(KeyFile& file) {
  std::vector<int> changed;
  for (int b = 0; b < Pool.Made; ++b) {
    if (Buffer(b).Owner != &file) continue;
    if (Buffer(b).Dirty) changed.push_back(b);
    else Disown(b);
  }
  // In page order, so that changed pages next to each other in the file
  // (all of them, in a file just built) go out in one write.
  std::sort(changed.begin(), changed.end(),
            [](int x, int y) { return Buffer(x).PageNumber < Buffer(y).PageNumber; });
  const std::size_t slot = static_cast<std::size_t>(file.Data.RecordSize);
  std::size_t at = 0;
  while (at < changed.size()) {
    const int first = Buffer(changed[at]).PageNumber;
    int count = 0;
    while (at < changed.size() && count < RunPages && Buffer(changed[at]).PageNumber == first + count) {
      const int b = changed[at++];
      Narrow(Page(b), file.KeyLength, RunBuffer + static_cast<std::size_t>(count) * slot);
      Disown(b);
      ++count;
    }
    WriteRecords(file.Data, first, count, RunBuffer);
    PoolStats.Writes += static_cast<std::uint64_t>(count);
  }
}

void ForgetPages(const KeyFile& file) {
  for (int b = 0; b < Pool.Made; ++b) {
    if (Buffer(b).Owner == &file) Disown(b);
  }
}

void InitPagePool() {
  ForgetSearches();
  std::size_t buckets = 1;
  while (buckets < static_cast<std::size_t>(Pool.Capacity)) buckets *= 2;
  Pool.Buckets.assign(buckets, NoBuffer);
  Pool.BucketMask = static_cast<unsigned>(buckets - 1);
  Pool.Order = UseOrder{};
  for (int b = 0; b < Pool.Made; ++b) {
    Buffer(b).Owner = nullptr;
    Buffer(b).Dirty = false;
    LinkNewest(b);
  }
}

void SetPoolCapacity(int buffers) {
  Pool.Capacity = std::clamp(buffers, MinPoolCapacity, MaxSlots);
  Pool.Blocks.clear();
  Pool.Buffers.clear();
  Pool.Buffers.shrink_to_fit();
  Pool.Made = 0;
  InitPagePool();
}

int PoolCapacity() { return Pool.Capacity; }

int PoolPagesHeld() {
  int held = 0;
  for (int b = 0; b < Pool.Made; ++b) held += Buffer(b).Owner != nullptr;
  return held;
}

}  // namespace store
