/*
 * Pads text and figures into report columns; a text wider than its column pushes the rest of the
 * line along uncut.
 */
#include "nutrition/report_text.h"

#include <cmath>
#include <cstdio>

namespace nutrition {

std::string PadRight(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string PadLeft(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

std::string FixedNumber(float value, int width, int decimals) {
  // Infinities and NaN become '?' here, before snprintf would write them as words.
  if (!std::isfinite(value)) return PadLeft("?", width < 0 ? 0 : static_cast<std::size_t>(width));
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%*.*f", width, decimals, static_cast<double>(value));
  return buffer;
}

}  // namespace nutrition
