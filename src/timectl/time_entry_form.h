#pragma once

#include "platform/clock.h"
#include "toolkit/toolkit.h"

namespace ostravander::timectl {

// The "Time Control Window": takes a 12-hour time, checks it and sets the
// machine's clock.
void TimeEntryForm(toolkit::Toolkit& toolkit, platform::Clock& clock);

}  // namespace ostravander::timectl
