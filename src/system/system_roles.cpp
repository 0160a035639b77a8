#include "system/system_roles.h"

#include <cerrno>
#include <ctime>

#include "system/host_clock.h"
#include "system/host_memory.h"
#include "system/system_clock.h"

namespace ostravander::system {

namespace {

// Woken a little after the second turns, so that the clock reads the new one.
constexpr std::chrono::milliseconds kSecondMargin{2};

// The program's wait, which also runs while_waiting as each second of the
// wall clock turns.
class EachSecondWait final : public loop::ProgramWait {
 public:
  EachSecondWait(loop::ProgramWait& wait, const platform::ClockSetter::WhileWaiting& each_second)
      : wait_(wait), each_second_(each_second) {}

  void WaitForFd(int fd, short events, Clock::time_point until) override {
    const timespec now = WallClockNow();
    const auto next_second =
        Clock::now() + std::chrono::nanoseconds(1'000'000'000 - now.tv_nsec) + kSecondMargin;
    wait_.WaitForFd(fd, events, std::min(until, next_second));
    if (Clock::now() >= next_second && each_second_) each_second_();
  }

 private:
  loop::ProgramWait& wait_;
  const platform::ClockSetter::WhileWaiting& each_second_;
};

}  // namespace

platform::TimeOfDay LocalClock::LocalTime() { return ReadLocalTime(); }

void LocalClock::Sleep(int milliseconds) {
  if (milliseconds <= 0) return;
  timespec left{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1'000'000};
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

platform::ClockSetResult SystemClockSetter::SetLocalTime(const platform::TimeOfDay& time,
                                                         const WhileWaiting& while_waiting) {
  EachSecondWait wait(wait_, while_waiting);
  const platform::ClockSetResult result =
      SetSystemClockToday(time, {terminal_, starting_, wait});
  // Typed before the answer came: not an answer to it.
  input_.DrainInput();
  return result;
}

std::uint32_t HostMachine::TickCount() { return ReadTickCount(); }

std::uint64_t HostMachine::FreeMemoryBytes() { return ReadHostMemory().FreeBytes(); }

bool HostMachine::ExpandedMemoryManagerPresent() {
  return ReadHostMemory().ExpandedManagerPresent();
}

std::uint16_t HostMachine::ExtendedMemoryKb() { return ReadHostMemory().ExtendedKb(); }

std::uint32_t HostMachine::FreeExpandedMemoryKb() { return ReadHostMemory().FreeExpandedKb(); }

}  // namespace ostravander::system
