/*
 * Blocks the holdable signals for a scope by changing the signal mask.
 */
#include "terminal/held_signals.h"

#include "terminal/signal_roles.h"

namespace ostravander::terminal::signals {

HeldSignals::HeldSignals() {
  const sigset_t holdable = HoldableSignals();
  ::sigprocmask(SIG_BLOCK, &holdable, &previous_);
}

// Restoring the saved mask, not unblocking, keeps an outer holder's block in force.
HeldSignals::~HeldSignals() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace ostravander::terminal::signals
