/*
 * Checks the marker that shows a directory is in use: a TAV.RUN file together with a lock held by
 * the marking process. The file alone does not mean a running program, so the tests need real
 * processes, some that ask from outside through the probe program and some that die while holding
 * a marker. Relative names, and the empty name for the current directory, are resolved in the
 * scratch directory of the fixture, which drops all markers after each test.
 */
#include "platform/run_marker.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/scratch.h"

namespace {

namespace fs = std::filesystem;
using platform::MarkerFound;
using platform::MarkResult;

// What another program finds: its MarkDirectory (or ProbeMarker) result.
int InAnotherProcess(const std::string& directory, bool probe) {
  // The probe returns the enum value as its exit code, which the parent reads back. An empty
  // directory name is still passed as an argument, so the probe's argument count stays right. The
  // exit code is 127 if the probe could not be started.
  const pid_t child = ::fork();
  if (child == 0) {
    ::execl(LARDERON_PROBE, "platform_probe", probe ? "marker" : "mark", directory.c_str(),
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class RunMarker : public ::testing::Test {
 protected:
  // Runs before dir_ is destroyed, so the markers are given up while their directories still
  // exist.
  void TearDown() override { platform::UnmarkAllDirectories(); }
  testsupport::ScratchDir dir_;
};

TEST_F(RunMarker, HeldUntilRemovedAndRefusedToAnotherProcess) {
  fs::create_directory(dir_.path() / "Food");
  EXPECT_EQ(platform::MarkDirectory("food"), MarkResult::Marked) << "names are case-blind";
  EXPECT_TRUE(fs::exists(dir_.path() / "Food" / "TAV.RUN"));
  EXPECT_NE(testsupport::ReadFileBytes(dir_.file("Food/TAV.RUN")).find("TAV is running"), std::string::npos);
  // Another name of the same directory is the same marker.
  EXPECT_EQ(platform::MarkDirectory((dir_.path() / "Food" / ".").string()), MarkResult::Marked);
  // Three spellings would still be one directory: the count goes by directory, not by calls.
  EXPECT_EQ(platform::MarkedDirectoryCount(), 1);
  EXPECT_EQ(platform::ProbeMarker("Food"), MarkerFound::Live);

  EXPECT_EQ(InAnotherProcess("Food", false), static_cast<int>(MarkResult::InUse));
  EXPECT_EQ(InAnotherProcess("Food", true), static_cast<int>(MarkerFound::Live));
  EXPECT_TRUE(fs::exists(dir_.path() / "Food" / "TAV.RUN")) << "a refused copy leaves it";

  // The markers are found again from another current directory.
  ASSERT_EQ(platform::MarkDirectory(""), MarkResult::Marked);
  fs::current_path(dir_.path() / "Food");
  // The empty name now means Food, so Food is kept and the marker of the scratch directory, set
  // under the same empty name, is removed. The names are compared by the directory they mean at
  // the time of the call.
  platform::UnmarkDirectoriesBut({"", "elsewhere"});
  fs::current_path(dir_.path());
  EXPECT_EQ(platform::MarkedDirectoryCount(), 1);
  EXPECT_FALSE(fs::exists(dir_.path() / "TAV.RUN"));
  EXPECT_TRUE(fs::exists(dir_.path() / "Food" / "TAV.RUN")) << "still in use";
  // Back in the scratch directory the empty name no longer covers Food, so its marker goes too.
  platform::UnmarkDirectoriesBut({""});
  EXPECT_EQ(platform::MarkedDirectoryCount(), 0);
  EXPECT_FALSE(fs::exists(dir_.path() / "Food" / "TAV.RUN"));
  EXPECT_EQ(platform::ProbeMarker("Food"), MarkerFound::None);
  EXPECT_EQ(InAnotherProcess("Food", false), static_cast<int>(MarkResult::Marked));
}

TEST_F(RunMarker, AMarkerNobodyHoldsTellsOfAnUncleanEnd) {
  // A process that marks the directory and is killed leaves the file; the
  // lock went with it.
  const pid_t child = ::fork();
  if (child == 0) {
    // SIGKILL lets no exit code run, so nothing can remove the file, and the child never goes on
    // into the rest of the test.
    platform::MarkDirectory("");
    ::kill(::getpid(), SIGKILL);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(fs::exists(dir_.path() / "TAV.RUN"));
  EXPECT_EQ(platform::ProbeMarker(""), MarkerFound::Left);
  EXPECT_EQ(platform::ProbeMarker(""), MarkerFound::Left) << "a probe leaves it as it was";
  EXPECT_EQ(platform::MarkDirectory(""), MarkResult::MarkedAfterUncleanEnd);
  // Taking over a leftover file must also take the lock, or a second program would get in.
  EXPECT_EQ(InAnotherProcess("", false), static_cast<int>(MarkResult::InUse));
}

TEST_F(RunMarker, AChildProgramDoesNotKeepTheLock) {
  // A program that marks the directory, starts a child program and dies
  // without removing its marker: the child, still running, holds no lock.
  const std::string ready = dir_.file("child.pid");
  const pid_t program = ::fork();
  if (program == 0) {
    platform::MarkDirectory("");
    // The shell writes its process id to a temporary name and renames it, so child.pid appears
    // only with its content complete. The exec keeps the same id for sleep, which the kill at the
    // end relies on.
    if (::fork() == 0) {
      ::execl("/bin/sh", "sh", "-c", "echo $$ > child.pid.tmp; mv child.pid.tmp child.pid; exec sleep 30",
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::_exit(0);
  }
  ::waitpid(program, nullptr, 0);
  // Waits at most 500 times 10 ms, about 5 seconds, for the child to be running.
  for (int i = 0; i < 500 && !fs::exists(ready); ++i) ::usleep(10000);
  ASSERT_TRUE(fs::exists(ready));
  EXPECT_EQ(InAnotherProcess("", false), static_cast<int>(MarkResult::MarkedAfterUncleanEnd));
  ::kill(std::stoi(testsupport::ReadFileBytes(ready)), SIGKILL);
}

TEST_F(RunMarker, ADirectoryThatCannotHoldOneIsNotMarked) {
  EXPECT_EQ(platform::MarkDirectory("nowhere"), MarkResult::NotMarked);
  EXPECT_EQ(platform::ProbeMarker("nowhere"), MarkerFound::None);
  // Root may write regardless of the permission bits, so this case only holds for other users.
  if (::geteuid() != 0) {
    fs::create_directory(dir_.path() / "locked");
    fs::permissions(dir_.path() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(platform::MarkDirectory("locked"), MarkResult::NotMarked);
  }
  EXPECT_EQ(platform::MarkedDirectoryCount(), 0);
}

}  // namespace
