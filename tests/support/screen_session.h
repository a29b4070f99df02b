// In-process screen tests: the script backend with a fresh screen, the
// toolkit started on it and the globals of the spine and the toolkit back to
// their starting values.
//
//   testsupport::StartScreen("\"abc\" Enter");
//   ui::EditField(text, 10, 5, 8, ui::PrintableChars(), "");
//   EXPECT_EQ(platform::ScreenLine(5).substr(9, 8), "abc     ");
//
// Keys the program waits for past the end of the script end the process (as
// Ctrl-Break), so give every wait its key.
#pragma once

#include <cstdint>
#include <string>

namespace testsupport {

// mouse = whether the mouse counts as present.
void StartScreen(const std::string& script, bool mouse = false);

// Text of the screen at (line, column), length characters.
std::string ScreenText(int line, int column, int length);

// Fills the whole screen with one character and attribute.
void FillScreen(char c, std::uint8_t attribute);

}  // namespace testsupport
