/*
 * Pads column texts with spaces; FixedNumber formats a figure first and then pads it through
 * PadLeft.
 */
#include "nutrition/report_text.h"

#include <cmath>
#include <cstdio>

#include "ui/field.h"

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
  // A negative width cast straight to size_t would become a huge count of spaces, so it counts as
  // 0.
  const std::size_t w = width < 0 ? 0 : static_cast<std::size_t>(width);
  if (!std::isfinite(value)) return PadLeft("?", w);
  return PadLeft(ui::FixedDecimals(value, decimals), w);
}

}  // namespace nutrition
