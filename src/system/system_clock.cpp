#include "system/system_clock.h"

#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "system/clock_setting_decision.h"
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

  loop::Pending<bool> Ready() override { return agent_->Ready(); }
  loop::Pending<bool> End() override { return agent_->End(); }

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
                                      host_.loop);
    if (!agent) return nullptr;
    return std::make_unique<AgentOnTerminal>(std::move(lent), std::move(agent));
  }

 private:
  ClockSettingHost host_;
};

class ClockItself : public DirectClockSetter {
 public:
  ClockSetResult SetDirectly(std::time_t target) override { return SetClockDirectly(target); }
};

// The parts the decision works with live as long as the request: the
// decision, pending in the loop, starts once they are all there and goes
// before any of them, whatever the order they are declared in.
class SystemClockRequest final : public platform::ClockRequest {
 public:
  SystemClockRequest(const TimeOfDay& time, const ClockSettingHost& host,
                     const TimeService::Options& service_options)
      : loop_(host.loop), agents_(host) {
    decision_.emplace(Decide(time, host, service_options));
  }
  ~SystemClockRequest() override { decision_.reset(); }
  SystemClockRequest(const SystemClockRequest&) = delete;
  SystemClockRequest& operator=(const SystemClockRequest&) = delete;

  bool Done() const override { return decision_->Done(); }
  void Wait(std::chrono::milliseconds at_most) override {
    loop_.RunUntil([this] { return Done(); }, loop::EventLoop::Clock::now() + at_most);
  }
  ClockSetResult Result() const override { return decision_->Result(); }

 private:
  loop::Task<ClockSetResult> Decide(const TimeOfDay& time, const ClockSettingHost& host,
                                    const TimeService::Options& service_options) {
    const timespec now = WallClockNow();
    const std::optional<std::time_t> target = TodayAt(time, now.tv_sec);
    if (!target) return Refused(ClockRefusal(EINVAL));
    service_ = TimeService::Connect(service_options, host.loop);
    return DecideClockSetting({service_.get(), agents_, direct_, ::geteuid() == 0},
                              {*target, DifferenceFromNow(*target, now)});
  }
  static loop::Task<ClockSetResult> Refused(ClockSetResult refusal) { co_return refusal; }

  loop::EventLoop& loop_;
  std::unique_ptr<TimeService> service_;
  TerminalAgentStarter agents_;
  ClockItself direct_;
  std::optional<loop::Task<ClockSetResult>> decision_;
};

}  // namespace

std::unique_ptr<platform::ClockRequest> StartSettingSystemClock(
    const TimeOfDay& time, const ClockSettingHost& host,
    const TimeService::Options& service_options) {
  return std::make_unique<SystemClockRequest>(time, host, service_options);
}

}  // namespace ostravander::system
