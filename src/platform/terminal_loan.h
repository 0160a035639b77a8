#pragma once

namespace ostravander::platform {

// The terminal lent to another program for a while, such as a password agent
// that asks on it: a role the terminal plays for the host's system services.
class TerminalLoan {
 public:
  virtual ~TerminalLoan() = default;
  virtual int TerminalFd() const = 0;
  // The terminal as the user had it: normal screen, cooked mode, a cursor.
  virtual void LendTerminal() = 0;
  // Raw mode and the program's screen again, with what was typed meanwhile
  // thrown away.
  virtual void TakeTerminalBack() = 0;
};

// The terminal lent for as long as the object lives: however the scope is
// left, the terminal comes back.
class LentTerminal {
 public:
  explicit LentTerminal(TerminalLoan& loan) : loan_(loan) { loan_.LendTerminal(); }
  ~LentTerminal() { loan_.TakeTerminalBack(); }
  LentTerminal(const LentTerminal&) = delete;
  LentTerminal& operator=(const LentTerminal&) = delete;

 private:
  TerminalLoan& loan_;
};

}  // namespace ostravander::platform
