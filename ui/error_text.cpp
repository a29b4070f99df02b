/*
 * Turns an error number into the English sentence that the user sees, by a plain lookup that keeps
 * no state. CheckIO asks for a text when the last I/O operation failed and passes it to the
 * message display. Each call builds a new string, so the caller owns what it gets.
 */
#include <string>

#include "ui/errors.h"

namespace ui {

std::string ErrorText(int code) {
  switch (code) {
    // No error gives an empty text; CheckIO tests for 0 itself and does not ask in that case.
    case 0: return "";
    case 1: return "Invalid DOS function code";
    case 2: return "File not found";
    case 3: return "Path not found";
    case 4: return "Low \"files=\" number in CONFIG.SYS. Increase + reboot(min=16)";
    case 5: return "Directory Full or Read Only File";
    case 6: return "Invalid file handle";
    case 8: return "Not enough memory";
    case 12: return "Invalid file access code";
    case 15: return "Invalid drive number";
    case 16: return "Cannot remove current directory";
    case 17: return "Cannot rename across drives";
    case 32: return "Sharing violation";
    case 100: return "read past EOF. Key not in synch with data file? Rebuild Key";
    case 101: return "Disk write error - disk is full";
    case 102: return "File not assigned";
    case 103: return "File not open";
    case 104: return "File not open for input";
    case 105: return "File not open for output";
    case 106: return "Invalid numeric input";
    case 150: return "Disk write protected";
    case 152: return "Drive not ready";
    case 158: return "Sector not found.";
    case 159: return "Printer not Ready";
    case 160: return "Write Error, Printer Off?";
    case 200: return "Division by zero";
    case 201: return "Range check error";
    case 202: return "Stack overflow";
    case 203: return "Heap overflow - insufficient memory";
    case 204: return "Invalid pointer operation";
    case 205: return "Floating point overflow";
    case 255: return "User interupt ^C";
    // A code without a case still yields a text: 7 gives "DOS Error #7", so a failure is not
    // reported blank.
    default: return "DOS Error #" + std::to_string(code);
  }
}

}  // namespace ui
