/*
 * Queries the signal mask and each signal's disposition, changing neither.
 */
#include "loop/starting_signals.h"

namespace ostravander::loop {

StartingSignals ReadStartingSignals() {
  StartingSignals found{};
  ::sigprocmask(SIG_BLOCK, nullptr, &found.blocked);
  sigemptyset(&found.ignored);
  for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
    struct sigaction current {};
    // Numbers sigaction refuses, such as those libc reserves for itself, fail here and stay out of
    // the set.
    if (::sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN &&
        (current.sa_flags & SA_SIGINFO) == 0) {
      sigaddset(&found.ignored, signal_number);
    }
  }
  return found;
}

}  // namespace ostravander::loop
