#include "system/local_clock.h"

#include "system/host_clock.h"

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

}  // namespace ostravander::system
