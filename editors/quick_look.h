// The read-only screens the record picker's Quick Look shows: a record drawn
// by its editor's own screen, of which only what lies inside the Quick Look
// box (lines 5 to 23 between its sides) is kept.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/screen.h"

namespace editors {

// draw() draws the editor's screen with the record, whole.
template <typename Draw>
void DrawInsideQuickLook(Draw draw) {
  std::uint8_t* video = platform::VideoMemory();
  const std::vector<std::uint8_t> before(video, video + platform::VideoBytes);
  draw();
  const std::vector<std::uint8_t> drawn(video, video + platform::VideoBytes);
  std::memcpy(video, before.data(), before.size());
  for (int line = 5; line <= 23; ++line) {
    const int at = platform::VideoOffset(line, 2);
    std::memcpy(video + at, drawn.data() + at, 78 * 2);
  }
}

}  // namespace editors
