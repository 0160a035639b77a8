/*
 * Pairs the outcome of a request to set the clock with one line of text for the screen. Each
 * outcome has a fixed sentence, empty for success; only a failure that brings its own detail shows
 * that text instead, cut to width and reduced to printable ASCII.
 */
#include "platform/clock_setting.h"

namespace ostravander::platform {

namespace {

std::string ReasonFor(ClockSetOutcome outcome) {
  switch (outcome) {
    case ClockSetOutcome::kSet:
      return "";
    case ClockSetOutcome::kAutomaticSync:
      return "Automatic time sync is on: timedatectl set-ntp no";
    case ClockSetOutcome::kTimeDaemonRuns:
      return "Automatic time sync is on: stop its daemon first.";
    case ClockSetOutcome::kServiceBusy:
      return "The time service is busy; try again shortly.";
    case ClockSetOutcome::kPasswordNotAsked:
      return "A password is needed, but none could be asked.";
    case ClockSetOutcome::kNotAllowed:
      return "Refused: not allowed, or a wrong or no password.";
    case ClockSetOutcome::kSystemForbids:
      return "This system does not let its clock be set.";
    case ClockSetOutcome::kPasswordTimedOut:
      return "No password came in time; the clock is unchanged.";
    case ClockSetOutcome::kNoAnswer:
      return "No answer came; nothing is known to have changed.";
    case ClockSetOutcome::kNeedsAdministrator:
      return "Setting the clock needs root (try sudo).";
    // Leaves the switch for the general sentence below, so a kFailed without detail still gives a
    // reason.
    case ClockSetOutcome::kFailed:
      break;
  }
  return "The clock could not be set.";
}

// A message from another program is shown as one line of plain ASCII: the
// screen's characters are the PC's, not the message's UTF-8.
std::string FitToShow(std::string_view message) {
  std::string line(message.substr(0, kClockReasonWidth));
  for (char& c : line) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20) c = ' ';
    if (byte >= 0x7F) c = '?';
  }
  return line;
}

}  // namespace

ClockSetResult ClockSetResultOf(ClockSetOutcome outcome, std::string_view detail) {
  // Detail given with another outcome is ignored in favour of the fixed sentence.
  if (outcome == ClockSetOutcome::kFailed && !detail.empty()) return {outcome, FitToShow(detail)};
  return {outcome, ReasonFor(outcome)};
}

}  // namespace ostravander::platform
