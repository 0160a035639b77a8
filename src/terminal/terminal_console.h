#pragma once

#include <string_view>

#include "platform/console.h"

namespace ostravander::terminal {

class Terminal;

// The terminal as the host's console: the terminal given back, and the lines
// on standard output and standard error.
class TerminalConsole final : public platform::Console {
 public:
  explicit TerminalConsole(Terminal& terminal) : terminal_(terminal) {}
  void RestoreTerminal() override;
  bool WriteErrorLine(std::string_view text) override;

 protected:
  bool WriteLine(std::string_view text, platform::ConsoleColour colour) override;

 private:
  Terminal& terminal_;
};

}  // namespace ostravander::terminal
