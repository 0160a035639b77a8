#pragma once

#include <functional>

namespace ostravander::platform {

// The terminal lent to another program for a while, such as a password agent
// that asks on it: a role the terminal plays for the host's system services.
// Neither step waits: each is pending in the host's wait.
class TerminalLoan {
 public:
  virtual ~TerminalLoan() = default;
  virtual int TerminalFd() const = 0;
  // Gives the user's terminal back as they had it (normal screen, cooked
  // mode, a cursor) once the program's screen bytes are out, and then runs
  // lent, from the host's wait: it may only record that the loan began.
  virtual void LendTerminal(std::function<void()> lent) = 0;
  // Raw mode and the program's screen again, with what was typed meanwhile
  // thrown away; the screen is drawn anew at the next wait. A loan not begun
  // yet is called off: its lent never runs.
  virtual void TakeTerminalBack() = 0;
};

// The terminal lent for as long as the object lives: however the scope is
// left, the terminal comes back.
class LentTerminal {
 public:
  LentTerminal(TerminalLoan& loan, std::function<void()> lent) : loan_(loan) {
    loan_.LendTerminal(std::move(lent));
  }
  ~LentTerminal() { loan_.TakeTerminalBack(); }
  LentTerminal(const LentTerminal&) = delete;
  LentTerminal& operator=(const LentTerminal&) = delete;

 private:
  TerminalLoan& loan_;
};

}  // namespace ostravander::platform
