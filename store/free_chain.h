// The header of a data file, checked against the slots' status words and
// made again from them: the free chain and its count, and the words every
// data file of this format holds (the version, no root page).  The store
// itself only drops a chain it finds damaged (the file then grows instead of
// reusing slots); the key rebuild calls the repair, so that a crash, a bad
// copy or a zeroed header slot does not leave the damage for ever.
#pragma once

#include "store/data_file.h"

namespace store {

// Whether the chain and count in the header (as the open file holds them)
// agree with the slots: every link inside the file, no loop, no live record
// on the chain, FreeCount slots on it and every freed slot among them, and a
// file of whole slots.
bool FreeChainSound(DataFile& file);

// When the chain is not sound: every freed slot (status word not 0) is put on
// a new chain, lowest first, FreeCount is set to their number, and a partial
// last slot is cut off.  Only the first word of each freed slot is written;
// live records are not touched.  True when something was repaired (the header
// reaches the disk when the file is closed).
bool RepairFreeChain(DataFile& file);

// Whether the header words besides the chain are those of a data file of
// this format: FormatVersion 3 and a RootPage of 0.
bool HeaderWordsSound(const DataFile& file);

// What RepairHeader did.
enum class HeaderRepair : std::uint8_t {
  None,       // the header was sound
  FreeChain,  // only the free chain and its count were made again
  Header,     // the other words were wrong too (a zeroed or overwritten slot)
};
// Makes the whole header sound: RepairFreeChain, then FormatVersion and
// RootPage (the record count, ClosedSlots, is written at every close).  The
// header reaches the disk when the file is closed.
HeaderRepair RepairHeader(DataFile& file);

}  // namespace store
