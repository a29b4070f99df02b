// The integrity checker: reads a data file or a key file straight from disk
// (never through the page pool, so a damaged file is reported instead of
// ending the program) and lists every problem with the slot it is in.
//
// Data file: a header slot, a size of whole slots, at most 32767 slots, the
// format version, a free chain that stays inside the file, does not loop,
// passes through no live record and holds FreeCount slots, and no freed slot
// left off the chain.
// Key file: the same for its slots, then the tree: the root inside the file,
// at most 16 items a page and at least 8 in every page but the root, key
// texts within the key length, every leaf at the same depth of at most six,
// no page reached twice or both in the tree and free, every slot either in
// the tree or free, and the keys in strictly ascending key order.  Against
// its data file: every entry points at a live record whose key is the
// entry's key text, and (for the name keys) every live record has one entry
// and a name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace store {

struct CheckProblem {
  std::string File;
  int Slot;
  std::string Text;
};

// The key a record is filed under (uncut; the checker cuts it to the key
// length).
using KeyOfRecord = std::string (*)(const std::uint8_t* record);

struct KeyFileCheck {
  std::string KeyPath;
  int KeyLength = 20;
  bool AllowDuplicates = false;
  // The data file the entries point into; empty when the key file is a plain
  // sorted list of its own.
  std::string DataPath;
  int DataRecordSize = 0;
  KeyOfRecord KeyOf = nullptr;      // null: record numbers are checked only
  // A second key a record may be filed under (empty when it has none); null:
  // only KeyOf's.
  KeyOfRecord FiledKeyOf = nullptr;
  bool EveryRecordKeyed = false;    // each live record has exactly one entry
  // Live records whose key is empty have no entry (reminders without their
  // dates).
  bool UnkeyedRecordsAllowed = false;
  // The key is the record's name, which may not be empty (or blanks): every
  // live record reached by an entry or (with EveryRecordKeyed) left without
  // one is looked at, and one without a name is a problem.
  bool NamedRecords = false;
};

// Each appends what it finds to problems and returns true when it found none.
bool CheckDataFile(const std::string& path, int recordSize, std::vector<CheckProblem>& problems);
bool CheckKeyFile(const KeyFileCheck& check, std::vector<CheckProblem>& problems);

// "FILE  slot N: text"
std::string DescribeProblem(const CheckProblem& problem);

}  // namespace store
