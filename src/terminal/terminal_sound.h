#pragma once

#include "platform/sound.h"

namespace ostravander::terminal {

class Terminal;

// The terminal as the host's sound: its bell.
class TerminalSound final : public platform::Sound {
 public:
  explicit TerminalSound(Terminal& terminal) : terminal_(terminal) {}
  void Tone(int frequency_hz, int duration_ms) override;

 private:
  Terminal& terminal_;
};

}  // namespace ostravander::terminal
