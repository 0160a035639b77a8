#pragma once

#include <poll.h>
#include <signal.h>

#include <chrono>

namespace ostravander::loop {

// What the loop reads the time from and waits with. The program's is the
// machine's own (steady_clock and ppoll); a test's may keep time of its own,
// which passes only as the loop waits, so that hours of the program's waits
// take none of the test's.
class TimeSource {
 public:
  using Clock = std::chrono::steady_clock;  // CLOCK_MONOTONIC, as sd-bus's times are

  virtual ~TimeSource() = default;
  virtual Clock::time_point Now() const = 0;
  // As ppoll: the descriptors ready, 0 once the timeout (none: no end) has
  // passed, or -1 with errno.
  virtual int Poll(pollfd* fds, nfds_t count, const timespec* timeout,
                   const sigset_t* mask) = 0;
};

// The machine's clock and its wait. Its Now() is Clock::now(), so that what
// reads the clock itself agrees with the loop.
TimeSource& RealTime();

}  // namespace ostravander::loop
