/*
 * Checks ClockText by setting a headless host to each time of a table and comparing the
 * twelve-hour text it gives back.
 */
#include "timectl/clock_text.h"

#include <gtest/gtest.h>

#include "support/headless_platform.h"

namespace ostravander::timectl {
namespace {

TEST(ClockTextTest, FollowsTheTwelveHourTable) {
  struct Case {
    platform::TimeOfDay time;
    const char* text;
  };
  // Hours 0 and 12 both show as 12. A one-digit hour stands bare in the morning but gets a leading
  // blank after noon: 9:05:07 gives "9:05:07 a.m.", 21:05:07 gives " 9:05:07 p.m.".
  const Case cases[] = {
      {{0, 0, 0, 0}, "12:00:00 a.m."},    {{0, 59, 59, 0}, "12:59:59 a.m."},
      {{1, 2, 3, 0}, "1:02:03 a.m."},     {{9, 5, 7, 0}, "9:05:07 a.m."},
      {{9, 59, 59, 0}, "9:59:59 a.m."},   {{10, 0, 0, 0}, "10:00:00 a.m."},
      {{11, 59, 59, 0}, "11:59:59 a.m."}, {{12, 0, 0, 0}, "12:00:00 p.m."},
      {{13, 5, 0, 0}, " 1:05:00 p.m."},   {{21, 5, 7, 0}, " 9:05:07 p.m."},
      {{21, 30, 45, 0}, " 9:30:45 p.m."}, {{22, 0, 0, 0}, "10:00:00 p.m."},
      {{23, 59, 59, 0}, "11:59:59 p.m."},
      // Hundredths are read and dropped.
      {{14, 0, 59, 99}, " 2:00:59 p.m."},
  };
  platform::HeadlessPlatform host;
  for (const Case& c : cases) {
    host.SetTime(c.time);
    EXPECT_EQ(ClockText(host), c.text) << c.time.hour << ":" << c.time.minute;
  }
}

}  // namespace
}  // namespace ostravander::timectl
