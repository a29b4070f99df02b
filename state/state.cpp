/*
 * Holds the globals that the main loop and the screens share, and puts them back to their start
 * values on request. The reset repeats the initialisers by hand, so a changed start value has to
 * be changed in both places.
 */
#include "state/state.h"

#include "state/settings_block.h"

namespace state {

char StateLetter = ' ';
std::uint8_t LastExitKey = ' ';
platform::ShortString<70> PendingMessage{};
platform::ShortString<30> CommandText{};
platform::ShortString<30> DirectoryDisplay{};
bool InRecordEditor = false;
bool InPlanEditor = false;
bool InViewer = false;
platform::ShortString<8> AllowanceSetName = platform::MakeShortString<8>("ADULT");
bool DisplayNutrition = true;
void (*MarkCachedListsStale)() = nullptr;

void ResetSharedState() {
  StateLetter = ' ';
  LastExitKey = ' ';
  PendingMessage.clear();
  CommandText.clear();
  DirectoryDisplay.clear();
  InRecordEditor = InPlanEditor = InViewer = false;
  AllowanceSetName = "ADULT";
  DisplayNutrition = true;
}

void SetAllowanceName() {
  static const char* const names[] = {"INFANT", "CHILD", "ADULT", "PREGNANT"};
  // RdaSet 3 picks names[2], "ADULT"; a value outside 1 to 4 leaves the earlier name standing.
  if (Settings.RdaSet >= 1 && Settings.RdaSet <= 4) AllowanceSetName = names[Settings.RdaSet - 1];
}

}  // namespace state
