#pragma once

namespace ostravander::e2e {

// Set by the build: the program under test and the helpers built beside it.
inline constexpr const char* kProgramPath = OSTRAVANDER_BINARY;
inline constexpr const char* kClockShimPath = OSTRAVANDER_CLOCK_SHIM;
inline constexpr const char* kAllocationShimPath = OSTRAVANDER_ALLOCATION_SHIM;
inline constexpr const char* kForegroundJobPath = OSTRAVANDER_FOREGROUND_JOB;
inline constexpr const char* kExitRecorderPath = OSTRAVANDER_EXIT_RECORDER;

}  // namespace ostravander::e2e
