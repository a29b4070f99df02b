// TAV, the food manager.
#include "platform/runtime.h"
#include "shell/main_loop.h"
#include "shell/modules.h"

int main(int argc, char** argv) {
  // Every hook is set before anything runs (and, in a debug or test build,
  // checked while the terminal is still the user's, so that what the check
  // says stays on it).
  shell::WireHooks();
  shell::CheckHooks();
  std::vector<std::string> parameters = platform::StartPlatform(argc, argv);
  shell::RunProgram(parameters);
  platform::Halt(0);
}
