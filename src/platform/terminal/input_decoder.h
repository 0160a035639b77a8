#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input_event.h"

namespace ostravander::platform {

// Turns the bytes a terminal sends into key and mouse events, with no terminal
// in sight. It knows the xterm sequences (CSI and SS3, with modifiers), the
// Linux console's forms and xterm mouse reports (SGR 1006 and the classic
// form). A lone Esc is held until kEscTimeout passes without a following byte.
// Mouse positions are terminal cells from 1; the backend maps them to the screen.
class InputDecoder {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kEscTimeout{25};

  // Bytes read at time now. Returns every event they complete.
  std::vector<InputEvent> Feed(std::string_view bytes, Clock::time_point now);
  // No bytes arrived by time now: reports a pending lone Esc (or a sequence cut
  // short) once kEscTimeout has passed since its last byte.
  std::vector<InputEvent> Expire(Clock::time_point now);
  // When Expire next has something to report, if anything is pending.
  std::optional<Clock::time_point> Deadline() const;

 private:
  void DecodePending(std::vector<InputEvent>& events);

  std::string pending_;
  Clock::time_point last_byte_{};
  // An overlong sequence was cut off: its remaining parameters and final byte
  // are skipped as they arrive instead of being stored.
  bool skipping_overlong_ = false;
};

}  // namespace ostravander::platform
