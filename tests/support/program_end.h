// Running a step that may end the program (an I/O error in the store, an
// answer that ends it) inside the test process: Halt runs the exit steps
// chained so far and then comes back here instead of ending the process.
#pragma once

#include <functional>

namespace testsupport {

// Runs the step; the exit code it ended the program with, or -1 when it
// returned normally.
int RunUntilTheProgramEnds(const std::function<void()>& step);

}  // namespace testsupport
