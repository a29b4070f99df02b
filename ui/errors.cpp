/*
 * Takes the pending I/O result and, when it is not 0, shows its text in the requested style.
 */
#include "ui/errors.h"

#include "platform/files.h"
#include "ui/screen.h"

namespace ui {

int CheckIO(IoReport report) {
  int code = platform::TakeIoResult();
  if (code != 0) {
    if (report == IoReport::WaitForKey) {
      ShowMessage(ErrorText(code), "I/O Errors", 10);
    } else {
      ShowMessage(ErrorText(code), "", 5);
    }
  }
  return code;
}

}  // namespace ui
