// The modules the spine starts and the dispatchers of the state letters.
// Each module plugs in here with one line (see modules.cpp).
#pragma once

namespace shell {

// Initialisation of the modules that come before the screen toolkit, in
// start-up order (record store, file set, reminders).
void InitModules();

// The top-level interface: the screen's box characters and whatever the
// interface sets from the settings (the allowance-set name).
void InitInterface();

// Loads the conversion table and the allowances (start-up step after the
// command letter).
void LoadConversionTable();

// The dispatcher for a state letter (upper-cased), or null when no module
// handles it.
using DispatchStep = void (*)();
DispatchStep FindDispatcher(char upperLetter);

}  // namespace shell
