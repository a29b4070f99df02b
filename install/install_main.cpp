// install, the installation program.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "install/installer.h"
#include "platform/runtime.h"

namespace {

// What a finished installation wrote ("Enter "TAV" to start program.") was
// on the alternate screen, which goes away with the program: it is written
// again on the normal screen.  Registered before the platform starts, this
// runs after the platform has given the terminal back.
void WriteClosingLines() {
  std::string lines = install::ClosingLines();
  if (!lines.empty()) std::fputs(lines.c_str(), stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::atexit(WriteClosingLines);
  platform::StartPlatform(argc, argv);
  install::RunInstaller();
  platform::Halt(0);
}
