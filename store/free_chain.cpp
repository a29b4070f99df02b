/*
 * Reads the first word of each slot past the header straight from the file, then walks the free
 * chain through those words in memory. Check and repair share that one scan, so the same test
 * decides whether anything is rewritten. A repair relinks the slots on disk but changes the header
 * only in the DataFile, so the file must be closed through CloseDataFile for the new chain start
 * to be stored.
 */
#include "store/free_chain.h"

#include <algorithm>
#include <vector>

#include "platform/files.h"
#include "store/slot_cache.h"

namespace store {

namespace {

std::int64_t SlotOffset(const DataFile& file, int n) {
  return static_cast<std::int64_t>(n) * file.RecordSize;
}


void TakeResult() { LastIoError = static_cast<std::int16_t>(platform::TakeIoResult()); }

// The status words of slots 1 .. SlotCount - 1 (index 0 is the header's),
// read in blocks of slots.  A slot that a block read does not bring whole
// is read on its own, which reports a failure naming it.
std::vector<std::int16_t> StatusWords(DataFile& file) {
  std::vector<std::int16_t> status(static_cast<std::size_t>(file.SlotCount > 0 ? file.SlotCount : 0), 0);
  const std::size_t size = static_cast<std::size_t>(file.RecordSize);
  // At least one slot per block: with 0 the loop below would never advance.
  const int perBlock = std::max(1, static_cast<int>(SlotBlockBytes / size));
  std::vector<std::uint8_t> block(static_cast<std::size_t>(perBlock) * size);
  for (int n = 1; n < file.SlotCount;) {
    const int want = std::min(perBlock, file.SlotCount - n);
    const std::size_t got = platform::ReadSomeAt(file.Handle, SlotOffset(file, n), block.data(),
                                                 static_cast<std::size_t>(want) * size);
    // The result of a short block read is dropped here; the single read further down decides
    // whether the slot is really unreadable.
    platform::TakeIoResult();
    const int whole = static_cast<int>(got / size);
    for (int i = 0; i < whole; ++i) status[static_cast<std::size_t>(n + i)] = ReadWord(block.data() + i * size);
    n += whole;
    if (whole == want) continue;
    std::uint8_t word[2];
    platform::ReadFileAt(file.Handle, SlotOffset(file, n), word, sizeof word);
    TakeResult();
    AbortOnIoError(file, n);
    status[static_cast<std::size_t>(n)] = ReadWord(word);
    ++n;
  }
  return status;
}

// A partial slot after the last whole one (within the slots that can be
// numbered).
bool PartialLastSlot(DataFile& file) {
  std::int64_t size = platform::FileSize(file.Handle);
  TakeResult();
  AbortOnIoError(file, 0);
  // With 10 slots of 100 bytes, a size of 1040 means 40 stray bytes. At MaxSlots the count may
  // have been capped on opening, so bytes beyond it prove nothing.
  return file.SlotCount < MaxSlots && size > SlotOffset(file, file.SlotCount);
}

bool ChainAgrees(const DataFile& file, const std::vector<std::int16_t>& status) {
  int freed = 0;
  for (std::size_t n = 1; n < status.size(); ++n)
    if (status[n] != 0) ++freed;
  std::vector<bool> seen(status.size(), false);
  int length = 0;
  for (int n = file.FirstFree; n != NoFreeSlot; n = status[static_cast<std::size_t>(n)]) {
    // Must come before n is used as an index, since the link comes from the disk.
    if (n < 1 || n >= file.SlotCount) return false;
    auto at = static_cast<std::size_t>(n);
    if (seen[at] || status[at] == 0) return false;
    seen[at] = true;
    ++length;
  }
  // Comparing with freed catches slots the chain misses: 5 -> 2 -> -1 has length 2, but a freed
  // slot 7 makes freed 3.
  return length == file.FreeCount && length == freed;
}

}  // namespace

bool FreeChainSound(DataFile& file) {
  return ChainAgrees(file, StatusWords(file)) && !PartialLastSlot(file);
}

bool RepairFreeChain(DataFile& file) {
  std::vector<std::int16_t> status = StatusWords(file);
  const bool partial = PartialLastSlot(file);
  if (ChainAgrees(file, status) && !partial) return false;
  NoteChange(file);
  // The links are written below the slot cache.
  ForgetSlots(file);
  if (partial) {
    platform::TruncateFile(file.Handle, SlotOffset(file, file.SlotCount));
    TakeResult();
    AbortOnIoError(file, file.SlotCount);
  }
  // Linked from the highest freed slot down, so the chain starts at the
  // lowest.
  std::int16_t next = NoFreeSlot;
  int count = 0;
  // Freed slots 2, 5 and 7 get the links 5, 7 and -1, and FirstFree becomes 2. No link written is
  // 0, so a repair broken off midway still leaves them recognizable as freed.
  for (int n = file.SlotCount - 1; n >= 1; --n) {
    if (status[static_cast<std::size_t>(n)] == 0) continue;
    if (status[static_cast<std::size_t>(n)] != next) {
      platform::SeekFile(file.Handle, SlotOffset(file, n));
      TakeResult();
      AbortOnIoError(file, n);
      platform::WriteFile(file.Handle, &next, sizeof next);
      TakeResult();
      AbortOnIoError(file, n);
    }
    next = static_cast<std::int16_t>(n);
    ++count;
  }
  file.FirstFree = next;
  file.FreeCount = static_cast<std::int16_t>(count);
  return true;
}

bool HeaderWordsSound(const DataFile& file) {
  return file.FormatVersion == CurrentFormatVersion && file.RootPage == 0;
}

HeaderRepair RepairHeader(DataFile& file) {
  const bool words = HeaderWordsSound(file);
  const bool chain = RepairFreeChain(file);
  // A zeroed header fails both tests, and Header is then the answer even though the chain was
  // remade too.
  if (words) return chain ? HeaderRepair::FreeChain : HeaderRepair::None;
  file.FormatVersion = CurrentFormatVersion;
  file.RootPage = 0;
  return HeaderRepair::Header;
}

}  // namespace store
