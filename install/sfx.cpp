// Which entries of an archive may be unpacked.
#include <string>
#include <vector>

#include "install/sfx.h"

namespace install::sfx {

namespace {

// The parts of a name, without empty and "." parts.
std::vector<std::string_view> Parts(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  // The end position itself is allowed: after a trailing slash one more pass finds an empty part
  // and stops. "a//./b/" gives "a" and "b".
  while (start <= path.size()) {
    std::size_t slash = path.find('/', start);
    std::string_view part = path.substr(start, slash == std::string_view::npos ? std::string_view::npos
                                                                              : slash - start);
    if (!part.empty() && part != ".") parts.push_back(part);
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return parts;
}

std::string UnsafeName(std::string_view path) {
  // Tested first, so that front() below has a character to read. "/" and "./" end here too, having
  // no real part.
  if (Parts(path).empty()) return "has no name";
  if (path.front() == '/') return "has an absolute name";
  // A ".." is refused wherever it stands, even in "a/../b", which would stay inside.
  for (std::string_view part : Parts(path))
    if (part == "..") return "has a \"..\" in its name";
  return "";
}

}  // namespace

std::string UnsafeEntry(EntryKind kind, std::string_view path, std::string_view linkTarget) {
  if (std::string why = UnsafeName(path); !why.empty()) return why;
  switch (kind) {
    case EntryKind::File:
    case EntryKind::Directory:
      return "";
    case EntryKind::HardLink:
      // A hard link names another entry from the top of the archive, so its target follows the
      // rules for names.
      return UnsafeName(linkTarget).empty() ? "" : "is a link to a name outside the directory";
    case EntryKind::SymbolicLink: {
      if (linkTarget.empty() || linkTarget.front() == '/')
        return "is a link to a place outside the directory";
      // Walk from the link's own directory: it may never climb above the top.
      std::vector<std::string_view> at = Parts(path);
      // The name check above guarantees at least one part to remove.
      at.pop_back();
      int depth = static_cast<int>(at.size());
      for (std::string_view part : Parts(linkTarget)) {
        depth += part == ".." ? -1 : 1;
        // Tested after each part, not just at the end: for "a/link" the target "../x" goes 1, 0, 1
        // and passes, while "../../a/x" reaches -1 and is refused although it comes back.
        if (depth < 0) return "is a link to a place outside the directory";
      }
      return "";
    }
    case EntryKind::Other:
      break;
  }
  return "is neither a file, a directory nor a link";
}

}  // namespace install::sfx
