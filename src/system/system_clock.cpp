#include "system/system_clock.h"

#include <unistd.h>

#include <cerrno>
#include <optional>

#include "system/clock_setting_policy.h"
#include "system/host_clock.h"
#include "system/password_agent.h"

namespace ostravander::system {

using platform::ClockSetResult;
using platform::TimeOfDay;

namespace {

using std::chrono::microseconds;

// The relative form stays right however long a password takes to type.
microseconds DifferenceFromNow(std::time_t target, const timespec& now) {
  return std::chrono::seconds(target - now.tv_sec) -
         std::chrono::duration_cast<microseconds>(std::chrono::nanoseconds(now.tv_nsec));
}

// pkttyagent on the lent terminal; the terminal comes back after the agent
// has gone.
class AgentOnTerminal : public PasswordPrompt {
 public:
  AgentOnTerminal(std::unique_ptr<platform::LentTerminal> lent,
                  std::unique_ptr<PasswordAgent> agent)
      : lent_(std::move(lent)), agent_(std::move(agent)) {}

 private:
  std::unique_ptr<platform::LentTerminal> lent_;
  std::unique_ptr<PasswordAgent> agent_;
};

class TerminalAgentStarter : public PasswordAgentStarter {
 public:
  explicit TerminalAgentStarter(const ClockSettingHost& host) : host_(host) {}

  std::unique_ptr<PasswordPrompt> Start() override {
    const std::string path = PasswordAgent::Find();
    if (path.empty()) return nullptr;
    auto lent = std::make_unique<platform::LentTerminal>(host_.terminal);
    auto agent = PasswordAgent::Start(path, host_.terminal.TerminalFd(), host_.starting_signals,
                                      host_.wait);
    if (!agent) return nullptr;
    return std::make_unique<AgentOnTerminal>(std::move(lent), std::move(agent));
  }

 private:
  const ClockSettingHost& host_;
};

class ClockItself : public DirectClockSetter {
 public:
  ClockSetResult SetDirectly(std::time_t target) override { return SetClockDirectly(target); }
};

}  // namespace

ClockSetResult SetSystemClockToday(const TimeOfDay& time, const ClockSettingHost& host,
                                   const TimeService::Options& service_options) {
  const timespec now = WallClockNow();
  const std::optional<std::time_t> target = TodayAt(time, now.tv_sec);
  if (!target) return ClockRefusal(EINVAL);
  const std::unique_ptr<TimeService> service = TimeService::Connect(service_options, &host.wait);
  TerminalAgentStarter agents(host);
  ClockItself direct;
  return DecideClockSetting({service.get(), agents, direct, ::geteuid() == 0},
                            {*target, DifferenceFromNow(*target, now)});
}

}  // namespace ostravander::system
