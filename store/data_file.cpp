#include "store/data_file.h"

#include <cstring>

#include "platform/run_marker.h"
#include "platform/runtime.h"
#include "platform/screen.h"
#include "store/slot_cache.h"

namespace store {

std::int16_t LastIoError = 0;
std::uint8_t StoreWorkBuffer[LargestRecordSize] = {};
CreateFailureHookType CreateFailureHook = nullptr;

namespace {

int ChangedFiles = 0;

// The file is closed (or bound anew): whatever changed is on the disk.
void ChangeDone(DataFile& file) {
  if (!file.Changed) return;
  file.Changed = false;
  if (ChangedFiles > 0) --ChangedFiles;
  platform::SetFilesInChange(ChangedFiles > 0);
}

constexpr int AccessDenied = 5;
constexpr int DiskWriteError = 101;
constexpr int FileNotFound = 2;
constexpr int InvalidAccessCode = 12;

void TakeResult() { LastIoError = static_cast<std::int16_t>(platform::TakeIoResult()); }

std::int64_t SlotOffset(const DataFile& file, int n) {
  return static_cast<std::int64_t>(n) * file.RecordSize;
}

void CopyHeaderTo(const DataFile& file, std::uint8_t* slot) {
  FileHeader h{file.FirstFree, file.FreeCount, file.RootPage, file.ClosedSlots,
               file.FormatVersion};
  std::memcpy(slot, &h, sizeof h);
}

void WriteAbortLine(const DataFile& file, int n) {
  platform::GotoXY(1, platform::ScreenLines);
  platform::WriteText("\r\n\r\n");
  platform::SetTextAttr(15);
  platform::WriteText("TAV");
  platform::WriteText(" I/O error: Program aborted on File ");
  platform::WriteText(file.Name);
  platform::WriteText("  record ");
  platform::WriteText(std::to_string(n));
}

// A record size the layer cannot hold is a fault of the caller; it must not
// reach the file.
void CheckRecordSize(const DataFile& file, int recordSize) {
  if (recordSize < SmallestRecordSize || recordSize > LargestRecordSize) {
    LastIoError = InvalidAccessCode;
    AbortOnIoError(file, 0);
  }
}

// The create failure path: the half-made file goes, the user is told, and
// the program returns to its opening screen.  When the file could not even
// be made, nothing of that name is ours to erase.
void CreateFailed(DataFile& file) {
  if (file.Handle.IsOpen()) {
    platform::CloseFile(file.Handle);
    platform::EraseFile(file.Name);
  }
  platform::TakeIoResult();
  LastIoError = 0;
  if (CreateFailureHook != nullptr) CreateFailureHook();
}

bool CreateStepFailed(DataFile& file) {
  TakeResult();
  if (LastIoError == AccessDenied || LastIoError == DiskWriteError) {
    CreateFailed(file);
    return true;
  }
  AbortOnIoError(file, 0);
  return false;
}

}  // namespace

std::int16_t ReadWord(const void* p) {
  std::int16_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

std::int16_t SlotStatus(const void* slot) { return ReadWord(slot); }

void NoteChange(DataFile& file) {
  if (file.Changed) return;
  file.Changed = true;
  ++ChangedFiles;
  platform::SetFilesInChange(true);
}

int FilesInChange() { return ChangedFiles; }

void ForgetChanges() {
  ChangedFiles = 0;
  platform::SetFilesInChange(false);
}

void AbortOnIoError(const DataFile& file, int n) {
  if (LastIoError == 0) return;
  WriteAbortLine(file, n);
  platform::Halt(LastIoError);
}

void AbortOnDamage(const DataFile& file, int n, int code, const std::string& reason) {
  LastIoError = static_cast<std::int16_t>(code);
  WriteAbortLine(file, n);
  platform::WriteText("\r\n");
  platform::WriteText(reason);
  platform::Halt(code);
}

namespace {

// Binds the name and record size to the file (closing what it held).
void BindDataFile(DataFile& file, const std::string& name, int recordSize) {
  ForgetSlots(file);
  if (file.Handle.IsOpen()) platform::CloseFile(file.Handle);
  ChangeDone(file);
  platform::TakeIoResult();
  file.Name = name;
  file.RecordSize = recordSize;
  file.IsKeyFile = false;
  file.SyncAtClose = false;
  LastIoError = 0;
  CheckRecordSize(file, recordSize);
}

}  // namespace

bool CreateDataFile(DataFile& file, const std::string& name, int recordSize) {
  BindDataFile(file, name, recordSize);

  platform::OpenFile(file.Handle, name, platform::OpenMode::Create);
  if (CreateStepFailed(file)) return false;

  file.FirstFree = NoFreeSlot;
  file.FreeCount = 0;
  file.RootPage = 0;
  file.ClosedSlots = 0;
  file.FormatVersion = CurrentFormatVersion;
  std::memset(StoreWorkBuffer, 0, sizeof StoreWorkBuffer);
  CopyHeaderTo(file, StoreWorkBuffer);
  platform::SeekFile(file.Handle, 0);
  if (CreateStepFailed(file)) return false;
  platform::WriteFile(file.Handle, StoreWorkBuffer, static_cast<std::size_t>(recordSize));
  if (CreateStepFailed(file)) return false;

  file.SlotCount = 1;
  // Complete as it stands: an empty file with its header.
  ChangeDone(file);
  return true;
}

namespace {

OpenResult OpenData(DataFile& file, const std::string& name, int recordSize, bool refuseOtherVersion) {
  BindDataFile(file, name, recordSize);

  platform::OpenFile(file.Handle, name, platform::OpenMode::ReadWrite);
  TakeResult();
  if (LastIoError == FileNotFound) {
    LastIoError = 0;
    return OpenResult::Missing;
  }
  AbortOnIoError(file, 0);

  // The slot count is needed before the first read: the header is slot 0.
  std::int64_t size = platform::FileSize(file.Handle);
  TakeResult();
  AbortOnIoError(file, 0);
  // A partial last slot (a damaged or truncated file) is not a slot; the next
  // appended record overwrites it.  Beyond the last numberable slot nothing
  // can be reached.
  std::int64_t slots = size / recordSize;
  file.SlotCount = static_cast<std::int16_t>(slots > MaxSlots ? MaxSlots : slots);

  // The header words first: a file of an older format has other record
  // sizes, and may be shorter than one of our slots.
  FileHeader h{};
  platform::SeekFile(file.Handle, 0);
  bool headerRead = platform::ReadFile(file.Handle, &h, sizeof h);
  platform::TakeIoResult();
  file.FirstFree = h.FirstFree;
  file.FreeCount = h.FreeCount;
  file.RootPage = h.RootPage;
  file.ClosedSlots = h.ClosedSlots;
  file.FormatVersion = h.FormatVersion;

  if (headerRead && refuseOtherVersion && file.FormatVersion != CurrentFormatVersion) {
    platform::CloseFile(file.Handle);
    platform::TakeIoResult();
    return OpenResult::OtherVersion;
  }
  // A file shorter than its header slot (cut short, or left by a crash as
  // it was made) holds no record; the caller decides what becomes of it.
  if (slots == 0) {
    platform::CloseFile(file.Handle);
    platform::TakeIoResult();
    return OpenResult::TooShort;
  }
  ReadRecord(file, 0, StoreWorkBuffer);
  return OpenResult::Opened;
}

}  // namespace

bool OpenDataFile(DataFile& file, const std::string& name, int recordSize) {
  return OpenData(file, name, recordSize, false) == OpenResult::Opened;
}

OpenResult OpenDataFileResult(DataFile& file, const std::string& name, int recordSize) {
  return OpenData(file, name, recordSize, false);
}

OpenResult OpenCurrentDataFile(DataFile& file, const std::string& name, int recordSize) {
  return OpenData(file, name, recordSize, true);
}

void CloseDataFile(DataFile& file) {
  file.ClosedSlots = file.SlotCount;
  std::memset(StoreWorkBuffer, 0, static_cast<std::size_t>(file.RecordSize));
  CopyHeaderTo(file, StoreWorkBuffer);
  WriteRecord(file, 0, StoreWorkBuffer);
  ForgetSlots(file);
  if (file.SyncAtClose) {
    file.SyncAtClose = false;
    platform::SyncFile(file.Handle);
    TakeResult();
    if (LastIoError != 0) {
      // Not left open: the exit steps must not close it a second time.
      platform::CloseFile(file.Handle);
      platform::TakeIoResult();
      AbortOnIoError(file, 0);
    }
  }
  platform::CloseFile(file.Handle);
  TakeResult();
  AbortOnIoError(file, 0);
  ChangeDone(file);
}

void ReadRecord(DataFile& file, int n, void* destination) {
  if (ReadCachedSlot(file, n, destination)) return;
  platform::ReadFileAt(file.Handle, SlotOffset(file, n), destination, static_cast<std::size_t>(file.RecordSize));
  TakeResult();
  if (LastIoError != 0) ForgetSlots(file);
  AbortOnIoError(file, n);
}

void WriteRecord(DataFile& file, int n, const void* source) { WriteRecords(file, n, 1, source); }

void WriteRecords(DataFile& file, int n, int count, const void* source) {
  NoteChange(file);
  platform::WriteFileAt(file.Handle, SlotOffset(file, n), source,
                        static_cast<std::size_t>(count) * static_cast<std::size_t>(file.RecordSize));
  TakeResult();
  if (LastIoError != 0) {
    // What reached the file is not known: nothing of it is served from memory.
    ForgetSlots(file);
    AbortOnIoError(file, n);
  }
  NoteWrittenSlots(file, n, count, source);
}

namespace {

// A free-chain link that is its end or a slot past the header.
bool FreeLinkInFile(const DataFile& file, int link) {
  return link == NoFreeSlot || (link >= 1 && link < file.SlotCount);
}

void DropFreeChain(DataFile& file) {
  file.FirstFree = NoFreeSlot;
  file.FreeCount = 0;
}

}  // namespace

bool FileFull(DataFile& file) {
  if (file.SlotCount < MaxSlots) return false;
  if (file.FirstFree == NoFreeSlot || !FreeLinkInFile(file, file.FirstFree)) return true;
  if (file.IsKeyFile) return false;
  // A chain that leads to a live record is dropped by NewRecordNumber.
  ReadRecord(file, file.FirstFree, StoreWorkBuffer);
  return SlotStatus(StoreWorkBuffer) == 0;
}

int NewRecordNumber(DataFile& file) {
  NoteChange(file);
  // A chain pointing outside the file, at the header, or (in a data file) at
  // a live record is damaged: reusing that slot would overwrite the header or
  // a record.  The chain is dropped and the file grows instead; the freed
  // slots it held stay free (their first word is not 0).
  if (!FreeLinkInFile(file, file.FirstFree)) DropFreeChain(file);
  if (file.FirstFree != NoFreeSlot) {
    int n = file.FirstFree;
    ReadRecord(file, n, StoreWorkBuffer);
    std::int16_t next = SlotStatus(StoreWorkBuffer);
    if (!file.IsKeyFile && next == 0) {
      DropFreeChain(file);
    } else {
      file.FirstFree = next;
      file.FreeCount = static_cast<std::int16_t>(file.FreeCount - 1);
      if (!FreeLinkInFile(file, next)) DropFreeChain(file);
      return n;
    }
  }
  if (file.SlotCount >= MaxSlots) {
    AbortOnDamage(file, file.SlotCount, DiskWriteError,
                  "The file is full: it holds at most 32767 records.");
  }
  int n = file.SlotCount;
  file.SlotCount = static_cast<std::int16_t>(file.SlotCount + 1);
  return n;
}

void StoreNewRecord(DataFile& file, int& n, const void* source) {
  n = NewRecordNumber(file);
  WriteRecord(file, n, source);
}

void FreeRecord(DataFile& file, int n) {
  std::int16_t link = file.FirstFree;
  std::memcpy(StoreWorkBuffer, &link, sizeof link);
  WriteRecord(file, n, StoreWorkBuffer);
  file.FirstFree = static_cast<std::int16_t>(n);
  file.FreeCount = static_cast<std::int16_t>(file.FreeCount + 1);
}

std::int16_t RecordSlots(const DataFile& file) { return file.SlotCount; }

std::int16_t LiveRecords(const DataFile& file) {
  return static_cast<std::int16_t>(file.SlotCount - file.FreeCount - 1);
}

}  // namespace store
