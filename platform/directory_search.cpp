// Directory search with DOS wildcards.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/files.h"
#include "platform/host_files.h"

namespace platform {

using namespace host;

// Searches directories by DOS wildcard pattern. FindFirst reads the whole directory once and
// stores the matching names in the SearchRec; it and FindNext then draw from that list through
// NextMatch until a name passes the attribute filter. The names are therefore a snapshot, while
// attributes and size are read as each one is reached. FindNext relies on a record filled by
// FindFirst.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
  // Iterative match with one backtrack point for the last '*'.
  auto match = [](std::string_view p, std::string_view n) {
    std::size_t pi = 0, ni = 0, star = std::string_view::npos, mark = 0;
    while (ni < n.size()) {
      if (pi < p.size() && (p[pi] == '?' || Lower(p[pi]) == Lower(n[ni]))) {
        ++pi;
        ++ni;
      } else if (pi < p.size() && p[pi] == '*') {
        star = pi++;
        mark = ni;
      } else if (star != std::string_view::npos) {
        // Let the last '*' take one more character and retry: with "*.c" on "a.b.c", 'c' fails
        // against 'b', so matching resumes at 'b' and succeeds from the second dot.
        pi = star + 1;
        ni = ++mark;
      } else {
        return false;
      }
    }
    while (pi < p.size() && p[pi] == '*') ++pi;
    return pi == p.size();
  };
  if (match(pattern, name)) return true;
  // A name without a dot also matches with the ".*" dropped, so "*.*" finds "README" through "*".
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos)
    return match(pattern.substr(0, pattern.size() - 2), name);
  return false;
}

namespace {

bool NextMatch(SearchRec& rec) {
  // Pending holds the names still to look at, the next one last.
  while (!rec.Pending.empty()) {
    std::string name = std::move(rec.Pending.back());
    rec.Pending.pop_back();
    std::string path = Join(rec.Directory, name);
    struct stat st;
    // stat follows symlinks, so a link is classified by its target; dangling links and names
    // deleted since the scan are skipped.
    if (::stat(path.c_str(), &st) != 0) continue;
    int a = 0;
    if (S_ISDIR(st.st_mode)) a |= attr::Directory;
    else if (S_ISREG(st.st_mode)) a |= attr::Archive;
    else a |= attr::SysFile;
    if (name[0] == '.' && name != "." && name != "..") a |= attr::Hidden;
    if (::access(path.c_str(), W_OK) != 0) a |= attr::ReadOnly;
    // Only these three bits can exclude an entry; Archive and ReadOnly are reported but never
    // filter.
    int special = a & (attr::Directory | attr::Hidden | attr::SysFile);
    if ((special & ~rec.WantAttributes) != 0) continue;
    rec.Name = name;
    rec.Attributes = a;
    rec.Size = S_ISDIR(st.st_mode) ? 0 : st.st_size;
    rec.Result = 0;
    return true;
  }
  rec.Result = 18;
  return false;
}

}  // namespace

bool FindFirst(std::string_view pattern, int attributes, SearchRec& rec) {
  rec = SearchRec{};
  std::string pat(pattern);
  for (char& c : pat)
    if (c == '\\') c = '/';
  // The drive prefix is dropped: "C:\DOCS\*.TXT" searches "/DOCS/" for "*.TXT".
  if (pat.size() >= 2 && pat[1] == ':') pat.erase(0, 2);
  std::size_t slash = pat.find_last_of('/');
  std::string dir = slash == std::string::npos ? "" : pat.substr(0, slash + 1);
  std::string namePattern = slash == std::string::npos ? pat : pat.substr(slash + 1);
  std::string hostDir = dir.empty() ? "" : HostPath(dir);
  if (!hostDir.empty() && hostDir.size() > 1 && hostDir.back() == '/') hostDir.pop_back();
  DIR* d = ::opendir(hostDir.empty() ? "." : hostDir.c_str());
  if (!d) {
    rec.Result = 3;
    return false;
  }
  char real[PATH_MAX];
  bool atRoot = ::realpath(hostDir.empty() ? "." : hostDir.c_str(), real) && std::strcmp(real, "/") == 0;
  while (dirent* e = ::readdir(d)) {
    std::string n = e->d_name;
    if ((n == "." || n == "..") && atRoot) continue;
    if (WildcardMatch(namePattern, n) || ((n == "." || n == "..") && namePattern == "*.*"))
      rec.Pending.push_back(n);
  }
  ::closedir(d);
  // Sorted in reverse because NextMatch takes names from the back.
  std::sort(rec.Pending.begin(), rec.Pending.end(),
            [](const std::string& a, const std::string& b) { return LessBlind(b, a); });
  rec.Directory = hostDir;
  rec.WantAttributes = attributes;
  return NextMatch(rec);
}

bool FindNext(SearchRec& rec) { return NextMatch(rec); }

}  // namespace platform
