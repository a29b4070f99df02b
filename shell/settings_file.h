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

// The block a program file holds (for carrying a user's settings into a new
// program); false when the file cannot be read or holds no marker.
bool ReadSettingsBlock(const std::string& programFile, state::SettingsBlock& block);
// Writes the program file `program` with `block` in place of its own into a
// copy beside `target` and puts the copy in the place of `target` (which may
// be `program` itself).  Returns the DOS result (0 = done; 100 when
// `program` holds no marker); on a failure `target` is left as it was and
// the copy is removed.
int WriteProgramWithSettings(const std::string& program, const state::SettingsBlock& block,
                             const std::string& target);

// Writes the block back into the program file (the search for the marker,
// the "Cannot locate" path prompt, copy-and-rename).
void SaveSettings();

}  // namespace shell
