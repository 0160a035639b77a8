#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "platform/platform.h"

namespace ostravander::platform {

// The host's real-time clock, read and set through clock_gettime and
// clock_settime.
TimeOfDay ReadLocalTime();
std::uint32_t ReadTickCount();
ClockSetResult SetClockToday(const TimeOfDay& time);

// Timer ticks at 18.2 a second since the local midnight of a broken-down
// time, counting the nanoseconds past its second.
std::uint32_t TicksSinceMidnight(const std::tm& local, long nanoseconds);

// The calendar time of today's date (the local date at now) at the given time
// of day, whole seconds; the library settles times that daylight saving skips.
std::optional<std::time_t> TodayAt(const TimeOfDay& time, std::time_t now);

// Why the clock could not be set, for the user, from the error number.
std::string ClockRefusal(int error_number);

}  // namespace ostravander::platform
