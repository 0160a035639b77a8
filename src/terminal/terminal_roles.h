#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string_view>

#include "platform/console.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/sound.h"
#include "platform/terminal_loan.h"

// The roles the terminal plays for the host, each an object of its own over
// the one terminal: a screen that only draws is handed the display alone.
namespace ostravander::terminal {

class Terminal;

class TerminalDisplay final : public platform::Display {
 public:
  explicit TerminalDisplay(Terminal& terminal) : terminal_(terminal) {}
  void Present(const platform::ScreenCells& cells, const platform::TextCursor& cursor) override;
  bool ShowsLineDrawing() const override;

 private:
  Terminal& terminal_;
};

class TerminalInput final : public platform::Input {
 public:
  explicit TerminalInput(Terminal& terminal) : terminal_(terminal) {}
  std::optional<platform::InputEvent> NextEvent(std::chrono::milliseconds timeout) override;
  bool WaitUntil(const Condition& done, std::chrono::milliseconds timeout) override;
  void DrainInput() override;

 private:
  Terminal& terminal_;
};

class TerminalSound final : public platform::Sound {
 public:
  explicit TerminalSound(Terminal& terminal) : terminal_(terminal) {}
  void Tone(int frequency_hz, int duration_ms) override;

 private:
  Terminal& terminal_;
};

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

// Another program (a password agent) borrows the terminal for a while.
class TerminalLender final : public platform::TerminalLoan {
 public:
  explicit TerminalLender(Terminal& terminal) : terminal_(terminal) {}
  int TerminalFd() const override;
  void LendTerminal(std::function<void()> lent) override;
  void TakeTerminalBack() override;

 private:
  Terminal& terminal_;
};

}  // namespace ostravander::terminal
