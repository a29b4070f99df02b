// The libFuzzer entry point of one harness, chosen at compile time with
// LARDERON_HARNESS (a function of tests/fuzz/harnesses.h).  The harness works
// in a directory of its own under the system's temporary directory, removed
// at the end.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/fuzz/harnesses.h"

#ifndef LARDERON_HARNESS
#error "LARDERON_HARNESS names the harness function"
#endif

namespace {

std::filesystem::path WorkDirectory;

void RemoveWorkDirectory() {
  std::error_code ignored;
  std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
  std::filesystem::remove_all(WorkDirectory, ignored);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::string pattern = (std::filesystem::temp_directory_path() / "larderon-fuzz-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0) std::abort();
  WorkDirectory = pattern;
  std::atexit(RemoveWorkDirectory);
  fuzzing::StartHarnesses();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzzing::LARDERON_HARNESS(data, size);
}
