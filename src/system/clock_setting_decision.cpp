#include "system/clock_setting_decision.h"

namespace ostravander::system {

using platform::ClockSetOutcome;
using platform::ClockSetResult;

namespace {

bool NothingToAsk(const ServiceAnswer& answer) {
  return MeansNoService(answer.error_name) || MeansNoBus(answer.error_name);
}

}  // namespace

// SetTime, and once more with a password where the service wants one and an
// agent got ready to ask it; the agent is ended before the terminal comes
// back.
loop::Task<ClockSetResult> DecideClockSetting(ClockSettingParts parts, ClockTarget target) {
  if (parts.service == nullptr) co_return parts.direct.SetDirectly(target.time);
  const AutomaticSyncAnswer read = co_await parts.service->ReadAutomaticSync();
  if (NothingToAsk(read.answer)) co_return parts.direct.SetDirectly(target.time);
  if (!read.answer.done()) {
    co_return ResultOfServiceError(read.answer.error_name, read.answer.message);
  }
  if (read.on) co_return ClockSetResult{ClockSetOutcome::kAutomaticSync, ""};
  ServiceAnswer answer = co_await parts.service->MoveClockBy(target.difference, false);
  if (MeansPasswordWanted(answer.error_name) && !parts.root) {
    if (std::unique_ptr<PasswordPrompt> prompt = parts.agents.Start()) {
      if (co_await prompt->Ready()) {
        answer = co_await parts.service->MoveClockBy(target.difference, true);
      }
      co_await prompt->End();
    }
  }
  if (answer.done()) co_return ClockSetResult{};
  // The service went before it took the request: it did nothing.
  if (MeansNoService(answer.error_name)) co_return parts.direct.SetDirectly(target.time);
  co_return ResultOfServiceError(answer.error_name, answer.message);
}

}  // namespace ostravander::system
