#pragma once

#include <signal.h>

// What the program does with each signal: the table that the handlers, their
// installing and the holding back all read.
namespace ostravander::terminal::signals {

enum class Role {
  kLeft,       // left as the program found it: its default does not end the program
  kInterrupt,  // SIGINT: a break
  kResize,     // SIGWINCH
  kContinue,   // SIGCONT
  kStop,       // SIGTSTP
  // A request to end from outside: whatever handler the program found runs,
  // and the program ends.
  kEndRequest,
  // Any other signal whose default ends the program: one the program found
  // handled is left to that handler.
  kEnding,
  // A fault of the program's own, or one that can be: it cannot wait.
  kFault,
};

Role RoleOf(int signal_number);

bool EndsTheProgram(Role role);

// A fault cannot wait: holding it back would only kill the process.
bool Holdable(Role role);

// A fault that the kernel raises at an instruction, which runs again when the
// handler returns.
bool IsRepeatingFault(int signal_number);

// The endings that wait while one of them, or a stop, gives the terminal
// back: run at once, a second would find the restore under way and end the
// program with it cut short.
sigset_t HoldableEndings();

// Every signal the program handles that can wait.
sigset_t HoldableSignals();

}  // namespace ostravander::terminal::signals
