// Error texts for DOS, run-time and hardware codes, and the two styles of
// reporting the result of the last I/O operation.
#pragma once

#include <string>

namespace ui {

std::string ErrorText(int code);
// style 'Y': report and wait for a key; any other: report without waiting.
int CheckIO(char style);

}  // namespace ui
