#pragma once

#include "toolkit/toolkit.h"

namespace ostravander::screens {

// Throws away the keys and mouse events typed ahead, without waiting.
void DrainKeyboard(toolkit::Toolkit& toolkit);

}  // namespace ostravander::screens
