#pragma once

#include <chrono>
#include <cstdint>

namespace ostravander::platform {

// The PC's timer ticks 18.2 times a second, which is 91 ticks every 5
// seconds: counting in whole numbers keeps the truncation exact.
inline constexpr std::int64_t kTicksPerFiveSeconds = 91;

// The whole ticks in a span of time.
constexpr std::uint32_t TicksIn(std::chrono::nanoseconds span) {
  constexpr std::chrono::nanoseconds kFiveSeconds = std::chrono::seconds(5);
  return static_cast<std::uint32_t>(span.count() * kTicksPerFiveSeconds / kFiveSeconds.count());
}

inline constexpr std::uint32_t kTicksPerDay = TicksIn(std::chrono::hours(24));

}  // namespace ostravander::platform
