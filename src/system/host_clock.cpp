#include "system/host_clock.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "system/hardware_clock.h"
#include "system/time_daemons.h"
#include "platform/timer_ticks.h"

namespace ostravander::system {

using platform::ClockSetOutcome;
using platform::ClockSetResult;
using platform::TicksIn;
using platform::TimeOfDay;

namespace {

constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;
constexpr long kNanosecondsPerHundredth = 10'000'000;

std::tm LocalFields(std::time_t seconds) {
  std::tm local{};
  ::localtime_r(&seconds, &local);
  return local;
}

long OffsetAt(std::time_t instant) { return LocalFields(instant).tm_gmtoff; }

}  // namespace

timespec WallClockNow() {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return now;
}

TimeOfDay ReadLocalTime() {
  const timespec now = WallClockNow();
  const std::tm local = LocalFields(now.tv_sec);
  return {local.tm_hour, local.tm_min, local.tm_sec,
          static_cast<int>(now.tv_nsec / kNanosecondsPerHundredth)};
}

std::uint32_t ReadTickCount() {
  const timespec now = WallClockNow();
  return TicksSinceMidnight(LocalFields(now.tv_sec), now.tv_nsec);
}

std::uint32_t TicksSinceMidnight(const std::tm& local, long nanoseconds) {
  const std::int64_t seconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
  const std::int64_t elapsed = seconds * kNanosecondsPerSecond + nanoseconds;
  return TicksIn(std::chrono::nanoseconds(elapsed));
}

std::optional<std::time_t> TodayAt(const TimeOfDay& time, std::time_t now) {
  const std::tm today = LocalFields(now);
  std::tm reading = today;
  reading.tm_hour = time.hour;
  reading.tm_min = time.minute;
  reading.tm_sec = time.second;
  // The typed reading of the local clock, counted as if the zone were UTC:
  // an instant with offset o shows it when it is this less o.
  const std::time_t as_if_utc = ::timegm(&reading);
  if (as_if_utc == static_cast<std::time_t>(-1)) return std::nullopt;
  // Taken in the offset in force now, the reading is the pass the user
  // stands in where the clock shows it twice; elsewhere it lands on the
  // reading's side of the day's change, and the offset found there holds it.
  const long found = OffsetAt(as_if_utc - today.tm_gmtoff);
  // Except where the clock skips the reading: each offset of the change then
  // lands it on the other side. The smaller, in force before the change,
  // lands it as far past the change as it was typed past it.
  return as_if_utc - std::min(found, OffsetAt(as_if_utc - found));
}

ClockSetResult ClockRefusal(int error_number) {
  if (error_number == EPERM) return {ClockSetOutcome::kNeedsAdministrator, ""};
  return {ClockSetOutcome::kFailed,
          std::string("The clock could not be set: ") + std::strerror(error_number) + "."};
}

ClockSetResult SetClockDirectly(std::time_t target) {
  if (KernelSaysSynchronised() && TimeDaemonRunning()) {
    return {ClockSetOutcome::kTimeDaemonRuns, ""};
  }
  const timespec setting{target, 0};
  if (::clock_settime(CLOCK_REALTIME, &setting) != 0) return ClockRefusal(errno);
  WriteHardwareClock(target);
  return {};
}

}  // namespace ostravander::system
