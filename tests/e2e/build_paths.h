#pragma once

namespace ostravander::e2e {

// Set by the build: the program under test and the clock shim built beside it.
inline constexpr const char* kProgramPath = OSTRAVANDER_BINARY;
inline constexpr const char* kClockShimPath = OSTRAVANDER_CLOCK_SHIM;

}  // namespace ostravander::e2e
