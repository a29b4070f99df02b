/*
 * A halt handler that throws unwinds out of the step, so the code that would end the process comes
 * back as a result.
 */
#include "tests/support/program_end.h"

#include "platform/runtime.h"

namespace testsupport {

namespace {

struct Ended {
  int Code;
};

}  // namespace

int RunUntilTheProgramEnds(const std::function<void()>& step) {
  platform::SetHaltHandler([](int code) { throw Ended{code}; });
  int code = -1;
  try {
    step();
  } catch (const Ended& e) {
    code = e.Code;
  }
  platform::SetHaltHandler(nullptr);
  return code;
}

}  // namespace testsupport
