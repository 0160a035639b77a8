#pragma once

#include <ctime>
#include <string>
#include <string_view>

namespace ostravander::system {

// Whether /etc/adjtime's text says the hardware clock keeps local time: its
// third line is LOCAL. Anything else, a missing file included, means UTC.
bool HardwareClockKeepsLocalTime(std::string_view adjtime);

// Writes the time to the hardware clock as hwclock --systohc does: through
// /dev/rtc0, else /dev/rtc, in UTC or local time as /etc/adjtime says.
// Without a device there is nothing to write; a device that refuses leaves
// the system clock as it is set.
void WriteHardwareClock(std::time_t time);

}  // namespace ostravander::system
