#pragma once

#include <functional>

#include "loop/event_loop.h"
#include "platform/clock.h"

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

}  // namespace ostravander::system
