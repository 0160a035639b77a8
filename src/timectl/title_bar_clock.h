#pragma once

#include "platform/clock.h"
#include "toolkit/toolkit.h"

namespace ostravander::timectl {

// The idle hook of the main menu: the clock text, cut or padded to 12
// characters, in columns 67 to 78 of the title bar, whatever window is open.
void TitleBarClock(toolkit::Toolkit& toolkit, platform::Clock& clock);

}  // namespace ostravander::timectl
