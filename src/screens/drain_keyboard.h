#pragma once

#include "platform/input.h"

namespace ostravander::screens {

// Throws away the keys and mouse events typed ahead, without waiting.
void DrainKeyboard(platform::Input& input);

}  // namespace ostravander::screens
