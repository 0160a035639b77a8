#include "system/host_clock.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace ostravander::system {

using platform::ClockSetOutcome;
using platform::ClockSetResult;
using platform::TimeOfDay;

namespace {

std::tm At(int hour, int minute, int second) {
  std::tm local{};
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  return local;
}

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

// The zone of this process, TZ and the library's own state alike, for as long
// as the object lives; then both as they were.
class InZone {
 public:
  explicit InZone(const char* zone) {
    if (const char* given = std::getenv("TZ")) given_ = given;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  ~InZone() {
    if (given_) {
      ::setenv("TZ", given_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }
  InZone(const InZone&) = delete;
  InZone& operator=(const InZone&) = delete;

 private:
  std::optional<std::string> given_;
};

// "2027-11-07 01:10:00 -0500": a local clock reading with its UTC offset, as
// an instant.
std::time_t Instant(const char* text) {
  std::tm fields{};
  char sign = '+';
  int hours = 0;
  int minutes = 0;
  EXPECT_EQ(std::sscanf(text, "%d-%d-%d %d:%d:%d %c%2d%2d", &fields.tm_year, &fields.tm_mon,
                        &fields.tm_mday, &fields.tm_hour, &fields.tm_min, &fields.tm_sec, &sign,
                        &hours, &minutes),
            9)
      << text;
  fields.tm_year -= 1900;
  fields.tm_mon -= 1;
  const std::time_t offset = (sign == '-' ? -1 : 1) * (hours * 3600 + minutes * 60);
  return ::timegm(&fields) - offset;
}

// An instant as the process's zone shows it, in the form Instant reads.
std::string Shown(std::time_t instant) {
  std::tm local{};
  localtime_r(&instant, &local);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z", &local);
  return text;
}

// Each instant is written as the tz database shows it (zdump, or
// TZ=zone date -d @SECONDS '+%F %T %z'), not worked out from the code.
TEST(HostClockTest, TheTypedTimeIsTheInstantMeantAcrossEveryChangeOfOffset) {
  const struct {
    const char* zone;
    const char* now;
    TimeOfDay typed;
    const char* expected;
  } cases[] = {
      // Ends 02:00 EDT -> 01:00 EST: 01:00 to 01:59:59 twice.
      {"America/New_York", "2027-11-07 01:10:00 -0500", {1, 30, 0, 0}, "2027-11-07 01:30:00 -0500"},
      {"America/New_York", "2027-11-07 01:50:00 -0500", {1, 20, 0, 0}, "2027-11-07 01:20:00 -0500"},
      {"America/New_York", "2027-11-07 01:10:00 -0400", {1, 30, 0, 0}, "2027-11-07 01:30:00 -0400"},
      {"America/New_York", "2027-11-07 01:50:00 -0400", {1, 20, 0, 0}, "2027-11-07 01:20:00 -0400"},
      {"America/New_York", "2027-11-07 00:30:00 -0400", {1, 30, 0, 0}, "2027-11-07 01:30:00 -0400"},
      {"America/New_York", "2027-11-07 00:30:00 -0400", {5, 0, 0, 0}, "2027-11-07 05:00:00 -0500"},
      {"America/New_York", "2027-11-07 05:00:00 -0500", {0, 30, 0, 0}, "2027-11-07 00:30:00 -0400"},
      // Starts 02:00 EST -> 03:00 EDT: 02:30 is read in EST, which is 03:30 EDT.
      {"America/New_York", "2027-03-14 01:50:00 -0500", {2, 30, 0, 0}, "2027-03-14 03:30:00 -0400"},
      {"America/New_York", "2027-03-14 04:00:00 -0400", {2, 30, 0, 0}, "2027-03-14 03:30:00 -0400"},
      {"America/New_York", "2027-03-14 01:50:00 -0500", {3, 10, 0, 0}, "2027-03-14 03:10:00 -0400"},
      {"America/New_York", "2027-03-14 04:00:00 -0400", {1, 59, 59, 0}, "2027-03-14 01:59:59 -0500"},
      // 02:00 CET -> 03:00 CEST, and 03:00 CEST -> 02:00 CET.
      {"Europe/Berlin", "2027-03-28 01:30:00 +0100", {2, 30, 0, 0}, "2027-03-28 03:30:00 +0200"},
      {"Europe/Berlin", "2027-10-31 02:10:00 +0200", {2, 40, 0, 0}, "2027-10-31 02:40:00 +0200"},
      {"Europe/Berlin", "2027-10-31 02:10:00 +0100", {2, 40, 0, 0}, "2027-10-31 02:40:00 +0100"},
      // Half an hour: 02:00 +11 -> 01:30 +1030, and 02:00 +1030 -> 02:30 +11.
      {"Australia/Lord_Howe", "2027-04-04 01:20:00 +1100", {1, 45, 0, 0}, "2027-04-04 01:45:00 +1100"},
      {"Australia/Lord_Howe", "2027-04-04 01:35:00 +1030", {1, 45, 0, 0}, "2027-04-04 01:45:00 +1030"},
      {"Australia/Lord_Howe", "2027-10-03 01:50:00 +1030", {2, 15, 0, 0}, "2027-10-03 02:45:00 +1100"},
      // No change at all.
      {"UTC", "2027-01-01 12:00:00 +0000", {23, 59, 59, 0}, "2027-01-01 23:59:59 +0000"},
      {"Asia/Tokyo", "2027-07-01 08:00:00 +0900", {0, 0, 0, 0}, "2027-07-01 00:00:00 +0900"},
      // Changes of the standard offset itself, daylight saving off on both
      // sides, so that it cannot tell the passes apart: 02:00 +04 -> 01:00
      // +03 repeats an hour, and 02:00 +03 -> 03:00 +04 skips one.
      {"Europe/Moscow", "2014-10-26 01:10:00 +0400", {1, 30, 0, 0}, "2014-10-26 01:30:00 +0400"},
      {"Europe/Moscow", "2014-10-26 01:10:00 +0300", {1, 30, 0, 0}, "2014-10-26 01:30:00 +0300"},
      {"Europe/Moscow", "2011-03-27 01:50:00 +0300", {2, 30, 0, 0}, "2011-03-27 03:30:00 +0400"},
      // The last second before midnight, where the UTC date is already the
      // next (or still the last) one: today is the local date.
      {"America/New_York", "2027-06-30 23:59:59 -0400", {23, 59, 59, 0}, "2027-06-30 23:59:59 -0400"},
      {"America/New_York", "2027-06-30 23:59:59 -0400", {0, 0, 0, 0}, "2027-06-30 00:00:00 -0400"},
      {"America/New_York", "2027-07-01 00:00:00 -0400", {23, 59, 59, 0}, "2027-07-01 23:59:59 -0400"},
      {"Asia/Tokyo", "2027-07-01 00:00:00 +0900", {23, 59, 59, 0}, "2027-07-01 23:59:59 +0900"},
      {"America/New_York", "2027-11-07 01:10:00 -0500", {23, 59, 59, 0}, "2027-11-07 23:59:59 -0500"},
  };
  for (const auto& c : cases) {
    const InZone zone(c.zone);
    const std::time_t now = Instant(c.now);
    ASSERT_EQ(Shown(now), c.now) << c.zone << ": a row's now is not how the zone shows it";
    const auto target = TodayAt(c.typed, now);
    ASSERT_TRUE(target.has_value()) << c.zone << " " << c.now;
    EXPECT_EQ(Shown(*target), c.expected)
        << c.zone << " at " << c.now << ", typed " << c.typed.hour << ":" << c.typed.minute
        << ":" << c.typed.second;
    EXPECT_EQ(*target, Instant(c.expected)) << c.zone << " at " << c.now;
  }
}

TEST(HostClockTest, RefusalsNameTheirOutcomeOrTheSystemsMessage) {
  EXPECT_EQ(ClockRefusal(EPERM), (ClockSetResult{ClockSetOutcome::kNeedsAdministrator, ""}));
  EXPECT_EQ(ClockRefusal(EINVAL), (ClockSetResult{ClockSetOutcome::kFailed,
                                                  "The clock could not be set: Invalid argument."}));
}

}  // namespace
}  // namespace ostravander::system
