#pragma once

#include <chrono>
#include <optional>

#include "platform/input_event.h"

namespace ostravander::platform {

// The keyboard and the mouse.
class Input {
 public:
  virtual ~Input() = default;
  // The next key or mouse event, waiting at most timeout; nothing if the time
  // ran out first.
  virtual std::optional<InputEvent> NextEvent(std::chrono::milliseconds timeout) = 0;
  // Throws away every key and mouse event already waiting, an escape
  // sequence already begun included, without waiting for more. A Ctrl-Break
  // is kept.
  virtual void DrainInput() = 0;
};

}  // namespace ostravander::platform
