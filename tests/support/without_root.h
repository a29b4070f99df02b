// File permissions do not bind root, and the tests may run as root (CI does).
// RunWithoutRoot runs a test body where they bind: as root, in a child
// process that has given up root for the unprivileged user "nobody"; as any
// other user, right here.  The child's test failures fail the calling test.
#pragma once

#include <functional>

namespace testsupport {

void RunWithoutRoot(const std::function<void()>& body);

}  // namespace testsupport
