/*
 * Checks the conversions between the host's clock and the program's: time of day to ticks, a time
 * of day to a moment today, and a system error number to an outcome. The functions take their time
 * or error as arguments, so no test sets the clock.
 */
#include "terminal/host_clock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>

namespace ostravander::platform {
namespace {

std::tm At(int hour, int minute, int second) {
  std::tm local{};
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  return local;
}

// Ticks are rounded down, and the nanoseconds count: 86,399.999 seconds times 18.2 is
// 1,572,479.98, which gives 1,572,479.
TEST(HostClockTest, TicksRunAtEighteenPointTwoASecondFromMidnight) {
  const struct {
    std::tm time;
    long nanoseconds;
    std::uint32_t ticks;
  } cases[] = {
      {At(0, 0, 0), 0, 0},
      {At(0, 0, 0), 999'999'999, 18},  // 18.1999...
      {At(0, 0, 5), 0, 91},
      {At(0, 0, 10), 0, 182},  // exact: no floating-point shortfall to 181
      {At(12, 0, 0), 0, 786'240},
      {At(23, 59, 59), 999'000'000, 1'572'479},  // 1572479.98
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TicksSinceMidnight(c.time, c.nanoseconds), c.ticks)
        << c.time.tm_hour << ":" << c.time.tm_min << ":" << c.time.tm_sec << " + "
        << c.nanoseconds << " ns";
  }
}

TEST(HostClockTest, TodayAtKeepsTheDateAndSetsTheTimeOfDay) {
  // Read once and used for both sides, so midnight passing during the test cannot make the dates
  // differ.
  const std::time_t now = std::time(nullptr);
  std::tm today{};
  localtime_r(&now, &today);
  const auto target = TodayAt({17, 4, 9, 55}, now);
  ASSERT_TRUE(target.has_value());
  std::tm set{};
  localtime_r(&*target, &set);
  EXPECT_EQ(set.tm_year, today.tm_year);
  EXPECT_EQ(set.tm_yday, today.tm_yday);
  EXPECT_EQ(set.tm_hour, 17);
  EXPECT_EQ(set.tm_min, 4);
  EXPECT_EQ(set.tm_sec, 9);
}

// EPERM has an outcome of its own and needs no text. EINVAL becomes kFailed and carries the
// system's wording in a sentence.
TEST(HostClockTest, RefusalsNameTheirOutcomeOrTheSystemsMessage) {
  EXPECT_EQ(ClockRefusal(EPERM), (ClockSetResult{ClockSetOutcome::kNeedsAdministrator, ""}));
  EXPECT_EQ(ClockRefusal(EINVAL), (ClockSetResult{ClockSetOutcome::kFailed,
                                                  "The clock could not be set: Invalid argument."}));
}

}  // namespace
}  // namespace ostravander::platform
