// The program's shared run-time state: the globals of the main loop that
// every screen reads or changes, the run-time values kept from the settings,
// and the hooks through which a lower layer asks for something the layers
// above it provide.
#pragma once

#include <cstdint>

#include "platform/short_string.h"

namespace state {

// What the main loop does next: ' ' opening screen, 'X' leave, 'D' change
// directory, food letters for the file set, reminder letters, ...
extern char StateLetter;

// The key or command code that ended the last field, prompt or menu.
// UnwindCode means that the state letter was changed (a hot key, a menu
// command) and every routine that sees it returns, level by level, to the
// main loop.  The other codes are ui::key's.
extern std::uint8_t LastExitKey;
constexpr std::uint8_t UnwindCode = 30;
inline bool Unwinding() { return LastExitKey == UnwindCode; }

// Text shown on line 25 at the next screen draw, then cleared.
extern platform::ShortString<70> PendingMessage;

// The command parameter as typed (a single space when there was none).
extern platform::ShortString<30> CommandText;

// The current directory as the status line shows it; also receives the
// directory accepted by Change Directory before the main loop changes to it.
extern platform::ShortString<30> DirectoryDisplay;

// Which kind of screen is active (set by the editors and the viewer; read by
// the screen frame and the pull-down menu).
extern bool InRecordEditor;
extern bool InPlanEditor;
extern bool InViewer;

// "INFANT", "CHILD", "ADULT" or "PREGNANT" for RdaSet 1 to 4; shown with the
// nutrition output.
extern platform::ShortString<8> AllowanceSetName;
// Display nutrition without asking (follows NutritionYes when Display
// Nutrition is set to YES or NO).
extern bool DisplayNutrition;
// Sets AllowanceSetName from the settings' RdaSet.
void SetAllowanceName();

// Gives every value above (not the settings block, not the hooks) the value
// it has when the program starts.
void ResetSharedState();

// Called by the change of directory when the ingredient path is empty: the
// record picker's cached ingredient and recipe lists belonged to the old
// directory.  The record picker's, wired by the shell; null = nothing cached.
extern void (*MarkCachedListsStale)();

}  // namespace state
