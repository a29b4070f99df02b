// The frame every screen shares: the menu bar on line 1, the opening screen
// and the status line on line 25.
#pragma once

namespace ui {

// mode: 'O' opening screen, 'H' help screen, 'G' general (cursor shown),
// 'A' record picker, 'F' record editor, 'P' / 'p' processing (with or
// without Esc); any other letter draws the plain frame.
void DrawScreenFrame(char mode);

}  // namespace ui
