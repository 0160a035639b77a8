#pragma once

#include <optional>

#include "platform/input_event.h"

namespace ostravander::platform {

// Turns mouse events from terminal cells into screen cells. Events outside
// the screen are dropped, with one exception: the release that ends a press
// the screen received comes through at the nearest screen cell, so that every
// press the program sees is followed by its release.
class MouseMapper {
 public:
  void SetOrigin(int col_offset, int row_offset) {
    col_offset_ = col_offset;
    row_offset_ = row_offset;
  }
  std::optional<InputEvent> Map(const InputEvent& event);

 private:
  int col_offset_ = 0;
  int row_offset_ = 0;
  bool pressed_ = false;
};

}  // namespace ostravander::platform
