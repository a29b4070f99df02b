// Minimal stand-ins for the toolkit and settings functions the store
// calls, until their real implementations are on main.  Removed as soon as
// they are; weak, so that the real ones win if they land first.
#include <cstring>
#include <string>

#include "shell/settings.h"
#include "ui/screen.h"

namespace shell {
__attribute__((weak)) SettingsBlock Settings = [] {
  SettingsBlock s;
  std::memset(&s, 0, sizeof s);
  s.CommentChar.assign(" ");
  return s;
}();
}  // namespace shell

namespace ui {
__attribute__((weak)) void ShowMessage(std::string, const std::string&, int) {}
}  // namespace ui

