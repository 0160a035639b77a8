#include "terminal/signal_roles.h"

namespace ostravander::terminal::signals {

namespace {

// The set of the signals whose role passes the test.
template <typename Test>
sigset_t SignalsWhere(Test test) {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    if (test(RoleOf(signal_number))) sigaddset(&set, signal_number);
  }
  return set;
}

}  // namespace

Role RoleOf(int signal_number) {
  switch (signal_number) {
    case SIGINT:
      return Role::kInterrupt;
    case SIGWINCH:
      return Role::kResize;
    case SIGCONT:
      return Role::kContinue;
    case SIGTSTP:
      return Role::kStop;
    case SIGTERM:
    case SIGHUP:
    case SIGQUIT:
      return Role::kEndRequest;
    case SIGSEGV:
    case SIGBUS:
    case SIGFPE:
    case SIGILL:
    case SIGABRT:
    case SIGTRAP:
    case SIGSYS:
      return Role::kFault;
    case SIGUSR1:
    case SIGUSR2:
    case SIGALRM:
    case SIGVTALRM:
    case SIGPROF:
    case SIGXCPU:
    case SIGXFSZ:
    case SIGIO:
    case SIGSTKFLT:
    case SIGPWR:
      return Role::kEnding;
    // Ignored by the terminal: it never raises it, and a pipe closed under
    // the console lines only makes their writes fail, so a run ends its own
    // way, with its own status. One sent from outside is ignored with the
    // rest.
    case SIGPIPE:
      return Role::kLeft;
    default:
      // The real-time signals the C library leaves to programs.
      return signal_number >= SIGRTMIN && signal_number <= SIGRTMAX ? Role::kEnding
                                                                    : Role::kLeft;
  }
}

bool EndsTheProgram(Role role) {
  return role == Role::kEndRequest || role == Role::kEnding || role == Role::kFault;
}

bool Holdable(Role role) { return role != Role::kLeft && role != Role::kFault; }

bool IsRepeatingFault(int signal_number) {
  return signal_number == SIGSEGV || signal_number == SIGBUS || signal_number == SIGFPE ||
         signal_number == SIGILL;
}

sigset_t HoldableEndings() {
  return SignalsWhere([](Role role) { return EndsTheProgram(role) && Holdable(role); });
}

sigset_t HoldableSignals() { return SignalsWhere(Holdable); }

}  // namespace ostravander::terminal::signals
