#include "terminal/system_clock.h"

#include <unistd.h>

#include <cerrno>
#include <optional>

#include "terminal/host_clock.h"
#include "terminal/password_agent.h"

namespace ostravander::platform {

namespace {

using std::chrono::microseconds;

// The relative form stays right however long a password takes to type.
microseconds DifferenceFromNow(std::time_t target, const timespec& now) {
  return std::chrono::seconds(target - now.tv_sec) -
         std::chrono::duration_cast<microseconds>(std::chrono::nanoseconds(now.tv_nsec));
}

// The call again, now that an agent on the terminal can ask for the
// password; nothing when no agent would start.
std::optional<TimeService::Answer> MoveWithPassword(TimeService& service, microseconds difference,
                                                    const std::string& agent_path,
                                                    TerminalLoan& terminal) {
  terminal.LendTerminal();
  std::optional<TimeService::Answer> answer;
  if (const auto agent = PasswordAgent::Start(agent_path, terminal.TerminalFd())) {
    answer = service.MoveClockBy(difference, true);
  }
  terminal.TakeTerminalBack();
  return answer;
}

// Nothing when the service is not there to ask.
std::optional<ClockSetResult> SetThroughService(TimeService& service, microseconds difference,
                                                TerminalLoan& terminal) {
  bool automatic_sync = false;
  const TimeService::Answer read = service.ReadAutomaticSync(automatic_sync);
  if (MeansNoService(read.error_name) || MeansNoBus(read.error_name)) return std::nullopt;
  if (!read.done()) return ResultOfServiceError(read.error_name, read.message);
  if (automatic_sync) return ClockSetResultOf(ClockSetOutcome::kAutomaticSync);
  TimeService::Answer answer = service.MoveClockBy(difference, false);
  if (MeansPasswordWanted(answer.error_name) && ::geteuid() != 0) {
    const std::string agent_path = PasswordAgent::Find();
    if (!agent_path.empty()) {
      if (auto asked = MoveWithPassword(service, difference, agent_path, terminal)) answer = *asked;
    }
  }
  if (answer.done()) return ClockSetResult{};
  if (MeansNoService(answer.error_name)) return std::nullopt;
  return ResultOfServiceError(answer.error_name, answer.message);
}

}  // namespace

ClockSetResult SetSystemClockToday(const TimeOfDay& time, TerminalLoan& terminal,
                                   const TimeService::Options& service_options) {
  const timespec now = WallClockNow();
  const std::optional<std::time_t> target = TodayAt(time, now.tv_sec);
  if (!target) return ClockRefusal(EINVAL);
  if (const auto service = TimeService::Connect(service_options)) {
    const microseconds difference = DifferenceFromNow(*target, now);
    if (auto result = SetThroughService(*service, difference, terminal)) return *result;
  }
  return SetClockDirectly(*target);
}

}  // namespace ostravander::platform
