#include "loop/bound_child.h"

#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

namespace ostravander::loop {

namespace {
std::atomic<pid_t> bound{0};
std::atomic<int> bound_pidfd{-1};
static_assert(std::atomic<pid_t>::is_always_lock_free, "signal handlers need a lock-free pid");
static_assert(std::atomic<int>::is_always_lock_free, "signal handlers need a lock-free pidfd");
}  // namespace

void BindChild(pid_t pid) noexcept {
  bound_pidfd = -1;
  bound = pid;
}

void BindChildPidfd(int pidfd) noexcept { bound_pidfd = pidfd; }

// The pidfd names the child alone, even once it has gone and been reaped by
// the kernel (a program started with SIGCHLD ignored), when its pid may be
// another process's.
void KillBoundChild() noexcept {
  const pid_t child = bound;
  if (child <= 0) return;
  const int pidfd = bound_pidfd;
  if (pidfd >= 0 && ::syscall(SYS_pidfd_send_signal, pidfd, SIGKILL, nullptr, 0) == 0) return;
  if (pidfd < 0) ::kill(child, SIGKILL);
}

}  // namespace ostravander::loop
