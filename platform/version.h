// The version of Larderon, set once for the whole build: the project version
// in CMakeLists.txt, which the build hands every file as LARDERON_VERSION.
#pragma once

#include <string_view>

namespace platform {

inline constexpr std::string_view ProgramVersion = LARDERON_VERSION;

}  // namespace platform
