#include "terminal/mouse_mapper.h"

#include <algorithm>

#include "platform/text_screen.h"

namespace ostravander::platform {

std::optional<InputEvent> MouseMapper::Map(const InputEvent& event) {
  if (!event.IsMouse()) return event;
  InputEvent mapped = event;
  mapped.col -= col_offset_;
  mapped.row -= row_offset_;
  const bool on_screen = mapped.col >= 1 && mapped.col <= kScreenColumns && mapped.row >= 1 &&
                         mapped.row <= kScreenRows;
  switch (event.kind) {
    case InputEvent::Kind::kMousePress:
      pressed_ = on_screen;
      break;
    case InputEvent::Kind::kMouseRelease:
      if (!pressed_) return std::nullopt;
      pressed_ = false;
      mapped.col = std::clamp(mapped.col, 1, kScreenColumns);
      mapped.row = std::clamp(mapped.row, 1, kScreenRows);
      return mapped;
    default:
      break;
  }
  if (!on_screen) return std::nullopt;
  return mapped;
}

}  // namespace ostravander::platform
