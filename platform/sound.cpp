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

namespace {
timespec ToneEnds{};  // when the last PlayTone stops sounding
bool ToneSounding(const timespec& now) {
  return now.tv_sec < ToneEnds.tv_sec || (now.tv_sec == ToneEnds.tv_sec && now.tv_nsec < ToneEnds.tv_nsec);
}
}  // namespace

void PlayTone(int milliseconds) {
  if (milliseconds <= 0) return;
  const bool timed = detail::ActiveBackend == detail::Backend::Terminal;
  timespec now{};
  if (timed) clock_gettime(CLOCK_MONOTONIC, &now);
  if (!timed || !ToneSounding(now)) {
    if (milliseconds >= BellAfterMs) Bell();
  }
  if (!timed) return;
  const long ns = now.tv_nsec + (milliseconds % 1000) * 1000000L;
  ToneEnds.tv_sec = now.tv_sec + milliseconds / 1000 + ns / 1000000000L;
  ToneEnds.tv_nsec = ns % 1000000000L;
}

void Bell() {
  if (detail::ActiveBackend == detail::Backend::Terminal) detail::TerminalBell();
  ++BellCount;
}

int BellsRung() { return BellCount; }

}  // namespace platform
