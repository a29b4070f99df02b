/*
 * Puts the script backend, the settings, the shared state and the toolkit back to a known start
 * for an in-process test, and reads or fills the screen.
 */
#include "tests/support/screen_session.h"

#include <cstring>

#include "platform/screen.h"
#include "platform/script.h"
#include "state/settings_block.h"
#include "state/state.h"
#include "ui/field.h"
#include "ui/screen.h"
#include "ui/viewer.h"

namespace testsupport {

void StartScreen(const std::string& script, bool mouse) {
  platform::UseScriptBackend(script, mouse);
  state::Settings = state::DefaultSettings();
  state::ResetSharedState();
  ui::PullDownMenuHook = nullptr;
  ui::ShowHelpHook = nullptr;
  ui::ResetFieldState();
  ui::ResetViewerState();
  ui::InitScreenToolkit(false);
  ui::SelectBoxCharacters(true);
  platform::SetTextAttr(0x07);
}

std::string ScreenText(int line, int column, int length) {
  // Columns count from 1 but substr from 0, so column 10 starts at index 9.
  return platform::ScreenLine(line).substr(static_cast<std::size_t>(column - 1), static_cast<std::size_t>(length));
}

void FillScreen(char c, std::uint8_t attribute) {
  std::uint8_t* cells = platform::VideoMemory();
  // A cell is two bytes, character then attribute, hence the step of 2.
  for (int i = 0; i < platform::VideoBytes; i += 2) {
    cells[i] = static_cast<std::uint8_t>(c);
    cells[i + 1] = attribute;
  }
}

}  // namespace testsupport
