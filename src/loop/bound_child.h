#pragma once

#include <sys/types.h>

// A child process that must not outlive the program, such as a password
// agent on the user's terminal: known from its fork until it has been
// reaped, so that a signal that ends the program can end it first. It is
// process-wide by nature, as the signal handlers that read it are.
namespace ostravander::loop {

// The child's process (0: none), which forgets its pidfd. Async-signal-safe.
void BindChild(pid_t pid) noexcept;
// The bound child's pidfd, where the kernel gives one: it is signalled
// through it. Kept open by its owner until the child is bound no more.
void BindChildPidfd(int pidfd) noexcept;

// Kills the bound child, where there is one. Async-signal-safe.
void KillBoundChild() noexcept;

}  // namespace ostravander::loop
