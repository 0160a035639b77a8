#pragma once

#include <cstdint>

#include "loop/program_wait.h"
#include "loop/starting_signals.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/machine.h"
#include "platform/terminal_loan.h"

// The roles the host's system services play for the program, each an object
// of its own.
namespace ostravander::system {

// The system's real-time clock in local time.
class LocalClock final : public platform::Clock {
 public:
  platform::TimeOfDay LocalTime() override;
  void Sleep(int milliseconds) override;
};

// Setting the system's clock (system_clock.h), with the terminal lent to a
// password agent where the time service wants a password.
class SystemClockSetter final : public platform::ClockSetter {
 public:
  // input: what is typed while the system is waited on is thrown away, as
  // it cannot answer what has not been shown yet.
  SystemClockSetter(platform::TerminalLoan& terminal, const loop::StartingSignals& starting,
                    loop::ProgramWait& wait, platform::Input& input)
      : terminal_(terminal), starting_(starting), wait_(wait), input_(input) {}

  // While the system is waited on, while_waiting runs as each second of the
  // wall clock turns.
  platform::ClockSetResult SetLocalTime(const platform::TimeOfDay& time,
                                        const WhileWaiting& while_waiting) override;

 private:
  platform::TerminalLoan& terminal_;
  const loop::StartingSignals& starting_;
  loop::ProgramWait& wait_;
  platform::Input& input_;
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
