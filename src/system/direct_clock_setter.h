#pragma once

#include <ctime>

#include "platform/clock_setting.h"

namespace ostravander::system {

class DirectClockSetter {
 public:
  virtual ~DirectClockSetter() = default;
  // Sets the clock itself, as root can.
  virtual platform::ClockSetResult SetDirectly(std::time_t target) = 0;
};

}  // namespace ostravander::system
