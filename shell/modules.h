// The modules the spine starts, the hooks it wires and the dispatchers of
// the state letters.  Each module plugs in here (see modules.cpp).
#pragma once

#include <string>
#include <vector>

namespace shell {

// Every hook of the layers below, set in one place: the program wires them
// before anything else runs, and no module sets a hook of its own.  The
// groups are there for tests that run one part of the program in-process;
// WireHooks runs them all.
void WireHooks();
void WireStore();          // the store's questions to the file set
void WireFileSet();        // the jobs of the file set, the picker's cache
void WireMenuBar();        // the pull-down menu into the key reader
void WireMenuCommands();   // what the menu's commands call above the menus
void WireOutput();         // help, text file output, the manual
void WireRecordEditors();  // each file's editor in the record loop, Quick Look
void WireImport();         // what the recipe import uses of the recipe editor
void WireListings();       // the listings' printouts, the editors' printouts from reports/
void WireTemplates();      // the template form of the listings
void WireQueries();        // the query form's screen (the ingredient editor's)

// The names of the hooks that are empty (none after WireHooks), in the
// order of the one list of hooks in modules.cpp.
std::vector<std::string> EmptyHooks();

// The start-up check of the debug and test builds: with a hook empty it
// names each on standard error and ends the program with code 1.  A release
// build leaves it out.
void CheckHooks();

// The modules' start-up steps, in start-up order: each resets its state
// (record store, file set, editors, plans, maintenance, listings, queries,
// reminders); the exit steps of the file set and the reminders are chained.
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
