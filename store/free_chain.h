// The free chain of a data file, checked against the slots' status words and
// made again from them.  The store itself only drops a chain it finds damaged
// (the file then grows instead of reusing slots); the key rebuild calls the
// repair, so that a crash or a bad copy does not leave the damage for ever.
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

}  // namespace store
