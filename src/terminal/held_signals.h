#pragma once

#include <signal.h>

namespace ostravander::terminal::signals {

// Holds back the handled signals while alive, so that no handler writes into
// the middle of an escape sequence, nor a restore under way is cut short.
// A fault is never held: it cannot wait.
class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace ostravander::terminal::signals
