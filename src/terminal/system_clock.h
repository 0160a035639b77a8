#pragma once

#include <signal.h>

#include "platform/clock.h"
#include "platform/clock_setting.h"
#include "terminal/program_wait.h"
#include "terminal/terminal_signals.h"
#include "terminal/time_service.h"

namespace ostravander::platform {

// What setting the clock needs of the terminal: a password agent borrows it
// while it asks.
class TerminalLoan {
 public:
  virtual ~TerminalLoan() = default;
  virtual int TerminalFd() const = 0;
  // The signals as the program was started with them, which a program
  // started from it gets.
  virtual const terminal_signals::StartingSignals& InheritedSignals() const = 0;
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

// Sets the clock to today's date at the given time of day the way the
// system does: through its time service where there is one, with a password
// asked on the terminal where the service wants one, and directly where
// there is no service. Every wait is the program's own.
ClockSetResult SetSystemClockToday(const TimeOfDay& time, TerminalLoan& terminal,
                                   ProgramWait& wait,
                                   const TimeService::Options& service_options = {});

}  // namespace ostravander::platform
