/*
 * Puts a refused clock setting into words, as lines for a dialog or as one line of text. Both
 * forms take fixed texts from ReasonFor, except for kFailed, where the system's message comes
 * first.
 */
#include "timectl/clock_refusal.h"

#include "platform/code_page_437.h"
#include "platform/wrapped_text.h"
#include "timectl/dialog_lines.h"

namespace ostravander::timectl {

namespace {

using platform::ClockSetOutcome;

constexpr std::size_t kMessageLines = 4;

// The texts are not wrapped, so each must fit kDialogWidth: the longest have 49 characters of the
// 50. They are plain ASCII, which reads the same in code page 437 and UTF-8.
const char* ReasonFor(ClockSetOutcome outcome) {
  switch (outcome) {
    case ClockSetOutcome::kSet: return "";
    case ClockSetOutcome::kAutomaticSync: return "Automatic time sync is on: timedatectl set-ntp no";
    case ClockSetOutcome::kTimeDaemonRuns: return "Automatic time sync is on: stop its daemon first.";
    case ClockSetOutcome::kServiceBusy: return "The time service is busy; try again shortly.";
    case ClockSetOutcome::kPasswordNotAsked: return "A password is needed, but none could be asked.";
    case ClockSetOutcome::kNotAllowed: return "Refused: not allowed, or a wrong or no password.";
    case ClockSetOutcome::kSystemForbids: return "This system does not let its clock be set.";
    case ClockSetOutcome::kPasswordTimedOut: return "No password came in time; the clock is unchanged.";
    case ClockSetOutcome::kNoAnswer: return "No answer came; nothing is known to have changed.";
    case ClockSetOutcome::kNeedsAdministrator: return "Setting the clock needs root (try sudo).";
    case ClockSetOutcome::kFailed: break;
  }
  return "The clock could not be set.";
}

}  // namespace

std::string RefusalReason(const platform::ClockSetResult& result) {
  if (result.outcome != ClockSetOutcome::kFailed) return ReasonFor(result.outcome);
  std::string reason;
  for (const char c : result.message) {
    // Unsigned, since a signed char would put UTF-8 bytes from 0x80 up below 0x20 and blank them.
    const auto byte = static_cast<unsigned char>(c);
    reason += byte < 0x20 || byte == 0x7F ? ' ' : c;
  }
  const std::size_t first = reason.find_first_not_of(' ');
  if (first == std::string::npos) return ReasonFor(result.outcome);
  // "\tNo bus\n" has become " No bus ": first is 1, the last letter is at 6, so 6 characters
  // remain.
  return reason.substr(first, reason.find_last_not_of(' ') - first + 1);
}

std::vector<std::string> RefusalLines(const platform::ClockSetResult& result) {
  if (result.outcome == ClockSetOutcome::kFailed && !result.message.empty()) {
    // Converted before wrapping, so that one byte is one column when widths are counted.
    std::vector<std::string> lines = platform::WrapAtBlanks(
        platform::Cp437FromUtf8(result.message), kDialogWidth, kMessageLines);
    // A message that wraps to no lines falls through to the general text, so the result is never
    // empty.
    if (!lines.empty()) return lines;
  }
  return {ReasonFor(result.outcome)};
}

}  // namespace ostravander::timectl
