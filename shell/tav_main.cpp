// TAV, the food manager.
#include "platform/runtime.h"
#include "shell/main_loop.h"

// After a normal return, Halt(0) runs the exit steps, ExitHandler first.
int main(int argc, char** argv) {
  std::vector<std::string> parameters = platform::StartPlatform(argc, argv);
  shell::RunProgram(parameters);
  platform::Halt(0);
}
