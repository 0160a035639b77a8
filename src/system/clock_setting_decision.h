#pragma once

#include <chrono>
#include <ctime>

#include "loop/task.h"
#include "platform/clock.h"
#include "platform/clock_setting.h"
#include "system/direct_clock_setter.h"
#include "system/password_prompt.h"
#include "system/time_service_calls.h"

namespace ostravander::system {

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
// service where it is there, network time off (found off, or turned off
// where it is handed over), and the request (asked again with a password
// where the service wants one) done; directly where the service is not there
// to ask, before the request or at it; otherwise the refusal the service's
// answer means. The parts outlive the decision.
loop::Task<platform::ClockSetResult> DecideClockSetting(ClockSettingParts parts,
                                                        ClockTarget target,
                                                        platform::NetworkTime network_time);

}  // namespace ostravander::system
