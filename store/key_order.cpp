// The order of keys, shared by the key files and the checker.
#include <algorithm>

#include "store/key_file.h"

namespace store {

int CompareKeys(std::string_view a, int refA, std::string_view b, int refB, bool allowDuplicates) {
  auto upper = [](char ch) -> unsigned {
    auto u = static_cast<unsigned char>(ch);
    return (u >= 'a' && u <= 'z') ? u - ('a' - 'A') : u;
  };
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned x = upper(a[i]);
    unsigned y = upper(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  if (!allowDuplicates) return 0;
  return refA - refB;
}

}  // namespace store
