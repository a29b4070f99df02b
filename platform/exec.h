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
// A program named with a directory (either separator) is found as a DOS name
// (case-blind, NAME.EXE for `name`); a bare name is looked up on PATH (also
// as its lower-case stem when it ends in .EXE or .COM), and a bare NAME.EXE
// or NAME.COM also in the current directory, as DOS does.  The exit status
// of a program killed by a signal is 128 + the signal number.
int ExecProgram(std::string_view program, const std::vector<std::string>& args,
                int& exitStatus);

// The host path of the program ExecProgram would run, or "" when none.
std::string FindProgram(std::string_view program);

}  // namespace platform
