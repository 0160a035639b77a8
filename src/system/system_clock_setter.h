#pragma once

#include <memory>

#include "loop/event_loop.h"
#include "loop/starting_signals.h"
#include "platform/clock.h"
#include "platform/terminal_loan.h"

namespace ostravander::system {

// Setting the system's clock (system_clock.h), each request pending in the
// loop, with the terminal lent to a password agent where the time service
// wants a password.
class SystemClockSetter final : public platform::ClockSetter {
 public:
  SystemClockSetter(platform::TerminalLoan& terminal, const loop::StartingSignals& starting,
                    loop::EventLoop& loop)
      : terminal_(terminal), starting_(starting), loop_(loop) {}

  std::unique_ptr<platform::ClockRequest> StartSetting(const platform::TimeOfDay& time,
                                                       platform::NetworkTime network_time) override;

 private:
  platform::TerminalLoan& terminal_;
  const loop::StartingSignals& starting_;
  loop::EventLoop& loop_;
};

}  // namespace ostravander::system
