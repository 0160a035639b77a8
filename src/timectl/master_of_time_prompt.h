#pragma once

#include "platform/clock.h"
#include "toolkit/toolkit.h"

namespace ostravander::timectl {

// Shows the time of this moment with Accept and Refuse; Refuse opens the time
// entry form.
void MasterOfTimePrompt(toolkit::Toolkit& toolkit, platform::Clock& clock);

}  // namespace ostravander::timectl
