// Data files: fixed-size records numbered from 0.  Slot 0 is the header;
// freed slots form a chain (last freed, first reused) before the file grows.
// The layer keeps no cache: every record read and write goes straight to the
// file, and only the header lives in memory while the file is open.
//
// On disk (16-bit little-endian, signed):
//   slot 0: FirstFree, FreeCount, RootPage, ClosedSlots, FormatVersion, then
//           nothing of meaning up to the end of the slot
//   slot n: a live record (first word 0) or a freed slot (first word = next
//           freed slot, -1 ends the chain)
// Record numbers are 16-bit, so a file holds at most 32767 slots.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/files.h"

namespace store {

struct [[gnu::packed]] FileHeader {
  std::int16_t FirstFree;
  std::int16_t FreeCount;
  std::int16_t RootPage;
  std::int16_t ClosedSlots;
  std::int16_t FormatVersion;
};
static_assert(sizeof(FileHeader) == 10);
static_assert(offsetof(FileHeader, FirstFree) == 0);
static_assert(offsetof(FileHeader, FreeCount) == 2);
static_assert(offsetof(FileHeader, RootPage) == 4);
static_assert(offsetof(FileHeader, ClosedSlots) == 6);
static_assert(offsetof(FileHeader, FormatVersion) == 8);

constexpr std::int16_t CurrentFormatVersion = 3;
constexpr std::int16_t PreviousFormatVersion = 2;  // the one that can be converted
constexpr std::int16_t NoFreeSlot = -1;
constexpr int MaxSlots = 32767;          // record numbers are 16-bit
// The version 2 recipe record (RECIPE.V2, read by the conversion); the
// largest record of this version is the recipe record, 2187 bytes.
constexpr int LargestRecordSize = 2247;
constexpr int SmallestRecordSize = static_cast<int>(sizeof(FileHeader));

// One open (or closed) data file.  Key files embed one of these.
struct DataFile {
  platform::FileHandle Handle;
  std::string Name;  // the name the file was bound to, as given
  std::int16_t FirstFree = NoFreeSlot;
  std::int16_t FreeCount = 0;
  std::int16_t RootPage = 0;
  std::int16_t ClosedSlots = 0;
  std::int16_t FormatVersion = CurrentFormatVersion;
  std::int16_t SlotCount = 0;  // slots including the header; next appended number
  int RecordSize = 0;
  bool IsKeyFile = false;      // its slots are key pages, not records
  // The next close flushes the file to stable storage after writing its
  // header (a close alone only reaches the system's cache); cleared by it.
  bool SyncAtClose = false;
  // Changed since it was opened or created (NoteChange); cleared by the close.
  bool Changed = false;
};

// DOS or run-time result of the last file step of this layer; 0 = fine.
extern std::int16_t LastIoError;
// Scratch slot for the header and the free chain.
extern std::uint8_t StoreWorkBuffer[LargestRecordSize];

// Called when a data file cannot be created, after the half-made file is gone
// (before CreateDataFile returns false): tells the user and decides where the program goes on.
// Set at start-up from above; null = nothing is shown.
using CreateFailureHookType = void (*)();
extern CreateFailureHookType CreateFailureHook;

// The contracts below: `file` is the caller's and only these functions change
// it.  recordSize is the slot size, SmallestRecordSize to LargestRecordSize
// (any other size ends the program with the I/O error message).  An I/O
// error other than the ones named ends the program (AbortOnIoError), so a
// function that returns has done its work.
//
// Creates `name` (replacing a file of that name) with an empty header and
// binds `file` to it, open.  True = created; false = the system refused
// (access denied, disk full): the half-made file is gone, `file` is closed
// and CreateFailureHook has run.
[[nodiscard]] bool CreateDataFile(DataFile& file, const std::string& name, int recordSize);
// Opens `name` and reads its header into `file`.  True = open; false = no
// file of that name, or one too short to hold its header slot (`file`
// closed; OpenDataFileResult tells the two apart).
[[nodiscard]] bool OpenDataFile(DataFile& file, const std::string& name, int recordSize);
// What an open found.
enum class OpenResult : std::uint8_t {
  Opened,
  Missing,       // no file of that name
  OtherVersion,  // a FormatVersion other than CurrentFormatVersion
  TooShort,      // shorter than one slot: not even the header is there
};
// OpenDataFile, saying which of Opened, Missing and TooShort it found.
[[nodiscard]] OpenResult OpenDataFileResult(DataFile& file, const std::string& name, int recordSize);
// OpenDataFile for a file that must be of CurrentFormatVersion (the
// ingredient data file).  A file of another version is closed again, with
// its header (FormatVersion among it) left in `file`.
[[nodiscard]] OpenResult OpenCurrentDataFile(DataFile& file, const std::string& name,
                                             int recordSize);
// Writes the header (ClosedSlots = the slot count) and closes the file,
// first flushing it to stable storage when SyncAtClose is set.
void CloseDataFile(DataFile& file);
// Slot n (0 = the header) into destination, RecordSize bytes; or from source.
void ReadRecord(DataFile& file, int n, void* destination);
void WriteRecord(DataFile& file, int n, const void* source);
// Writes slots n .. n+count-1 from source in one step (an error names slot n).
void WriteRecords(DataFile& file, int n, int count, const void* source);
// Whether the file can take no new record: it has MaxSlots slots and none
// of them on a free chain that can be used.  A full file is a state the
// user can reach; the adding steps ask before they take a slot.
[[nodiscard]] bool FileFull(DataFile& file);
// The number of a slot for a new record: the last one freed, or a new one at
// the end (a damaged free chain is dropped and the file grows instead).  The
// slot is not written.  A full file (FileFull) ends the program.
int NewRecordNumber(DataFile& file);
// Writes source into a new slot; n (out) is its number.
void StoreNewRecord(DataFile& file, int& n, const void* source);
// Puts slot n on the free chain (its first word becomes the link).
void FreeRecord(DataFile& file, int n);
// Slots including the header; live records (slots less the header and the
// freed ones).
std::int16_t RecordSlots(const DataFile& file);
std::int16_t LiveRecords(const DataFile& file);

// A change to the file begins (a record written or freed, a slot taken, a
// key inserted or removed): until the file is closed, what is on the disk
// may be only part of it.
void NoteChange(DataFile& file);
// How many open files were changed since they were opened: none between two
// stored changes (each ends with its files reopened), some while a change or
// a long job is under way.  InitRecordStore starts it at none.
int FilesInChange();
void ForgetChanges();

// Ends the program with the I/O error message when LastIoError is not 0.
void AbortOnIoError(const DataFile& file, int n);

// Ends the program on a file whose contents cannot be right (a damaged key
// page, a full file): the I/O error message for slot n, then `reason` on the
// next line, with `code` as exit code.
[[noreturn]] void AbortOnDamage(const DataFile& file, int n, int code,
                                const std::string& reason);

// The 16-bit word stored at p, at any alignment.
std::int16_t ReadWord(const void* p);

// The status word of a slot: 0 for a live record, else the free-chain link.
std::int16_t SlotStatus(const void* slot);

}  // namespace store
