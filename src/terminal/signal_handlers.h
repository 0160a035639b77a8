#pragma once

#include <signal.h>

// The handlers themselves, and how they are put in place and taken out.
namespace ostravander::terminal::signals {

// A user who ran the program with a signal ignored (nohup, a background job)
// keeps it ignored. A signal other than a request to end that already has a
// handler (a preloaded library's) is left to it. A fault is handled whatever
// was there: the program's own cannot be ignored.
bool TakesOver(int signal_number);

// Installs the program's handler for the signal by its role, keeping the
// one that was there in previous.
void InstallHandler(int signal_number, struct sigaction* previous);

// Whether the handler InstallHandler put there is in its place still: one
// that someone installed since is theirs to keep.
bool StillInstalled(int signal_number);

}  // namespace ostravander::terminal::signals
