#pragma once

#include <signal.h>

namespace ostravander::loop {

// The signals as the program found them at its start, which a program it
// starts gets in its turn: those held back, and those ignored (nohup).
struct StartingSignals {
  sigset_t blocked;
  sigset_t ignored;
};

// Read before the program changes any.
StartingSignals ReadStartingSignals();

}  // namespace ostravander::loop
