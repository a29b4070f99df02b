/*
 * Takes the last I/O result, shows its text if it is nonzero, and returns the code.
 */
#include "ui/errors.h"

#include "platform/files.h"
#include "ui/screen.h"

namespace ui {

int CheckIO(char style) {
  int code = platform::TakeIoResult();
  if (code != 0) {
    if (style == 'Y') {
      ShowMessage(ErrorText(code), "I/O Errors", 10);
    } else {
      ShowMessage(ErrorText(code), "", 5);
    }
  }
  return code;
}

}  // namespace ui
