#pragma once

#include <string>

#include "platform/clock.h"

namespace ostravander::timectl {

// The time of day now as a 12-hour text of 12 or 13 characters, such as
// "9:05:07 a.m." or " 9:05:07 p.m.".
std::string ClockText(platform::Clock& clock);
// The same text of a given time of day.
std::string ClockText(const platform::TimeOfDay& time);

}  // namespace ostravander::timectl
