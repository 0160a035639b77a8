#include "system/local_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <vector>

#include "system/host_clock.h"

namespace ostravander::system {
namespace {

// The tick is the loop's: it comes in a wait of the loop's own, each after
// a turn of the real-time clock's second, set again by itself, until it is
// taken away.
TEST(LocalClockTest, TheSecondsTickComesAfterEachTurnOfTheSecondInTheLoop) {
  loop::EventLoop loop;
  LocalClock clock(loop);
  std::vector<std::time_t> ticks;
  const std::time_t started = WallClockNow().tv_sec;
  clock.SetSecondTick([&ticks] { ticks.push_back(WallClockNow().tv_sec); });
  ASSERT_TRUE(loop.RunUntil([&ticks] { return ticks.size() >= 2; },
                            loop::EventLoop::Clock::now() + std::chrono::seconds(10)));
  EXPECT_GT(ticks[0], started);
  EXPECT_GT(ticks[1], ticks[0]);

  clock.SetSecondTick(nullptr);
  const std::size_t before = ticks.size();
  loop.RunFor(std::chrono::milliseconds(1100));
  EXPECT_EQ(ticks.size(), before);
}

}  // namespace
}  // namespace ostravander::system
