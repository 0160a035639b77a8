#pragma once

#include <functional>

#include "platform/terminal_loan.h"

namespace ostravander::terminal {

class Terminal;

// The terminal as the host lends it: another program (a password agent)
// borrows it for a while.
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
