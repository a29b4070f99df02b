/*
 * Trims spaces and capitalises text into new values, leaving the caller's text unchanged.
 */
#include <string>
#include <string_view>

#include "ui/screen.h"

namespace ui {

std::string Trim(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  // Empty or all spaces; past this point last is always found.
  if (first == std::string_view::npos) return std::string();
  std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

char UpperCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperCase(std::string_view text) {
  std::string result(text);
  // The length stays the same, so ForwardFind can use a match position as a column offset.
  for (char& c : result) c = UpperCase(c);
  return result;
}

}  // namespace ui
