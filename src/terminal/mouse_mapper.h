#pragma once

#include <deque>
#include <optional>

#include "platform/input_event.h"

namespace ostravander::terminal {

// Turns mouse events from terminal cells into screen cells. Events outside
// the screen are dropped, with one exception: the release that ends a press
// the screen received comes through at the nearest screen cell, so that every
// press the program sees is followed by its release, or else by word that
// the release was lost.
class MouseMapper {
 public:
  void SetOrigin(int col_offset, int row_offset) {
    col_offset_ = col_offset;
    row_offset_ = row_offset;
  }
  // Appends what the event becomes on the screen, if anything. A press that
  // comes while one is held tells that the terminal lost the first's release.
  void Map(const platform::InputEvent& event, std::deque<platform::InputEvent>& into);
  // The press held, if any, will see no release: the terminal's reports go
  // elsewhere for now. What the program is told of it.
  std::optional<platform::InputEvent> LoseButton();

 private:
  int col_offset_ = 0;
  int row_offset_ = 0;
  bool pressed_ = false;
};

}  // namespace ostravander::terminal
