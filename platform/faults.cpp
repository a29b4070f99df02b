// Faults injected into the file operations (see faults.h).
#include "platform/faults.h"

#include <algorithm>

namespace platform {

namespace {

// Holds one armed fault for each kind and answers the hooks the file operations call. Writes and
// reads draw on a budget of bytes in Allowance, closes and flushes fail through Once, and a rename
// fault counts down and disarms itself. AnyArmed lets the hooks leave at once when nothing is
// armed, so it must follow every change of an Armed flag.
constexpr int KindCount = 5;
constexpr int DiskFullCode = 101;
constexpr int HardwareFailureCode = 162;

struct ArmedFault {
  bool Armed = false;
  std::string FileName;   // "" = every file
  std::int64_t Left = 0;  // bytes still allowed, or operations still passing
  int Code = 0;
};

ArmedFault Faults[KindCount];
bool AnyArmed = false;
int Hits = 0;

// The enumerator's value is the index, so KindCount must cover every kind in Fault.
ArmedFault& Of(Fault fault) { return Faults[static_cast<int>(fault)]; }

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool Matches(const ArmedFault& f, const std::string& hostPath) {
  if (!f.Armed) return false;
  if (f.FileName.empty()) return true;
  std::size_t slash = hostPath.find_last_of('/');
  std::string_view name = std::string_view(hostPath).substr(slash == std::string::npos ? 0 : slash + 1);
  if (name.size() != f.FileName.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i)
    if (Lower(name[i]) != Lower(f.FileName[i])) return false;
  return true;
}

void UpdateAnyArmed() {
  AnyArmed = std::any_of(std::begin(Faults), std::end(Faults), [](const ArmedFault& f) { return f.Armed; });
}

// A budget of bytes: what of count still fits.
std::size_t Allowance(Fault fault, const std::string& hostPath, std::size_t count, int* code) {
  if (!AnyArmed) return count;
  ArmedFault& f = Of(fault);
  if (!Matches(f, hostPath)) return count;
  // With 100 bytes left, a write of 60 passes and leaves 40; a second one of 60 is granted 40 and
  // fails. A request for exactly what is left still passes.
  if (f.Left >= static_cast<std::int64_t>(count)) {
    f.Left -= static_cast<std::int64_t>(count);
    return count;
  }
  auto fits = static_cast<std::size_t>(std::max<std::int64_t>(f.Left, 0));
  f.Left = 0;
  *code = f.Code;
  ++Hits;
  return fits;
}

int Once(Fault fault, const std::string& hostPath) {
  if (!AnyArmed) return 0;
  ArmedFault& f = Of(fault);
  if (!Matches(f, hostPath)) return 0;
  // Left plays no part here: each matching operation fails until the fault is cleared or replaced.
  ++Hits;
  return f.Code;
}

}  // namespace

void ArmFault(Fault fault, std::string_view fileName, std::int64_t after, int code) {
  ArmedFault& f = Of(fault);
  f.Armed = true;
  f.FileName = std::string(fileName);
  f.Left = after;
  f.Code = code != 0 ? code : fault == Fault::DiskFull ? DiskFullCode : HardwareFailureCode;
  AnyArmed = true;
}

void ClearFault(Fault fault) {
  Of(fault) = ArmedFault{};
  // Faults of other kinds may still be armed, so the flag is worked out again. Hits stays, which
  // lets a test read FaultsHit after its ScopedFault has gone.
  UpdateAnyArmed();
}

void ClearFaults() {
  for (ArmedFault& f : Faults) f = ArmedFault{};
  AnyArmed = false;
  Hits = 0;
}

int FaultsHit() { return Hits; }

namespace detail {

std::size_t WriteAllowance(const std::string& hostPath, std::size_t count, int* code) {
  return Allowance(Fault::DiskFull, hostPath, count, code);
}

std::size_t ReadAllowance(const std::string& hostPath, std::size_t count, int* code) {
  return Allowance(Fault::ReadError, hostPath, count, code);
}

int RenameFault(const std::string& fromPath, const std::string& toPath) {
  if (!AnyArmed) return 0;
  ArmedFault& f = Of(Fault::RenameFails);
  if (!Matches(f, fromPath) && !Matches(f, toPath)) return 0;
  // An `after` of 2 lets two matching renames through and fails the third.
  if (f.Left > 0) {
    --f.Left;
    return 0;
  }
  // One rename fails; the ones after it work again.
  int code = f.Code;
  f.Armed = false;
  UpdateAnyArmed();
  ++Hits;
  return code;
}

int CloseFault(const std::string& hostPath) { return Once(Fault::CloseFails, hostPath); }
int SyncFault(const std::string& hostPath) { return Once(Fault::SyncFails, hostPath); }

}  // namespace detail

}  // namespace platform
