// The speaker is not there: tones are silent, their delays are kept, and a
// tone that sounds for 100 ms or more rings the terminal bell once.
#include "platform/sound.h"

#include <time.h>

#include "platform/backend.h"
#include "platform/screen.h"

namespace platform {

namespace {
bool Sounding = false;
int SoundingFor = 0;  // milliseconds of delay since the tone started
bool Rung = false;
constexpr int BellAfterMs = 100;
int BellCount = 0;
}  // namespace

void Sound(int /*hertz*/) {
  if (!Sounding) {
    Sounding = true;
    SoundingFor = 0;
    Rung = false;
  }
}

void NoSound() { Sounding = false; }

void Delay(int milliseconds) {
  if (milliseconds <= 0) return;
  if (Sounding && !Rung) {
    SoundingFor += milliseconds;
    if (SoundingFor >= BellAfterMs) {
      Rung = true;
      Bell();
    }
  }
  if (detail::ActiveBackend != detail::Backend::Terminal) return;
  FlushScreen();
  timespec t{milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  while (nanosleep(&t, &t) != 0) detail::CheckInterrupt();
}

void Bell() {
  if (detail::ActiveBackend == detail::Backend::Terminal) detail::TerminalBell();
  ++BellCount;
}

int BellsRung() { return BellCount; }

}  // namespace platform
