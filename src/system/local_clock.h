#pragma once

#include "platform/clock.h"

namespace ostravander::system {

// The system's real-time clock in local time.
class LocalClock final : public platform::Clock {
 public:
  platform::TimeOfDay LocalTime() override;
};

}  // namespace ostravander::system
