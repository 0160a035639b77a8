#include "timectl/clock_text.h"

namespace ostravander::timectl {

namespace {

// A value below 10 takes the pad in front. Built by appending: GCC 12 warns
// of a false overlap (-Wrestrict) in a "0" + std::string of an optimised build.
std::string PaddedToTwo(int value, char pad) {
  std::string text(value < 10 ? 1 : 0, pad);
  text += std::to_string(value);
  return text;
}

// A p.m. hour of one digit takes a blank in front; an a.m. hour does not.
std::string HourPart(int hour) {
  if (hour == 0 || hour == 12) return "12";
  if (hour < 12) return std::to_string(hour);
  return PaddedToTwo(hour - 12, ' ');
}

}  // namespace

std::string ClockText(platform::Clock& clock) { return ClockText(clock.LocalTime()); }

std::string ClockText(const platform::TimeOfDay& time) {
  const char* suffix = time.hour < 12 ? " a.m." : " p.m.";
  return HourPart(time.hour) + ":" + PaddedToTwo(time.minute, '0') + ":" +
         PaddedToTwo(time.second, '0') + suffix;
}

}  // namespace ostravander::timectl
