// The order of use of a set of places numbered from 0 (the page pool's
// buffers, the slot cache's blocks), least recently used first: a doubly
// linked list threaded through each place's own Older and Newer numbers.
#pragma once

#include <cstddef>

namespace store {

constexpr int NoPlace = -1;

struct UseOrder {
  int Oldest = NoPlace;
  int Newest = NoPlace;

  // places[b] is place b, with int members Older and Newer.
  template <typename Places>
  void Unlink(Places& places, int b) {
    auto& place = places[static_cast<std::size_t>(b)];
    if (place.Older != NoPlace) places[static_cast<std::size_t>(place.Older)].Newer = place.Newer;
    else Oldest = place.Newer;
    if (place.Newer != NoPlace) places[static_cast<std::size_t>(place.Newer)].Older = place.Older;
    else Newest = place.Older;
  }

  template <typename Places>
  void LinkNewest(Places& places, int b) {
    auto& place = places[static_cast<std::size_t>(b)];
    place.Older = Newest;
    place.Newer = NoPlace;
    if (Newest != NoPlace) places[static_cast<std::size_t>(Newest)].Newer = b;
    else Oldest = b;
    Newest = b;
  }

  template <typename Places>
  void LinkOldest(Places& places, int b) {
    auto& place = places[static_cast<std::size_t>(b)];
    place.Older = NoPlace;
    place.Newer = Oldest;
    if (Oldest != NoPlace) places[static_cast<std::size_t>(Oldest)].Older = b;
    else Newest = b;
    Oldest = b;
  }
};

}  // namespace store
