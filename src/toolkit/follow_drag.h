#pragma once

#include <functional>

#include "toolkit/toolkit.h"

namespace ostravander::toolkit {

// Follows the pointer while the left button is held down: calls on_motion
// with each cell it moves to, until the button is released.
void FollowDrag(Toolkit& toolkit, const std::function<void(int col, int row)>& on_motion);

}  // namespace ostravander::toolkit
