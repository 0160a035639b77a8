#pragma once

#include "platform/platform.h"
#include "toolkit/toolkit.h"

namespace ostravander::shell {

inline constexpr int kExitNormal = 0;
inline constexpr int kExitBreak = 255;

// The whole program on the given host, from start-up to farewell; returns the
// exit code.
int RunProgram(platform::Platform& host);
// The same on a toolkit already made, such as one with a memory limit.
int RunProgram(toolkit::Toolkit& toolkit);

// Waits while a diskette motor runs, for at most 91 timer ticks.
void WaitForDiskMotor(platform::Platform& host);

}  // namespace ostravander::shell
