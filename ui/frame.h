// The frame every screen shares: the menu bar on line 1, the opening screen
// and the status line on line 25.
#pragma once

namespace ui {

// What the frame is drawn for.
enum class FrameMode {
  Plain,              // the menu bar and the status line (the viewer)
  Opening,            // the opening screen's box
  Help,               // the help screen's bar over the screen as it is
  WithCursor,         // a plain frame with the cursor shown
  Picker,             // the record picker: two titles, its keys on line 25
  RecordEditor,       // a record editor's screen (mouse pointer hidden)
  Processing,         // "Processing." with Esc to abort
  ProcessingNoAbort,  // "Processing." that cannot be interrupted
};
void DrawScreenFrame(FrameMode mode);
// Line 25 as the frame of that mode draws it: a pending or standing message,
// else the picker's key hints or the current directory.
void DrawStatusLine(FrameMode mode);

}  // namespace ui
