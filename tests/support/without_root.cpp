/*
 * The child's test result reaches the parent as an exit status: 0 passed, 1 failed, 2 could not
 * switch user.
 */
#include "tests/support/without_root.h"

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <gtest/gtest.h>

namespace testsupport {

void RunWithoutRoot(const std::function<void()>& body) {
  if (::geteuid() != 0) {
    body();
    return;
  }
  // Output still buffered at the fork would be printed by both processes.
  std::fflush(nullptr);
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0) << "cannot fork";
  if (pid == 0) {
    constexpr uid_t nobody = 65534;
    // Groups are changed first, because after setuid the process has lost the right to change
    // them.
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
      std::fprintf(stderr, "cannot give up root\n");
      ::_exit(2);
    }
    body();
    std::fflush(nullptr);
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
  }
  ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged part of the test died";
  EXPECT_NE(WEXITSTATUS(status), 2) << "could not give up root";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged part of the test failed (see above)";
}

}  // namespace testsupport
