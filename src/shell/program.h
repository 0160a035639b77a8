#pragma once

#include "platform/host.h"
#include "toolkit/toolkit.h"

namespace ostravander::shell {

inline constexpr int kExitNormal = 0;
inline constexpr int kExitBreak = 255;
// The host failed under the program, or its farewell could not be written.
inline constexpr int kExitFailure = 1;
// What begins each line the program writes on standard error.
inline constexpr const char* kErrorPrefix = "ostravander: ";

// The whole program on the given host, from start-up to farewell; returns the
// exit code. A break ends it with ^C, and with the line a screen had left
// untold on standard error; a host that can no longer wait ends it with the
// reason there.
int RunProgram(const platform::Host& host);
// The same on a toolkit already made on that host, such as one with a memory
// limit.
int RunProgram(toolkit::Toolkit& toolkit, const platform::Host& host);

// Waits while a diskette motor runs, for at most 91 timer ticks, with a line
// on the console to say so.
void WaitForDiskMotor(const platform::Host& host);

}  // namespace ostravander::shell
