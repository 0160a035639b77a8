/*
 * Runs a nested event loop for the length of a drag: only motion reaches the callback, and other
 * events such as keys are dropped.
 */
#include "toolkit/follow_drag.h"

namespace ostravander::toolkit {

bool FollowDrag(Toolkit& toolkit, const std::function<void(int col, int row)>& on_motion) {
  for (;;) {
    const InputEvent event = toolkit.WaitForEvent();
    if (event.kind == InputEvent::Kind::kMouseRelease) return true;
    if (event.kind == InputEvent::Kind::kMouseLost) return false;
    if (event.kind == InputEvent::Kind::kMouseMotion) on_motion(event.col, event.row);
  }
}

}  // namespace ostravander::toolkit
