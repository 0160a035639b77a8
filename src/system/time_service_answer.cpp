/*
 * Sorts D-Bus errors by name and, where one name covers several cases, by the message text. The
 * yes-or-no questions help choose a next step, while ResultOfServiceError gives the outcome to
 * report. The two may class a name differently: Disconnected means no bus to one and no answer to
 * the other.
 */
#include "system/time_service_answer.h"

namespace ostravander::system {

using platform::ClockSetOutcome;
using platform::ClockSetResult;

namespace {

constexpr std::string_view kAutomaticSyncEnabled =
    "org.freedesktop.timedate1.AutomaticTimeSyncEnabled";
constexpr std::string_view kServiceBusyMessage = "Previous request is not finished, refusing.";
constexpr std::string_view kInteractiveAuthorizationRequired =
    "org.freedesktop.DBus.Error.InteractiveAuthorizationRequired";
constexpr std::string_view kAccessDenied = "org.freedesktop.DBus.Error.AccessDenied";
// Compared as a prefix, so whatever reason follows the colon does not matter.
constexpr std::string_view kSystemForbidsPrefix = "Failed to set local time:";
constexpr std::string_view kNoReply = "org.freedesktop.DBus.Error.NoReply";
// The bus's own NoReply for a service that ended (crashed, was restarted)
// with the request in hand: what it did of it is not known.
constexpr std::string_view kServiceEndedMessage =
    "Message recipient disconnected from message bus without replying";
constexpr std::string_view kDisconnected = "org.freedesktop.DBus.Error.Disconnected";

}  // namespace

bool MeansNoService(std::string_view error_name) {
  return error_name == "org.freedesktop.DBus.Error.ServiceUnknown" ||
         error_name == "org.freedesktop.DBus.Error.NameHasNoOwner";
}

bool MeansNoBus(std::string_view error_name) {
  return error_name == "org.freedesktop.DBus.Error.NoServer" ||
         error_name == kDisconnected ||
         error_name == "org.freedesktop.DBus.Error.FileNotFound" ||
         // sd-bus names other local failures after their errno.
         error_name.starts_with("System.Error.");
}

// Looks at the name alone, so it holds for the busy case too, which differs only in its message.
bool MeansAutomaticSyncRefusal(std::string_view error_name) {
  return error_name == kAutomaticSyncEnabled;
}

bool MeansPasswordWanted(std::string_view error_name) {
  return error_name == kInteractiveAuthorizationRequired;
}

// Expects an error: an empty name, which stands for done elsewhere, would come out as kFailed.
ClockSetResult ResultOfServiceError(std::string_view error_name, std::string_view message) {
  const auto result = [](ClockSetOutcome outcome) { return ClockSetResult{outcome, ""}; };
  if (error_name == kAutomaticSyncEnabled) {
    return result(message == kServiceBusyMessage ? ClockSetOutcome::kServiceBusy
                                                 : ClockSetOutcome::kAutomaticSync);
  }
  if (error_name == kInteractiveAuthorizationRequired) {
    return result(ClockSetOutcome::kPasswordNotAsked);
  }
  if (error_name == kAccessDenied) {
    return result(message.starts_with(kSystemForbidsPrefix) ? ClockSetOutcome::kSystemForbids
                                                            : ClockSetOutcome::kNotAllowed);
  }
  if (error_name == kNoReply) {
    // Only the exact text tells a service that ended from a password wait that ran out; a NoReply
    // worded otherwise counts as the latter.
    return result(message == kServiceEndedMessage ? ClockSetOutcome::kNoAnswer
                                                  : ClockSetOutcome::kPasswordTimedOut);
  }
  if (error_name == kNoAnswerInTime || error_name == "System.Error.ETIMEDOUT" ||
      error_name == kDisconnected) {
    return result(ClockSetOutcome::kNoAnswer);
  }
  // System.Error.EPERM with no message gives kFailed with the text "System.Error.EPERM".
  return {ClockSetOutcome::kFailed, std::string(message.empty() ? error_name : message)};
}

}  // namespace ostravander::system
