// The slot cache: records of the data files served from memory, so that a
// job that reads a whole file, or reads the same records again and again,
// does not make one system call per record.
//
// A file is cached in blocks of consecutive slots (SlotBlockBytes of whole
// slots), each read from the file in one step.  A file read slot after slot
// (a key rebuild, a sorted listing) is read ahead, a block at a time
// from the slot asked for; those blocks are the first to go.  A data file of
// at most half the cache that a job comes back to (a slot read again since
// the file was opened: the ingredients a roll-up reads a line at a time) is
// kept as it is read, a whole block at a time, whatever the order of the
// reads; one read once at random (a listing) is read a slot at a time, as it
// would gain nothing.  Blocks go least recently used first when the cache
// is full.  Key files are never cached here: their pages have the page
// pool.
//
// Writes go straight to the file as before, and the cached copy of a slot
// written is changed with it, so nothing on disk differs from a store
// without the cache, and a crash loses nothing it would not lose without
// it.  A file's blocks are forgotten when it is opened, created or closed,
// and after a failed read or write.  A read the cache cannot serve whole
// (past the end of the file, a read error within the slot asked for) is
// made straight from the file, which reports it naming that slot.
//
// The cache knows only what this program wrote: a change made to an open
// file by another program is not seen until the file is opened again.
#pragma once

#include <cstddef>
#include <cstdint>

#include "store/data_file.h"

namespace store {

constexpr std::size_t SlotBlockBytes = std::size_t{64} << 10;
// 32 MiB: the ingredient file at the format's limit (13.9 MB) is kept whole.
constexpr std::size_t DefaultSlotCacheBytes = std::size_t{32} << 20;

// Sets how many bytes of blocks the cache may hold (0: none, every read goes
// to the file) and empties it; for measuring and testing.
void SetSlotCacheBytes(std::size_t bytes);
std::size_t SlotCacheBytes();
// Bytes of blocks held now.
std::size_t SlotCacheBytesHeld();

// Counts of cache traffic, for measuring: slots asked for, slots served
// from a block already held, blocks read from a file.
struct SlotCacheCounters {
  std::uint64_t Requests = 0;
  std::uint64_t Hits = 0;
  std::uint64_t BlockReads = 0;
};
extern SlotCacheCounters SlotCacheStats;

// For the data file layer.
// Copies slot n of file into destination when the cache can serve it (from
// a block held, or one read now); false when the slot is to be read
// straight from the file.
bool ReadCachedSlot(DataFile& file, int n, void* destination);
// Slots n .. n + count - 1 of file were written from source.
void NoteWrittenSlots(const DataFile& file, int n, int count, const void* source);
// Drops every block of file.
void ForgetSlots(DataFile& file);

// A job about to read every record of file, in an order of its own (a
// query walks the names): a file of at most half the cache is kept from the
// first read on, a block at a time, as one read again is.
void ExpectWholeFileRead(DataFile& file);

}  // namespace store
