#pragma once

#include "platform/clock.h"
#include "toolkit/toolkit.h"

namespace ostravander::timectl {

// The "Time Control Window": takes a 12-hour time, checks it and sets the
// machine's clock, the one screen given the power to.
void TimeEntryForm(toolkit::Toolkit& toolkit, platform::ClockSetter& clock_setter);

}  // namespace ostravander::timectl
