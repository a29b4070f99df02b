// The extractor at the front of every self-extracting archive: run with no
// arguments, it unpacks its own payload into the current directory.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "install/sfx_extract.h"

int main(int argc, char** argv) {
  const char* name = argc > 0 ? argv[0] : "archive";
  if (argc > 1) {
    std::fprintf(stderr, "usage: %s  (unpacks its files into the current directory)\n", name);
    return install::sfx::UsageStatus;
  }
  char self[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) {
    std::fprintf(stderr, "%s: cannot find its own file\n", name);
    return install::sfx::FailedStatus;
  }
  std::string error;
  int status = install::sfx::ExtractArchive(std::string(self, static_cast<std::size_t>(n)), error);
  if (status != install::sfx::ExtractedStatus) std::fprintf(stderr, "%s: %s\n", name, error.c_str());
  return status;
}
