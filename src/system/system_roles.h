#pragma once

#include <cstdint>
#include <memory>

#include "loop/event_loop.h"
#include "loop/starting_signals.h"
#include "platform/clock.h"
#include "platform/machine.h"
#include "platform/terminal_loan.h"

// The roles the host's system services play for the program, each an object
// of its own.
namespace ostravander::system {

// The system's real-time clock in local time.
class LocalClock final : public platform::Clock {
 public:
  platform::TimeOfDay LocalTime() override;
};

// Setting the system's clock (system_clock.h), each request pending in the
// loop, with the terminal lent to a password agent where the time service
// wants a password.
class SystemClockSetter final : public platform::ClockSetter {
 public:
  SystemClockSetter(platform::TerminalLoan& terminal, const loop::StartingSignals& starting,
                    loop::EventLoop& loop)
      : terminal_(terminal), starting_(starting), loop_(loop) {}

  std::unique_ptr<platform::ClockRequest> StartSetting(const platform::TimeOfDay& time) override;

 private:
  platform::TerminalLoan& terminal_;
  const loop::StartingSignals& starting_;
  loop::EventLoop& loop_;
};

// The BIOS data and the memory figures, from what the host has in their
// place.
class HostMachine final : public platform::Machine {
 public:
  std::uint8_t DisketteMotorStatus() override { return 0; }
  std::uint32_t TickCount() override;
  std::uint64_t FreeMemoryBytes() override;
  bool ExpandedMemoryManagerPresent() override;
  std::uint16_t ExtendedMemoryKb() override;
  std::uint32_t FreeExpandedMemoryKb() override;
};

}  // namespace ostravander::system
