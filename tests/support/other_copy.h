// Another program at work in a directory, as far as the run markers can
// tell: a child process that holds the directory's marker (TAV.RUN) until
// the object goes, and then is killed, which leaves the marker behind as a
// killed program does.
#pragma once

#include <sys/types.h>

#include <string>

namespace testsupport {

class OtherCopy {
 public:
  explicit OtherCopy(const std::string& directory);  // returns once it holds the marker
  ~OtherCopy();
  OtherCopy(const OtherCopy&) = delete;
  OtherCopy& operator=(const OtherCopy&) = delete;
  bool Holds() const { return holds_; }

 private:
  pid_t child_ = -1;
  bool holds_ = false;
};

}  // namespace testsupport
