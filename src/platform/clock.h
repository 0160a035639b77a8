#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "platform/clock_setting.h"

namespace ostravander::platform {

struct TimeOfDay {
  int hour = 0;        // 0 to 23
  int minute = 0;      // 0 to 59
  int second = 0;      // 0 to 59
  int hundredths = 0;  // 0 to 99
  friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
};

// The host's clock: the time of day, time passing, and the turn of its
// second.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimeOfDay LocalTime() = 0;
  // Lets the time given pass; the host goes on serving its screen meanwhile.
  virtual void Sleep(int milliseconds) = 0;
  // Runs tick as each second of the clock turns, whatever the program waits
  // on then, until another tick, or an empty one, is set.
  virtual void SetSecondTick(std::function<void()> tick) = 0;
};

// A request to set the clock, pending until the host has the system's
// answer. The host goes on meanwhile: its screen is redrawn after a resize or
// a stop, and what is typed waits.
class ClockRequest {
 public:
  virtual ~ClockRequest() = default;
  virtual bool Done() const = 0;
  // Waits for the answer, but no longer than at_most.
  virtual void Wait(std::chrono::milliseconds at_most) = 0;
  // How it went, once done.
  virtual ClockSetResult Result() const = 0;
};

// The power to set the host's clock: a role of its own, handed only to the
// screen that sets the time.
class ClockSetter {
 public:
  virtual ~ClockSetter() = default;
  // Starts setting the host clock to today's date at the given time of day,
  // the way the host's own tools do. Dropped before it is done, the request
  // is given up, and whatever it had started ends.
  virtual std::unique_ptr<ClockRequest> StartSetting(const TimeOfDay& time) = 0;
};

}  // namespace ostravander::platform
