// Running another program (the user's editor, the installer's archives):
// directly with its argument list, never through a shell.  The terminal is
// handed to the child (cooked mode, main screen) and taken back after.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Returns the DOS result: 0 when the program ran (its exit status is stored
// in exitStatus), 2 when it cannot be found, 5 when it may not be run, 8 when
// it cannot be started.
int ExecProgram(std::string_view program, const std::vector<std::string>& args,
                int& exitStatus);

}  // namespace platform
