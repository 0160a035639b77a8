#pragma once

#include <string>

namespace ostravander::platform {

// How a request to set the clock ended. Every outcome but kSet leaves the
// clock as it was, or (kNoAnswer) not known to have changed.
enum class ClockSetOutcome {
  kSet,
  kAutomaticSync,      // the time service's network time is on and would undo the change
  kTimeDaemonRuns,     // without the service: a time daemon steers the clock
  kServiceBusy,        // the time service is still busy with an earlier request
  kPasswordNotAsked,   // a password is needed, and none could be asked
  kNotAllowed,         // not allowed, or the password was wrong or cancelled
  kSystemForbids,      // the system itself does not let the clock be set (a container)
  kPasswordTimedOut,   // the time service's own wait for the password ran out
  kNoAnswer,           // the program's own, longer wait for the service ran out
  kNeedsAdministrator, // setting it directly takes root
  kFailed,             // anything else, with its own message
};

// What came of a request to set the clock: its outcome and, for kFailed,
// the message the system gave, as it gave it (UTF-8 of any length; empty
// where there was none). What the user reads of it is the dialogs' to say.
struct ClockSetResult {
  ClockSetOutcome outcome = ClockSetOutcome::kSet;
  std::string message;
  // Network time was turned off on the way, at the user's word, and stays
  // off whatever came of the rest.
  bool network_time_off = false;
  bool ok() const { return outcome == ClockSetOutcome::kSet; }
  friend bool operator==(const ClockSetResult&, const ClockSetResult&) = default;
};

}  // namespace ostravander::platform
