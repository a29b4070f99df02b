// The result of the last file operation, DOS names turned into host paths,
// and what exists under a name.  The rest of files.h: binary_files.cpp,
// text_files.cpp, directories.cpp and directory_search.cpp.
#include "platform/files.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>

#include "platform/host_files.h"

namespace platform {

using namespace host;

namespace {

int IoResultValue = 0;

// The entry of directory `dir` whose name equals `name` case-blind (the
// first in name order when several do), or "".
std::string FindBlind(const std::string& dir, std::string_view name) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return "";
  std::string best;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    // readdir promises no order, so the smallest match is kept to make the choice repeatable: of
    // "Readme" and "README" the latter wins, since upper case comes first in byte order.
    if (SameBlind(n, name) && (best.empty() || LessBlind(n, best))) best = n;
  }
  ::closedir(d);
  return best;
}

// NAME.EXE or NAME.COM: the program `name` beside it.
std::string ProgramStem(std::string_view name) {
  if (name.size() < 5) return "";
  std::string_view ext = name.substr(name.size() - 4);
  if (!SameBlind(ext, ".exe") && !SameBlind(ext, ".com")) return "";
  std::string stem(name.substr(0, name.size() - 4));
  for (char& c : stem) c = Lower(c);
  return stem;
}

}  // namespace

int TakeIoResult() {
  int r = IoResultValue;
  IoResultValue = 0;
  return r;
}
int PeekIoResult() { return IoResultValue; }
void SetIoResult(int code) { IoResultValue = code; }
void SetIoResultFromErrno() { IoResultValue = DosErrorFromErrno(errno); }

// An errno of 0 maps to 0, which means success, so SetIoResultFromErrno has to run while errno
// still holds the failure, before a close or another call can change it.
int DosErrorFromErrno(int error) {
  switch (error) {
    case 0: return 0;
    case ENOENT: return 2;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return 3;
    case EMFILE: case ENFILE: return 4;
    case EACCES: case EPERM: case EROFS: case EISDIR: case EEXIST: case ENOTEMPTY:
    case ETXTBSY: case EBUSY: return 5;
    case EBADF: return 6;
    case ENOMEM: return 8;
    case EINVAL: return 12;
    case EXDEV: return 17;
    case ENOSPC: case EDQUOT: case EFBIG: return 101;
    case EIO: return 162;
    default: return 162;  // hardware failure: nothing better to say
  }
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string WithSeparator(std::string path) {
  if (!path.empty() && !IsSeparator(path.back())) path += PathSeparator;
  return path;
}

// With a directory /data holding RECIPE.DAT, and no exact match, "C:\Data\Recipe.dat" becomes
// "/Data/Recipe.dat" and then "/data/RECIPE.DAT". A drive letter without a separator, as in "C:x",
// leaves the relative name "x".
std::string HostPath(std::string_view dosName) {
  std::string name(dosName);
  for (char& c : name)
    if (c == '\\') c = '/';
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
    name.erase(0, 2);
  if (name.empty()) return name;
  if (SameBlind(name, "nul")) return "/dev/null";
  // A name that exists exactly as given wins over any match in another case, and needs no
  // directory to be read.
  if (Exists(name)) return name;

  // Walk the parts, finding each existing one case-blind.
  std::string result = name[0] == '/' ? "/" : "";
  std::size_t pos = name[0] == '/' ? 1 : 0;
  // Cleared at the first part that is not found. Nothing can exist below it, so the remaining
  // parts are appended as given without searching.
  bool walking = true;
  while (pos <= name.size()) {
    std::size_t slash = name.find('/', pos);
    bool last = slash == std::string::npos;
    std::string part = name.substr(pos, last ? std::string::npos : slash - pos);
    pos = last ? name.size() + 1 : slash + 1;
    // Doubled and trailing slashes give empty parts.
    if (part.empty()) continue;
    std::string found;
    if (walking) {
      std::string exact = Join(result, part);
      if (part == "." || part == ".." || Exists(exact)) {
        found = part;
      } else {
        found = FindBlind(result, part);
        // Only the last part can name a program, and only when no file has the full name:
        // "bin/VIM.EXE" then tries "bin/vim" exactly, and after that in any case.
        if (found.empty() && last) {
          std::string stem = ProgramStem(part);
          if (!stem.empty()) {
            found = Exists(Join(result, stem)) ? stem : FindBlind(result, stem);
          }
        }
      }
      if (found.empty()) walking = false;
    }
    result = Join(result, found.empty() ? part : found);
    if (!last && !result.empty() && result.back() != '/') result += '/';
  }
  if (!name.empty() && name.back() == '/' && !result.empty() && result.back() != '/') result += '/';
  return result;
}

// stat follows links, so a link that leads nowhere is no file here, although EntryExists, which
// uses lstat, reports it. Devices count as files: "NUL" gives true.
bool FileExists(std::string_view dosName) {
  struct stat st;
  std::string p = HostPath(dosName);
  return !p.empty() && ::stat(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool EntryExists(std::string_view dosName) {
  std::string p = HostPath(dosName);
  return !p.empty() && Exists(p);
}

// A link to a directory counts as a directory, since stat looks at what it leads to.
bool DirectoryExists(std::string_view dosName) {
  struct stat st;
  std::string p = HostPath(dosName);
  return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace platform
