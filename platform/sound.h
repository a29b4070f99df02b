// The PC speaker and the delays that go with its tones.  A tone is silent
// here, but its delay is kept; a tone held for 100 ms or more rings the
// terminal bell once.  The script backend never waits.
#pragma once

namespace platform {

void Sound(int hertz);
void NoSound();
void Delay(int milliseconds);
void Bell();  // one ring of the terminal bell
// How often the bell has rung since the start (for tests).
int BellsRung();

}  // namespace platform
