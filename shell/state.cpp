/*
 * Defines the state the shell's steps share; the initial blank StateLetter selects the opening
 * screen.
 */
#include "shell/state.h"

namespace shell {

char StateLetter = ' ';
std::uint8_t LastExitKey = ' ';
platform::ShortString<70> PendingMessage{};
platform::ShortString<30> CommandText{};
platform::ShortString<30> DirectoryDisplay{};
bool InRecordEditor = false;
bool InPlanEditor = false;
bool InViewer = false;

}  // namespace shell
