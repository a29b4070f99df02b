// Length-prefixed strings of fixed capacity, the string form of every record,
// key page and the settings block: one length byte, then up to N characters.
// The bytes past the length are kept as they are (they have no meaning, but a
// record read and written back unchanged must stay byte-for-byte the same).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace platform {

template <std::size_t N>
struct [[gnu::packed]] ShortString {
  static_assert(N >= 1 && N <= 255, "a ShortString holds 1 to 255 characters");
  static constexpr std::size_t Capacity = N;

  std::uint8_t Length;
  char Text[N];

  // Current length, never beyond the capacity even for a damaged byte.
  std::size_t size() const { return std::min<std::size_t>(Length, N); }
  bool empty() const { return size() == 0; }
  std::string str() const { return std::string(Text, size()); }
  std::string_view view() const { return std::string_view(Text, size()); }
  operator std::string() const { return str(); }

  // Stores s, cut to the capacity; bytes past the new length are untouched.
  void assign(std::string_view s) {
    std::size_t n = std::min(s.size(), N);
    std::memcpy(Text, s.data(), n);
    Length = static_cast<std::uint8_t>(n);
  }
  ShortString& operator=(std::string_view s) {
    assign(s);
    return *this;
  }
  ShortString& operator=(const std::string& s) {
    assign(s);
    return *this;
  }
  ShortString& operator=(const char* s) {
    assign(s);
    return *this;
  }
  bool operator==(std::string_view s) const { return view() == s; }

  // All N + 1 bytes set: length, text and zero padding.
  void clear() {
    Length = 0;
    std::memset(Text, 0, N);
  }
};

static_assert(sizeof(ShortString<20>) == 21);
static_assert(sizeof(ShortString<1>) == 2);

// A string of fixed capacity built from text, zero-padded (for defaults).
template <std::size_t N>
ShortString<N> MakeShortString(std::string_view s) {
  ShortString<N> r;
  r.clear();
  r.assign(s);
  return r;
}

}  // namespace platform
