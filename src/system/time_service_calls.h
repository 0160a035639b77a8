#pragma once

#include <chrono>

#include "loop/pending.h"
#include "system/time_service_answer.h"

namespace ostravander::system {

// The system's time service as the decision uses it: each call's answer is
// pending until the service gives it.
class TimeServiceCalls {
 public:
  virtual ~TimeServiceCalls() = default;
  // The NTP property: whether automatic time synchronisation is on, which
  // comes with the answer.
  virtual loop::Pending<AutomaticSyncAnswer> ReadAutomaticSync() = 0;
  // SetTime, relative: moves the clock by the given difference. An
  // interactive request lets the service ask for a password.
  virtual loop::Pending<ServiceAnswer> MoveClockBy(std::chrono::microseconds difference,
                                                   bool interactive) = 0;
  // SetNTP(false): turns automatic time synchronisation off, its units
  // stopped and disabled, so that it stays off. Interactive as MoveClockBy.
  virtual loop::Pending<ServiceAnswer> TurnNetworkTimeOff(bool interactive) = 0;
  // A moment for the service to finish what its last answer only started
  // (the stop of a unit), after which it is asked again.
  virtual loop::Pending<bool> Settle() = 0;
};

}  // namespace ostravander::system
