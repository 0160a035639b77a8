/*
 * Shifts mouse events to screen cells and passes others on unchanged; pressed_, shared by Map and
 * LoseButton, is true only while a press that landed on the screen awaits its release.
 */
#include "terminal/mouse_mapper.h"

#include <algorithm>

#include "platform/text_screen.h"

namespace ostravander::terminal {

using platform::InputEvent;
using platform::kScreenColumns;
using platform::kScreenRows;

void MouseMapper::Map(const InputEvent& event, std::deque<InputEvent>& into) {
  if (!event.IsMouse()) {
    into.push_back(event);
    return;
  }
  InputEvent mapped = event;
  // With a column offset of 10, terminal column 11 becomes 1, the first on the screen.
  mapped.col -= col_offset_;
  mapped.row -= row_offset_;
  const bool on_screen = mapped.col >= 1 && mapped.col <= kScreenColumns && mapped.row >= 1 &&
                         mapped.row <= kScreenRows;
  switch (event.kind) {
    case InputEvent::Kind::kMousePress:
      // Comes before pressed_ is overwritten, and ends the held press even where the new one lands
      // outside.
      if (auto lost = LoseButton()) into.push_back(*lost);
      pressed_ = on_screen;
      break;
    case InputEvent::Kind::kMouseRelease:
      if (!pressed_) return;
      pressed_ = false;
      mapped.col = std::clamp(mapped.col, 1, kScreenColumns);
      mapped.row = std::clamp(mapped.row, 1, kScreenRows);
      into.push_back(mapped);
      return;
    default:
      break;
  }
  if (on_screen) into.push_back(mapped);
}

std::optional<InputEvent> MouseMapper::LoseButton() {
  if (!pressed_) return std::nullopt;
  pressed_ = false;
  return InputEvent::MouseLost();
}

}  // namespace ostravander::terminal
