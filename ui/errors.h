// Error texts for DOS, run-time and hardware codes, and the two styles of
// reporting the result of the last I/O operation.
#pragma once

#include <string>

namespace ui {

std::string ErrorText(int code);
// Takes the result of the last I/O operation and reports a failure on the
// message line, then waits for a key (WaitForKey, with the I/O help) or goes
// on at once (NoWait); returns the result (0 = no error).
enum class IoReport { WaitForKey, NoWait };
int CheckIO(IoReport report);

}  // namespace ui
