// install, the installation program.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "install/installer.h"
#include "platform/command_line.h"
#include "platform/runtime.h"

namespace {

constexpr platform::ProgramAbout About = {
    "install", "",
    "Installs Larderon from the distribution disk it is on.  Its menu sets the\n"
    "destination directory, where the archives are and the measurements of the\n"
    "ingredient data, then performs a NEW installation (data, keys, programs\n"
    "and documents), an UPDATE (programs and documents only; the databases, the\n"
    "settings and the templates you changed are kept), or puts in the data\n"
    "files only.  It needs a terminal of at least 80 x 25.\n"
    "\n"
    "The manual page install.1 on the distribution disk says more\n"
    "(man -l man/man1/install.1).\n"};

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
  platform::CommandLine line = platform::ReadCommandLine(argc, argv, About);
  if (line.EndWith) return *line.EndWith;
  std::atexit(WriteClosingLines);
  platform::StartPlatform(line.Count(), line.Arguments.data());
  install::RunInstaller();
  platform::Halt(0);
}
