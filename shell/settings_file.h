// Loading the settings block from the program file and writing it back.
#pragma once

#include <string>

#include "state/settings_block.h"

namespace shell {

// Reads the block from the program file; keeps the defaults when the file
// holds no marker.  Returns true when a block was read.
bool LoadSettings();
// The same from a given program file.
bool LoadSettingsFrom(const std::string& programFile);

// Writes the block back into the program file (the search for the marker,
// the "Cannot locate" path prompt, copy-and-rename).
void SaveSettings();

}  // namespace shell
