#pragma once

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

// The host's clock: the time of day. Time passes in the host's wait
// (Input::WaitUntil), which is also where the turn of its second is awaited.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimeOfDay LocalTime() = 0;
};

// A request to set the clock, pending in the host until it has the system's
// answer: the host's wait (Input::WaitUntil) serves it, whoever waits.
class ClockRequest {
 public:
  virtual ~ClockRequest() = default;
  virtual bool Done() const = 0;
  // How it went, once done.
  virtual ClockSetResult Result() const = 0;
};

// What a request does about network time, the host's automatic
// synchronisation of its clock.
enum class NetworkTime {
  kKept,       // left as it is: while it steers the clock, nothing is set (kAutomaticSync)
  kTurnedOff,  // turned off first, at the user's word, then the clock set
};

// The power to set the host's clock: a role of its own, handed only to the
// screen that sets the time.
class ClockSetter {
 public:
  virtual ~ClockSetter() = default;
  // Starts setting the host clock to today's date at the given time of day,
  // the way the host's own tools do. Dropped before it is done, the request
  // is given up, and whatever it had started ends.
  virtual std::unique_ptr<ClockRequest> StartSetting(const TimeOfDay& time,
                                                     NetworkTime network_time) = 0;
};

}  // namespace ostravander::platform
