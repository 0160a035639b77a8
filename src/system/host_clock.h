#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "platform/clock.h"

namespace ostravander::system {

// The host's real-time clock, read through clock_gettime.
platform::TimeOfDay ReadLocalTime();
std::uint32_t ReadTickCount();
timespec WallClockNow();

// Timer ticks at 18.2 a second since the local midnight of a broken-down
// time, counting the nanoseconds past its second.
std::uint32_t TicksSinceMidnight(const std::tm& local, long nanoseconds);

// The instant meant by a time of day typed at now, on today's date (the local
// date at now), whole seconds. Where the clock shows that time twice, as when
// daylight saving ends, it is the pass with the UTC offset in force at now, so
// a time typed 20 minutes ahead is 20 minutes ahead in either pass. Where the
// clock skips it, it is read in the offset before the change and so lands as
// far past the change as it was typed past it (02:30 on a day that goes from
// 02:00 to 03:00 is 03:30).
std::optional<std::time_t> TodayAt(const platform::TimeOfDay& time, std::time_t now);

// Sets the clock directly, as root can: clock_settime, then the hardware
// clock. Refused while a time daemon steers the clock, since it would undo
// the change: the kernel says it is synchronised and a daemon runs (the
// kernel goes on saying so for hours after the daemon stops).
platform::ClockSetResult SetClockDirectly(std::time_t target);

// Why the clock could not be set, for the user, from the error number.
platform::ClockSetResult ClockRefusal(int error_number);

}  // namespace ostravander::system
