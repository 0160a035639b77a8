#include "timectl/clock_text.h"

namespace ostravander::timectl {

namespace {
std::string TwoDigits(int value) {
  return (value < 10 ? "0" : "") + std::to_string(value);
}

// A p.m. hour of one digit takes a blank in front; an a.m. hour does not.
std::string HourPart(int hour) {
  if (hour == 0 || hour == 12) return "12";
  if (hour < 12) return std::to_string(hour);
  const int pm_hour = hour - 12;
  return (pm_hour < 10 ? " " : "") + std::to_string(pm_hour);
}
}  // namespace

std::string ClockText(platform::Platform& host) {
  const platform::TimeOfDay now = host.LocalTime();
  const char* suffix = now.hour < 12 ? " a.m." : " p.m.";
  return HourPart(now.hour) + ":" + TwoDigits(now.minute) + ":" + TwoDigits(now.second) + suffix;
}

}  // namespace ostravander::timectl
