#pragma once

#include "platform/clock.h"
#include "toolkit/toolkit.h"

namespace ostravander::timectl {

// Shows the time of this moment with Accept and Refuse; Refuse opens the time
// entry form, to which it hands the power to set the clock.
void MasterOfTimePrompt(toolkit::Toolkit& toolkit, platform::Clock& clock,
                        platform::ClockSetter& clock_setter);

}  // namespace ostravander::timectl
