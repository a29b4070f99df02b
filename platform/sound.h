// The PC speaker and the delays that go with its tones.  A tone is silent
// here, but its delay is kept; a tone held for 100 ms or more rings the
// terminal bell once.  The script backend never waits.
#pragma once

namespace platform {

void Sound(int hertz);
void NoSound();
void Delay(int milliseconds);
// A tone that sounds for `milliseconds` while the program goes on: nothing
// waits for it.  One of 100 ms or more rings the terminal bell at once,
// unless a tone played this way is still sounding (it then sounds on for
// the new time).  In the script backend, where no time passes, none is
// still sounding.
void PlayTone(int milliseconds);
void Bell();  // one ring of the terminal bell
// How often the bell has rung since the start (for tests).
int BellsRung();

}  // namespace platform
