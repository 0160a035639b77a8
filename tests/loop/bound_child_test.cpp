#include "loop/bound_child.h"

#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace ostravander::loop {
namespace {

pid_t StartSleeper() {
  const pid_t child = fork();
  if (child == 0) {
    alarm(10);
    pause();
    _exit(0);
  }
  return child;
}

int PidfdOf(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

// Ends the child for good, and tells how it ended.
int EndOf(pid_t child) {
  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

// The bound child is killed through its pidfd where it has one, so that a
// child already gone is never mistaken for the process that took its pid:
// here a sleeper stands for that process.
TEST(BoundChildTest, IsKilledThroughItsPidfdAndAChildGoneIsNotMistakenForAnother) {
  const pid_t bound = StartSleeper();
  ASSERT_GT(bound, 0);
  const int pidfd = PidfdOf(bound);
  if (pidfd < 0) GTEST_SKIP() << "no pidfd on this kernel";
  BindChild(bound);
  BindChildPidfd(pidfd);
  KillBoundChild();
  int status = 0;
  ASSERT_EQ(waitpid(bound, &status, 0), bound);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

  const pid_t taker_of_the_pid = StartSleeper();
  BindChild(taker_of_the_pid);
  BindChildPidfd(pidfd);  // of the child gone and reaped
  KillBoundChild();
  const int taker_status = EndOf(taker_of_the_pid);
  EXPECT_TRUE(WIFSIGNALED(taker_status) && WTERMSIG(taker_status) == SIGTERM)
      << "the process that took the pid was killed";
  close(pidfd);

  const pid_t without_pidfd = StartSleeper();
  BindChild(without_pidfd);
  KillBoundChild();
  ASSERT_EQ(waitpid(without_pidfd, &status, 0), without_pidfd);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  BindChild(0);
}

}  // namespace
}  // namespace ostravander::loop
