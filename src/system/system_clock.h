#pragma once

#include <memory>

#include "loop/event_loop.h"
#include "loop/starting_signals.h"
#include "platform/clock.h"
#include "platform/terminal_loan.h"
#include "system/time_service.h"

namespace ostravander::system {

// What setting the clock needs of the rest of the program: the terminal, which
// a password agent borrows while it asks, the signals as the program found
// them, which the agent gets, and the loop, where every answer is awaited.
struct ClockSettingHost {
  platform::TerminalLoan& terminal;
  const loop::StartingSignals& starting_signals;
  loop::EventLoop& loop;
};

// Starts setting the clock to today's date at the given time of day the way
// the system does: through its time service where there is one, with a
// password asked on the terminal where the service wants one, and directly
// where there is no service; network time turned off first where it is
// handed over. The request is pending in the loop; the host must outlive it.
std::unique_ptr<platform::ClockRequest> StartSettingSystemClock(
    const platform::TimeOfDay& time, platform::NetworkTime network_time,
    const ClockSettingHost& host, const TimeService::Options& service_options = {});

}  // namespace ostravander::system
