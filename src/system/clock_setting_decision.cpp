#include "system/clock_setting_decision.h"

namespace ostravander::system {

using platform::ClockSetOutcome;
using platform::ClockSetResult;
using platform::NetworkTime;

namespace {

// How often the clock is asked for, while the service is still turning
// network time off: a few seconds in all.
constexpr int kSettlingTries = 25;

// What the decision asks of the service, one after the other.
enum class Request { kNetworkTimeOff, kMoveClock };

bool NothingToAsk(const ServiceAnswer& answer) {
  return MeansNoService(answer.error_name) || MeansNoBus(answer.error_name);
}

loop::Pending<ServiceAnswer> Ask(const ClockSettingParts& parts, const ClockTarget& target,
                                 Request request, bool interactive) {
  if (request == Request::kNetworkTimeOff) return parts.service->TurnNetworkTimeOff(interactive);
  return parts.service->MoveClockBy(target.difference, interactive);
}

ClockSetResult ResultOfMoving(const ClockSettingParts& parts, const ClockTarget& target,
                              const ServiceAnswer& answer) {
  if (answer.done()) return ClockSetResult{};
  // The service went before it took the request: it did nothing.
  if (MeansNoService(answer.error_name)) return parts.direct.SetDirectly(target.time);
  return ResultOfServiceError(answer.error_name, answer.message);
}

}  // namespace

// Each request, and once more with a password where the service wants one
// and an agent got ready to ask it; the agent is ended before the terminal
// comes back. Handed over, network time goes off first; the service refuses
// the clock while it is still stopping its units, and is asked again once
// they have had a moment.
loop::Task<ClockSetResult> DecideClockSetting(ClockSettingParts parts, ClockTarget target,
                                              NetworkTime network_time) {
  if (parts.service == nullptr) co_return parts.direct.SetDirectly(target.time);
  const bool handing_over = network_time == NetworkTime::kTurnedOff;
  if (!handing_over) {
    const AutomaticSyncAnswer read = co_await parts.service->ReadAutomaticSync();
    if (NothingToAsk(read.answer)) co_return parts.direct.SetDirectly(target.time);
    if (!read.answer.done()) {
      co_return ResultOfServiceError(read.answer.error_name, read.answer.message);
    }
    if (read.on) co_return ClockSetResult{ClockSetOutcome::kAutomaticSync, ""};
  }
  Request request = handing_over ? Request::kNetworkTimeOff : Request::kMoveClock;
  for (int tries = 1;; ++tries) {
    ServiceAnswer answer = co_await Ask(parts, target, request, false);
    if (MeansPasswordWanted(answer.error_name) && !parts.root) {
      if (std::unique_ptr<PasswordPrompt> prompt = parts.agents.Start()) {
        if (co_await prompt->Ready()) answer = co_await Ask(parts, target, request, true);
        co_await prompt->End();
      }
    }
    if (request == Request::kNetworkTimeOff) {
      if (NothingToAsk(answer)) co_return parts.direct.SetDirectly(target.time);
      if (!answer.done()) co_return ResultOfServiceError(answer.error_name, answer.message);
      request = Request::kMoveClock;
      tries = 0;
      continue;
    }
    if (handing_over && MeansAutomaticSyncRefusal(answer.error_name) && tries < kSettlingTries) {
      co_await parts.service->Settle();
      continue;
    }
    ClockSetResult result = ResultOfMoving(parts, target, answer);
    result.network_time_off = handing_over;
    co_return result;
  }
}

}  // namespace ostravander::system
