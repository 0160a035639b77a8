#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include "platform/input_event.h"

namespace ostravander::platform {

// The keyboard and the mouse, and the host's wait: the only place where the
// program lets time pass. While it waits, the host serves everything pending
// in it (a request to set the clock, the screen's bytes, a resize or a
// continue, which it redraws itself); it returns to the caller, who draws.
class Input {
 public:
  using Condition = std::function<bool()>;

  virtual ~Input() = default;
  // The next key or mouse event, waiting at most timeout; nothing if the time
  // ran out first.
  virtual std::optional<InputEvent> NextEvent(std::chrono::milliseconds timeout) = 0;
  // Lets the time pass until done holds (an empty one never does) or timeout
  // has passed; whether done holds. Keys and clicks wait meanwhile.
  virtual bool WaitUntil(const Condition& done, std::chrono::milliseconds timeout) = 0;
  // Throws away every key and mouse event already waiting, an escape
  // sequence already begun included, without waiting for more. A Ctrl-Break
  // is kept.
  virtual void DrainInput() = 0;
};

}  // namespace ostravander::platform
