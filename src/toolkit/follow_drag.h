#pragma once

#include <functional>

#include "toolkit/toolkit.h"

namespace ostravander::toolkit {

// Follows the pointer while the left button is held down: calls on_motion
// with each cell it moves to, until the button is released (true) or its
// release is lost (false), when the drag ends where it stands and the press
// is to choose nothing.
bool FollowDrag(Toolkit& toolkit, const std::function<void(int col, int row)>& on_motion);

}  // namespace ostravander::toolkit
