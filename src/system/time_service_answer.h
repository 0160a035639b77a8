#pragma once

#include <string>
#include <string_view>

#include "platform/clock_setting.h"

namespace ostravander::system {

// How a request to the time service went: done, or the D-Bus error the bus
// or the service gave.
struct ServiceAnswer {
  std::string error_name;  // empty when done
  std::string message;
  bool done() const { return error_name.empty(); }
  friend bool operator==(const ServiceAnswer&, const ServiceAnswer&) = default;
};

// How the read of whether automatic synchronisation is on went, and what it
// read: on only where the read was done.
struct AutomaticSyncAnswer {
  ServiceAnswer answer;
  bool on = false;
  friend bool operator==(const AutomaticSyncAnswer&, const AutomaticSyncAnswer&) = default;
};

// The D-Bus error of the program's own wait for an answer running out.
inline constexpr std::string_view kNoAnswerInTime = "org.freedesktop.DBus.Error.Timeout";

// Whether an error says the service is not there to ask (no owner, cannot be
// started): it has done nothing, and the clock is then set directly.
bool MeansNoService(std::string_view error_name);
// Whether an error says the bus itself failed or went away. Before a request
// is sent, that too sends the program to the clock itself; after, nothing is
// known of what the service did.
bool MeansNoBus(std::string_view error_name);
// Whether an error is the service's refusal while network time steers the
// clock, or while it is still turning it off (busy).
bool MeansAutomaticSyncRefusal(std::string_view error_name);
// Whether an error says the service wants to ask for a password.
bool MeansPasswordWanted(std::string_view error_name);
// What an error of the service means: its outcome, and for one outside the
// known errors the service's own message (or, without one, the error's name).
platform::ClockSetResult ResultOfServiceError(std::string_view error_name,
                                              std::string_view message);

}  // namespace ostravander::system
