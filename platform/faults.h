// Faults injected into the file operations of this layer, so that tests can
// see what the program does when the disk fails: a write that runs out of
// room part way, a read error, a rename or a close that fails, a flush to
// stable storage that fails.  Nothing is injected unless a test arms a fault;
// the program itself never does.
//
// A fault applies to the files whose name (the last part of the host path,
// compared case-blind) is the name given, or to every file when the name is
// empty.  Each fault fails with a DOS result code, by default the one the
// real failure gives: 101 for a full disk, 162 for the others.
//
//   DiskFull     writes to such a file succeed for `after` more bytes in all;
//                the write that passes that writes what still fits, then
//                fails, and so does every later write to it
//   ReadError    reads (binary or text) return `after` more bytes, then fail
//   RenameFails  the rename or replace number `after` + 1 from or onto such
//                a name fails, without renaming anything; later ones work
//   CloseFails   closing such a file closes it and then reports the failure
//                (as a close that reports a write the disk refused)
//   SyncFails    flushing such a file to stable storage fails
//
// Typical use in a test:
//   platform::ScopedFault full(platform::Fault::DiskFull, "RECIPE.DAT", 100);
//   ... run the step; expect its report and the file as it was ...
// The fault is taken away when `full` goes out of scope.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

enum class Fault { DiskFull, ReadError, RenameFails, CloseFails, SyncFails };

// Arms a fault (replacing one of the same kind); code 0 = the usual code.
void ArmFault(Fault fault, std::string_view fileName = "", std::int64_t after = 0, int code = 0);
void ClearFault(Fault fault);
void ClearFaults();
// How many operations failed through an armed fault since the last clear.
int FaultsHit();

class ScopedFault {
 public:
  ScopedFault(Fault fault, std::string_view fileName = "", std::int64_t after = 0, int code = 0)
      : fault_(fault) {
    ArmFault(fault, fileName, after, code);
  }
  ~ScopedFault() { ClearFault(fault_); }
  ScopedFault(const ScopedFault&) = delete;
  ScopedFault& operator=(const ScopedFault&) = delete;

 private:
  Fault fault_;
};

namespace detail {
// The hooks of files.cpp.  Each returns what the operation may do.
// Bytes of `count` that may be written to / read from the file at hostPath;
// less than count means the operation fails after that many, with *code.
std::size_t WriteAllowance(const std::string& hostPath, std::size_t count, int* code);
std::size_t ReadAllowance(const std::string& hostPath, std::size_t count, int* code);
// 0 when the operation may go on, else the code it fails with.
int RenameFault(const std::string& fromPath, const std::string& toPath);
int CloseFault(const std::string& hostPath);
int SyncFault(const std::string& hostPath);
}  // namespace detail

}  // namespace platform
