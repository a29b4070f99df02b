// Small writers of the columns of the printouts and listings: a text padded
// to a width on either side, and a figure with fixed decimals.
#pragma once

#include <string>

namespace nutrition {

// The text followed (PadRight) or preceded (PadLeft) by spaces up to width;
// a longer text is kept whole.
std::string PadRight(std::string text, std::size_t width);
std::string PadLeft(std::string text, std::size_t width);

// The figure with the given decimals, right-aligned in width.  A figure that
// is no number (a damaged record) is written as '?'.
std::string FixedNumber(float value, int width, int decimals);

}  // namespace nutrition
