#include "toolkit/follow_drag.h"

namespace ostravander::toolkit {

void FollowDrag(Toolkit& toolkit, const std::function<void(int col, int row)>& on_motion) {
  for (;;) {
    const InputEvent event = toolkit.WaitForEvent();
    if (event.kind == InputEvent::Kind::kMouseRelease) return;
    if (event.kind == InputEvent::Kind::kMouseMotion) on_motion(event.col, event.row);
  }
}

}  // namespace ostravander::toolkit
