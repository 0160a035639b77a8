#pragma once

#include "platform/machine.h"
#include "toolkit/toolkit.h"

namespace ostravander::screens {

// The product, its version and the host's memory figures.
void AboutBox(toolkit::Toolkit& toolkit, platform::Machine& machine);

}  // namespace ostravander::screens
