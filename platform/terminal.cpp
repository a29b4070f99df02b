// The terminal backend.
#include "platform/backend.h"

namespace platform::detail {

bool TerminalStart() { return false; }
void TerminalStop() {}
void TerminalFlush() {}
void TerminalInvalidate() {}
void TerminalPoll(bool) {}
void TerminalBell() {}
void TerminalSuspend() {}
void TerminalResume() {}
void TerminalPrintAfterExit(const std::string&) {}

}  // namespace platform::detail
