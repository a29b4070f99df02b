/*
 * Forks a child that tries to take the directory's run marker and then sleeps until the destructor
 * kills it; one byte through a pipe tells the constructor how that went.
 */
#include "tests/support/other_copy.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/run_marker.h"

namespace testsupport {

OtherCopy::OtherCopy(const std::string& directory) {
  int ready[2];
  if (::pipe(ready) != 0) return;
  child_ = ::fork();
  if (child_ == 0) {
    ::close(ready[0]);
    const char held = platform::MarkDirectory(directory) == platform::MarkResult::InUse ? 'n' : 'y';
    if (::write(ready[1], &held, 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  // The parent's write end is closed by now, so a child that dies early makes read return 0 and
  // holds_ stays false.
  char held = 'n';
  if (child_ > 0 && ::read(ready[0], &held, 1) == 1) holds_ = held == 'y';
  ::close(ready[0]);
}

OtherCopy::~OtherCopy() {
  if (child_ <= 0) return;
  ::kill(child_, SIGKILL);
  ::waitpid(child_, nullptr, 0);
}

}  // namespace testsupport
