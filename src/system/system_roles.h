#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "loop/event_loop.h"
#include "loop/starting_signals.h"
#include "platform/clock.h"
#include "platform/machine.h"
#include "platform/terminal_loan.h"

// The roles the host's system services play for the program, each an object
// of its own.
namespace ostravander::system {

// The system's real-time clock in local time; time passes in the loop, and
// the second's tick is a deadline in it, set again at each turn.
class LocalClock final : public platform::Clock {
 public:
  explicit LocalClock(loop::EventLoop& loop) : loop_(loop) {}
  platform::TimeOfDay LocalTime() override;
  void Sleep(int milliseconds) override;
  void SetSecondTick(std::function<void()> tick) override;

 private:
  void ArmTick();

  loop::EventLoop& loop_;
  std::function<void()> tick_;
  loop::EventLoop::Registration next_turn_;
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
