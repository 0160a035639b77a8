#include "loop/bound_child.h"

#include <signal.h>

#include <atomic>

namespace ostravander::loop {

namespace {
std::atomic<pid_t> bound{0};
static_assert(std::atomic<pid_t>::is_always_lock_free, "signal handlers need a lock-free pid");
}  // namespace

void BindChild(pid_t pid) noexcept { bound = pid; }

void KillBoundChild() noexcept {
  const pid_t child = bound;
  if (child > 0) ::kill(child, SIGKILL);
}

}  // namespace ostravander::loop
