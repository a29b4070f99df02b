// Directories: the current one, making and removing them.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"
#include "platform/host_files.h"

namespace platform {

using namespace host;

// Changes, reports, creates and removes directories through POSIX calls. The functions that take a
// DOS name convert it to a host path first, give up with code 3 if that is empty, and otherwise
// record 0 or a code derived from errno, with ENOENT given as 3.
bool ChangeDir(std::string_view dosName) {
  std::string p = HostPath(dosName);
  if (p.empty()) return Fail(3);
  if (::chdir(p.c_str()) != 0) {
    SetIoResult(errno == ENOENT ? 3 : DosErrorFromErrno(errno));
    return false;
  }
  SetIoResult(0);
  return true;
}

std::string CurrentDir() {
  char buffer[PATH_MAX];
  if (!::getcwd(buffer, sizeof buffer)) {
    SetIoResultFromErrno();
    return "";
  }
  return buffer;
}

// An empty HOME counts as unset; the password entry is next, then an empty string.
std::string HomeDirectory() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') return home;
  const struct passwd* user = ::getpwuid(::getuid());
  return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

bool MakeDir(std::string_view dosName) {
  std::string p = HostPath(dosName);
  if (p.empty()) return Fail(3);
  if (::mkdir(p.c_str(), 0777) != 0) {
    SetIoResult(errno == ENOENT ? 3 : DosErrorFromErrno(errno));
    return false;
  }
  SetIoResult(0);
  return true;
}

bool RemoveDir(std::string_view dosName) {
  std::string p = HostPath(dosName);
  if (p.empty()) return Fail(3);
  // Resolving both paths lets a symlink or relative spelling still match the current directory. If
  // either lookup fails, rmdir decides.
  char here[PATH_MAX], there[PATH_MAX];
  if (::getcwd(here, sizeof here) && ::realpath(p.c_str(), there) && std::strcmp(here, there) == 0)
    return Fail(16);
  if (::rmdir(p.c_str()) != 0) {
    SetIoResult(errno == ENOENT ? 3 : DosErrorFromErrno(errno));
    return false;
  }
  SetIoResult(0);
  return true;
}

}  // namespace platform
