#include "system/system_roles.h"

#include "system/host_clock.h"
#include "system/host_memory.h"
#include "system/system_clock.h"

namespace ostravander::system {

namespace {

// A little after the second turns, so that the clock reads the new second.
constexpr std::chrono::milliseconds kTurnMargin{2};

// The loop's deadlines are on the monotonic clock; the second turns on the
// real-time one, which the local time is a whole number of seconds from.
loop::EventLoop::Clock::time_point NextTurnOfSecond() {
  const timespec now = WallClockNow();
  return loop::EventLoop::Clock::now() + std::chrono::nanoseconds(1'000'000'000 - now.tv_nsec) +
         kTurnMargin;
}

}  // namespace

platform::TimeOfDay LocalClock::LocalTime() { return ReadLocalTime(); }

void LocalClock::Sleep(int milliseconds) {
  if (milliseconds > 0) loop_.RunFor(std::chrono::milliseconds(milliseconds));
}

void LocalClock::SetSecondTick(std::function<void()> tick) {
  tick_ = std::move(tick);
  next_turn_ = {};
  if (tick_) ArmTick();
}

// Set again before the tick runs, which may set another tick in its place.
void LocalClock::ArmTick() {
  next_turn_ = loop_.At(NextTurnOfSecond(), [this] {
    ArmTick();
    const std::function<void()> tick = tick_;
    tick();
  });
}

std::unique_ptr<platform::ClockRequest> SystemClockSetter::StartSetting(
    const platform::TimeOfDay& time) {
  return StartSettingSystemClock(time, {terminal_, starting_, loop_});
}

std::uint32_t HostMachine::TickCount() { return ReadTickCount(); }

std::uint64_t HostMachine::FreeMemoryBytes() { return ReadHostMemory().FreeBytes(); }

bool HostMachine::ExpandedMemoryManagerPresent() {
  return ReadHostMemory().ExpandedManagerPresent();
}

std::uint16_t HostMachine::ExtendedMemoryKb() { return ReadHostMemory().ExtendedKb(); }

std::uint32_t HostMachine::FreeExpandedMemoryKb() { return ReadHostMemory().FreeExpandedKb(); }

}  // namespace ostravander::system
