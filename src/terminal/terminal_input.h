#pragma once

#include <chrono>
#include <optional>

#include "platform/input.h"

namespace ostravander::terminal {

class Terminal;

// The terminal as the host's input: its keys and clicks, and the waits.
class TerminalInput final : public platform::Input {
 public:
  explicit TerminalInput(Terminal& terminal) : terminal_(terminal) {}
  std::optional<platform::InputEvent> NextEvent(std::chrono::milliseconds timeout) override;
  bool WaitUntil(const Condition& done, std::chrono::milliseconds timeout) override;
  void DrainInput() override;

 private:
  Terminal& terminal_;
};

}  // namespace ostravander::terminal
