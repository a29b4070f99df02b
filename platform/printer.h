// The printer devices PRN and LPT1 to LPT3.
//
// Each device is pointed at a file or at a command through an environment
// setting: TAV_PRN, TAV_LPT1, TAV_LPT2, TAV_LPT3, each either
//   file:/some/path      output appended to that file
//   cmd:lp -d office     the command gets the output on its standard input;
//                        the words are its argument list (no shell), the
//                        program is looked up on PATH
// PRN is LPT1: without TAV_PRN it follows TAV_LPT1.  A device with nothing
// set prints through `lp` when it is on PATH; otherwise opening it fails with
// 159 "Printer not Ready".  A command that cannot be run, or that ends with a
// non-zero status, gives 160 "Write Error, Printer Off?".
//
// The devices are opened with OpenText (files.h) under their DOS names, in
// any letter case, with or without a trailing ':'.  They are written for
// people (files.h): in a UTF-8 locale the output is UTF-8 with LF line ends,
// otherwise the program's CP437 with CR LF; form feeds and the other control
// bytes pass unchanged.
#pragma once

#include <string>
#include <string_view>

#include "platform/files.h"

namespace platform {

// 1-3 for LPT1-LPT3 (PRN gives 1 unless TAV_PRN is set, then 4); 0 for a
// name that is no printer device.
int PrinterDevice(std::string_view dosName);

// What a device is pointed at, as its setting reads ("" when unset).
std::string PrinterSetting(int device);

// Used by OpenText, WriteText and CloseText for printer devices (WriteText
// hands over the text in the form the file is written in).
bool OpenPrinter(TextFile& file, int device);
bool WritePrinter(TextFile& file, std::string_view text);
bool ClosePrinter(TextFile& file);

}  // namespace platform
