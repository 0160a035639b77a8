#pragma once

#include <functional>

#include "platform/clock_setting.h"

namespace ostravander::platform {

struct TimeOfDay {
  int hour = 0;        // 0 to 23
  int minute = 0;      // 0 to 59
  int second = 0;      // 0 to 59
  int hundredths = 0;  // 0 to 99
  friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
};

// The host's clock: the time of day, and time passing.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimeOfDay LocalTime() = 0;
  virtual void Sleep(int milliseconds) = 0;
};

// The power to set the host's clock: a role of its own, handed only to the
// screen that sets the time.
class ClockSetter {
 public:
  // Called while the host waits on the system, such as for a time service's
  // answer: as each second turns, so that the caller keeps its screen alive.
  using WhileWaiting = std::function<void()>;

  virtual ~ClockSetter() = default;
  // Sets the host clock to today's date at the given time of day, the way
  // the host's own tools do, and says how that went.
  virtual ClockSetResult SetLocalTime(const TimeOfDay& time, const WhileWaiting& while_waiting) = 0;
};

}  // namespace ostravander::platform
