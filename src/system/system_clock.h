#pragma once

#include "loop/program_wait.h"
#include "loop/starting_signals.h"
#include "platform/clock.h"
#include "platform/clock_setting.h"
#include "platform/terminal_loan.h"
#include "system/time_service.h"

namespace ostravander::system {

// What setting the clock needs of the rest of the program: the terminal, which
// a password agent borrows while it asks, the signals as the program found
// them, which the agent gets, and the program's wait.
struct ClockSettingHost {
  platform::TerminalLoan& terminal;
  const loop::StartingSignals& starting_signals;
  loop::ProgramWait& wait;
};

// Sets the clock to today's date at the given time of day the way the
// system does: through its time service where there is one, with a password
// asked on the terminal where the service wants one, and directly where
// there is no service. Every wait is the program's own.
platform::ClockSetResult SetSystemClockToday(const platform::TimeOfDay& time,
                                             const ClockSettingHost& host,
                                             const TimeService::Options& service_options = {});

}  // namespace ostravander::system
