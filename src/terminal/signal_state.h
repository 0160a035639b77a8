#pragma once

#include <signal.h>
#include <termios.h>

#include <array>
#include <atomic>
#include <cstddef>

// What the signal handlers share with the program: the one piece of global
// state, since signal handlers can reach nothing else, and the restore
// routine that works from it alone.
namespace ostravander::terminal::signals {

struct SignalState {
  std::atomic<bool> armed{false};
  int tty_fd = -1;
  int wake_fd = -1;
  termios saved{};
  std::atomic<bool> screen_shown{false};
  std::atomic<bool> lent{false};
  std::array<char, 128> restore_bytes{};
  std::size_t restore_bytes_size = 0;
  std::atomic<bool> interrupted{false};
  std::atomic<bool> resized{false};
  std::atomic<bool> continued{false};
  // By signal number.
  std::array<struct sigaction, NSIG> previous{};
  std::array<bool, NSIG> installed{};
};
static_assert(std::atomic<bool>::is_always_lock_free, "signal handlers need lock-free flags");

extern SignalState state;

// What happens to the bytes still queued for the terminal when the restore
// is written.
enum class Queued { kKept, kDiscarded };

// The one restore routine of the signal handlers and of Disarm: the restore
// bytes if the screen is shown, then the saved settings. Where the terminal
// takes no bytes for the write's whole patience, what is still queued for it
// is thrown away and the restore bytes written again; a program asked to end
// from outside, or faulting, throws it away first (Queued::kDiscarded).
// Async-signal-safe.
void RestoreTerminal(Queued queued) noexcept;

}  // namespace ostravander::terminal::signals
