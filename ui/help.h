// Context help out of the manual TAV.DOC, printing the manual, and the
// user's own editor standing in for the viewer.
#pragma once

#include <string>

namespace ui {

// Shows the manual at the topic of keyword ("" and "Z" mean no help).
void ShowHelp(const std::string& keyword);

// Prints TAV.DOC on the printer port of the settings, with its progress.
void PrintManual();

// Runs the user's editor on the file; true when it ran.  When it could not,
// the reason has been shown and the caller shows the text itself.
bool RunUserEditor(const std::string& fileName);

// The number of lines the manual is expected to have (the progress of
// printing counts against the real number when the manual can be read).
inline constexpr int ManualLines = 1415;

}  // namespace ui
