#pragma once

#include <chrono>
#include <ctime>
#include <memory>

#include "loop/pending.h"
#include "loop/task.h"
#include "platform/clock_setting.h"
#include "system/time_service_answer.h"

namespace ostravander::system {

// The system's time service as the decision uses it: each call's answer is
// pending until the service gives it.
class TimeServiceCalls {
 public:
  virtual ~TimeServiceCalls() = default;
  // The NTP property: whether automatic time synchronisation is on, in on
  // once the answer has come.
  virtual loop::Pending<ServiceAnswer> ReadAutomaticSync(bool& on) = 0;
  // SetTime, relative: moves the clock by the given difference. An
  // interactive request lets the service ask for a password.
  virtual loop::Pending<ServiceAnswer> MoveClockBy(std::chrono::microseconds difference,
                                                   bool interactive) = 0;
};

// A password agent on the terminal, which asks for as long as it lives.
class PasswordPrompt {
 public:
  virtual ~PasswordPrompt() = default;
  // Whether the agent got ready to ask; false when it ended first.
  virtual loop::Pending<bool> Ready() { return true; }
  // Ends the agent, asked to and then made to; true once it has gone.
  virtual loop::Pending<bool> End() { return true; }
};

class PasswordAgentStarter {
 public:
  virtual ~PasswordAgentStarter() = default;
  // An agent started to ask; nothing when there is none or it could not
  // start.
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

// How the clock is set, from the parts' answers as they come: through the
// service where it is there, network time off, and the request (asked again
// with a password where the service wants one) done; directly where the
// service is not there to ask, before the request or at it; otherwise the
// refusal the service's answer means. The parts outlive the decision.
loop::Task<platform::ClockSetResult> DecideClockSetting(ClockSettingParts parts,
                                                        ClockTarget target);

}  // namespace ostravander::system
