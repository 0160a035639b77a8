#pragma once

#include "platform/host.h"
#include "toolkit/toolkit.h"

namespace ostravander::shell {

inline constexpr int kExitNormal = 0;
inline constexpr int kExitBreak = 255;

// The whole program on the given host, from start-up to farewell; returns the
// exit code.
int RunProgram(const platform::Host& host);
// The same on a toolkit already made on that host, such as one with a memory
// limit.
int RunProgram(toolkit::Toolkit& toolkit, const platform::Host& host);

// Waits while a diskette motor runs, for at most 91 timer ticks, with a line
// on the console to say so.
void WaitForDiskMotor(const platform::Host& host);

}  // namespace ostravander::shell
