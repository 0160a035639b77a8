#pragma once

#include <chrono>
#include <ctime>
#include <memory>

#include "platform/clock_setting.h"
#include "system/time_service_answer.h"

namespace ostravander::system {

// The system's time service as the decision uses it: each call returns
// with the service's answer.
class TimeServiceCalls {
 public:
  virtual ~TimeServiceCalls() = default;
  // The NTP property: whether automatic time synchronisation is on.
  virtual ServiceAnswer ReadAutomaticSync(bool& on) = 0;
  // SetTime, relative: moves the clock by the given difference. An
  // interactive request lets the service ask for a password.
  virtual ServiceAnswer MoveClockBy(std::chrono::microseconds difference, bool interactive) = 0;
};

// A password agent on the terminal, which asks for as long as it lives.
class PasswordPrompt {
 public:
  virtual ~PasswordPrompt() = default;
};

class PasswordAgentStarter {
 public:
  virtual ~PasswordAgentStarter() = default;
  // An agent ready to ask; nothing when there is none or it did not start.
  virtual std::unique_ptr<PasswordPrompt> Start() = 0;
};

class DirectClockSetter {
 public:
  virtual ~DirectClockSetter() = default;
  // Sets the clock itself, as root can.
  virtual platform::ClockSetResult SetDirectly(std::time_t target) = 0;
};

// What the decision works with.
struct ClockSettingParts {
  // Nothing where the service cannot be reached at all (no libsystemd, no
  // bus).
  TimeServiceCalls* service;
  PasswordAgentStarter& agents;
  DirectClockSetter& direct;
  // Root is not asked for a password: one the service still wants for root
  // could not be given.
  bool root;
};

// Where the clock is to go: the time, and its distance from now.
struct ClockTarget {
  std::time_t time;
  std::chrono::microseconds difference;
};

// How the clock is set, from the parts' answers: through the service where
// it is there, network time off, and the request (asked again with a
// password where the service wants one) done; directly where the service is
// not there to ask, before the request or at it; otherwise the refusal the
// service's answer means.
platform::ClockSetResult DecideClockSetting(const ClockSettingParts& parts,
                                            const ClockTarget& target);

}  // namespace ostravander::system
