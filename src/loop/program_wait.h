#pragma once

#include <chrono>

namespace ostravander::loop {

// The program's one wait, lent to whatever else it waits on (the bus's
// connection, a helper getting ready): while it waits there, it goes on
// serving the terminal, its signals and the tick.
class ProgramWait {
 public:
  using Clock = std::chrono::steady_clock;  // CLOCK_MONOTONIC, as sd-bus's times are
  virtual ~ProgramWait() = default;
  // Waits until fd shows one of the poll events or the time given comes; it
  // may return sooner, and is then called again.
  virtual void WaitForFd(int fd, short events, Clock::time_point until) = 0;
};

// A wait with nothing else to serve: poll alone.
class PlainWait : public ProgramWait {
 public:
  void WaitForFd(int fd, short events, Clock::time_point until) override;
};

}  // namespace ostravander::loop
