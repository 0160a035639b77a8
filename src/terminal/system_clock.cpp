/*
 * Reads the wall clock once, derives from it an absolute target and an offset, and hands both to
 * DecideClockSetting with the means to apply them. Those means are the time service, a starter for
 * password agents, a direct setter and whether the effective user is root. A started agent is
 * returned as a prompt object that also owns the terminal loan, so the prompt's lifetime bounds
 * both.
 */
#include "terminal/system_clock.h"

#include <unistd.h>

#include <cerrno>
#include <optional>

#include "terminal/clock_setting_policy.h"
#include "terminal/host_clock.h"
#include "terminal/password_agent.h"

namespace ostravander::platform {

namespace {

using std::chrono::microseconds;

// The relative form stays right however long a password takes to type.
microseconds DifferenceFromNow(std::time_t target, const timespec& now) {
  // With now at 1000 s and 250000000 ns, a target of 1060 gives 60 s less 250000 us, or 59750000
  // us; a target already past gives a negative result.
  return std::chrono::seconds(target - now.tv_sec) -
         std::chrono::duration_cast<microseconds>(std::chrono::nanoseconds(now.tv_nsec));
}

// pkttyagent on the lent terminal; the terminal comes back after the agent
// has gone.
class AgentOnTerminal : public PasswordPrompt {
 public:
  AgentOnTerminal(std::unique_ptr<LentTerminal> lent, std::unique_ptr<PasswordAgent> agent)
      : lent_(std::move(lent)), agent_(std::move(agent)) {}

 private:
  // Must stay declared before agent_: members are destroyed in reverse order, which ends the agent
  // before the loan.
  std::unique_ptr<LentTerminal> lent_;
  std::unique_ptr<PasswordAgent> agent_;
};

class TerminalAgentStarter : public PasswordAgentStarter {
 public:
  TerminalAgentStarter(TerminalLoan& terminal, ProgramWait& wait)
      : terminal_(terminal), wait_(wait) {}

  std::unique_ptr<PasswordPrompt> Start() override {
    const std::string path = PasswordAgent::Find();
    if (path.empty()) return nullptr;
    // Lent only once an agent is found; if its start then fails, leaving this scope takes the
    // terminal back.
    auto lent = std::make_unique<LentTerminal>(terminal_);
    auto agent = PasswordAgent::Start(path, terminal_.TerminalFd(),
                                      terminal_.InheritedSignals(), wait_);
    if (!agent) return nullptr;
    return std::make_unique<AgentOnTerminal>(std::move(lent), std::move(agent));
  }

 private:
  TerminalLoan& terminal_;
  ProgramWait& wait_;
};

class ClockItself : public DirectClockSetter {
 public:
  ClockSetResult SetDirectly(std::time_t target) override { return SetClockDirectly(target); }
};

}  // namespace

ClockSetResult SetSystemClockToday(const TimeOfDay& time, TerminalLoan& terminal,
                                   ProgramWait& wait,
                                   const TimeService::Options& service_options) {
  const timespec now = WallClockNow();
  const std::optional<std::time_t> target = TodayAt(time, now.tv_sec);
  // A time with no target today is refused before the service is contacted.
  if (!target) return ClockRefusal(EINVAL);
  const std::unique_ptr<TimeService> service = TimeService::Connect(service_options, &wait);
  TerminalAgentStarter agents(terminal, wait);
  ClockItself direct;
  return DecideClockSetting({service.get(), agents, direct, ::geteuid() == 0},
                            {*target, DifferenceFromNow(*target, now)});
}

}  // namespace ostravander::platform
