#include "system/clock_setting_policy.h"

namespace ostravander::system {

using platform::ClockSetOutcome;
using platform::ClockSetResult;

namespace {

bool NothingToAsk(const ServiceAnswer& answer) {
  return MeansNoService(answer.error_name) || MeansNoBus(answer.error_name);
}

// SetTime, and once more with a password where the service wants one and an
// agent is there to ask it.
ServiceAnswer MoveClock(const ClockSettingParts& parts, std::chrono::microseconds difference) {
  ServiceAnswer answer = parts.service->MoveClockBy(difference, false);
  if (!MeansPasswordWanted(answer.error_name) || parts.root) return answer;
  if (const std::unique_ptr<PasswordPrompt> prompt = parts.agents.Start()) {
    answer = parts.service->MoveClockBy(difference, true);
  }
  return answer;
}

}  // namespace

ClockSetResult DecideClockSetting(const ClockSettingParts& parts, const ClockTarget& target) {
  if (parts.service == nullptr) return parts.direct.SetDirectly(target.time);
  bool automatic_sync = false;
  const ServiceAnswer read = parts.service->ReadAutomaticSync(automatic_sync);
  if (NothingToAsk(read)) return parts.direct.SetDirectly(target.time);
  if (!read.done()) return ResultOfServiceError(read.error_name, read.message);
  if (automatic_sync) return {ClockSetOutcome::kAutomaticSync, ""};
  const ServiceAnswer answer = MoveClock(parts, target.difference);
  if (answer.done()) return {};
  // The service went before it took the request: it did nothing.
  if (MeansNoService(answer.error_name)) return parts.direct.SetDirectly(target.time);
  return ResultOfServiceError(answer.error_name, answer.message);
}

}  // namespace ostravander::system
