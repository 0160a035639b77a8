#pragma once

namespace ostravander::platform {

// The PC speaker: a terminal's bell stands in for it.
class Sound {
 public:
  virtual ~Sound() = default;
  virtual void Tone(int frequency_hz, int duration_ms) = 0;
};

}  // namespace ostravander::platform
