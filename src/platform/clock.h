#pragma once

#include "platform/clock_setting.h"

namespace ostravander::platform {

struct TimeOfDay {
  int hour = 0;        // 0 to 23
  int minute = 0;      // 0 to 59
  int second = 0;      // 0 to 59
  int hundredths = 0;  // 0 to 99
  friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
};

// The host's clock: the time of day, read and set, and time passing.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimeOfDay LocalTime() = 0;
  // Sets the host clock to today's date at the given time of day, the way
  // the host's own tools do, and says how that went.
  virtual ClockSetResult SetLocalTime(const TimeOfDay& time) = 0;
  virtual void Sleep(int milliseconds) = 0;
};

}  // namespace ostravander::platform
