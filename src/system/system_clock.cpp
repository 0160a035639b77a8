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

// pkttyagent on the lent terminal: started once the terminal is the user's,
// and ended before the terminal comes back.
class AgentOnTerminal : public PasswordPrompt {
 public:
  AgentOnTerminal(const ClockSettingHost& host, std::string path)
      : host_(host),
        lent_(host.loop),
        ready_(host.loop),
        loan_(host.terminal, [lent = lent_] { lent.Fulfil(true); }),
        starting_(StartWhenLent(std::move(path))) {}

  loop::Pending<bool> Ready() override { return ready_; }
  loop::Pending<bool> End() override { return agent_ ? agent_->End() : loop::Pending<bool>(true); }

 private:
  loop::Task<bool> StartWhenLent(std::string path) {
    co_await lent_;
    agent_ = PasswordAgent::Start(path, host_.terminal.TerminalFd(), host_.starting_signals,
                                  host_.loop);
    bool ready = false;
    if (agent_) ready = co_await agent_->Ready();
    ready_.Fulfil(ready);
    co_return ready;
  }

  ClockSettingHost host_;
  loop::Pending<bool> lent_;
  loop::Pending<bool> ready_;
  // The agent goes before the loan, and what starts it before either.
  platform::LentTerminal loan_;
  std::unique_ptr<PasswordAgent> agent_;
  loop::Task<bool> starting_;
};

class TerminalAgentStarter : public PasswordAgentStarter {
 public:
  explicit TerminalAgentStarter(const ClockSettingHost& host) : host_(host) {}

  std::unique_ptr<PasswordPrompt> Start() override {
    std::string path = PasswordAgent::Find();
    if (path.empty()) return nullptr;
    return std::make_unique<AgentOnTerminal>(host_, std::move(path));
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
  SystemClockRequest(const TimeOfDay& time, platform::NetworkTime network_time,
                     const ClockSettingHost& host, const TimeService::Options& service_options)
      : agents_(host) {
    decision_.emplace(Decide(time, network_time, host, service_options));
  }
  ~SystemClockRequest() override { decision_.reset(); }
  SystemClockRequest(const SystemClockRequest&) = delete;
  SystemClockRequest& operator=(const SystemClockRequest&) = delete;

  bool Done() const override { return decision_->Done(); }
  ClockSetResult Result() const override { return decision_->Result(); }

 private:
  loop::Task<ClockSetResult> Decide(const TimeOfDay& time, platform::NetworkTime network_time,
                                    const ClockSettingHost& host,
                                    const TimeService::Options& service_options) {
    const timespec now = WallClockNow();
    const std::optional<std::time_t> target = TodayAt(time, now.tv_sec);
    if (!target) return Refused(ClockRefusal(EINVAL));
    service_ = TimeService::Connect(service_options, host.loop);
    return DecideClockSetting({service_.get(), agents_, direct_, ::geteuid() == 0},
                              {*target, DifferenceFromNow(*target, now)}, network_time);
  }
  static loop::Task<ClockSetResult> Refused(ClockSetResult refusal) { co_return refusal; }

  std::unique_ptr<TimeService> service_;
  TerminalAgentStarter agents_;
  ClockItself direct_;
  std::optional<loop::Task<ClockSetResult>> decision_;
};

}  // namespace

std::unique_ptr<platform::ClockRequest> StartSettingSystemClock(
    const TimeOfDay& time, platform::NetworkTime network_time, const ClockSettingHost& host,
    const TimeService::Options& service_options) {
  return std::make_unique<SystemClockRequest>(time, network_time, host, service_options);
}

}  // namespace ostravander::system
