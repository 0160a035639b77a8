#pragma once

#include <string>
#include <vector>

#include "platform/clock_setting.h"

namespace ostravander::timectl {

// Why the clock was not set, for the error box: the reason of a known
// outcome in one line, or the system's own message in code page 437, wrapped
// at blanks into lines no wider than the dialogs, four at most. Not centred.
std::vector<std::string> RefusalLines(const platform::ClockSetResult& result);
// The same reason as one line of UTF-8, the system's message with its
// control characters (line ends among them) as blanks.
std::string RefusalReason(const platform::ClockSetResult& result);

}  // namespace ostravander::timectl
