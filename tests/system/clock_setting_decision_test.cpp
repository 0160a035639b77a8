#include "system/clock_setting_decision.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <vector>

namespace ostravander::system {

using platform::ClockSetOutcome;
using platform::ClockSetResult;

namespace {

using std::chrono::microseconds;

const ServiceAnswer kDone{};
const ServiceAnswer kNoService{"org.freedesktop.DBus.Error.ServiceUnknown", "not activatable"};
const ServiceAnswer kNoBus{"System.Error.ECONNREFUSED", "Connection refused"};
const ServiceAnswer kPasswordWanted{"org.freedesktop.DBus.Error.InteractiveAuthorizationRequired",
                                    "Interactive authentication required."};
const ServiceAnswer kDenied{"org.freedesktop.DBus.Error.AccessDenied", "Permission denied"};
const ServiceAnswer kBusy{"org.freedesktop.timedate1.AutomaticTimeSyncEnabled",
                          "Previous request is not finished, refusing."};
const ServiceAnswer kGone{"org.freedesktop.DBus.Error.Disconnected", "Connection terminated"};
const ServiceAnswer kOdd{"org.freedesktop.DBus.Error.InvalidArgs", "Time value overflow"};

constexpr std::time_t kTarget = 1'800'000'000;
constexpr microseconds kDifference{-3'600'000'123};

struct Calls {
  std::vector<bool> set_time_interactive;  // one entry a SetTime
  std::vector<bool> agent_asking;          // whether an agent lived at each SetTime
  int agents_started = 0;
  int direct = 0;
};

class ScriptedService : public TimeServiceCalls {
 public:
  ScriptedService(ServiceAnswer read, bool automatic_sync, std::deque<ServiceAnswer> set_time,
                  Calls& calls, const int& agents_alive)
      : read_(std::move(read)),
        automatic_sync_(automatic_sync),
        set_time_(std::move(set_time)),
        calls_(calls),
        agents_alive_(agents_alive) {}

  loop::Pending<AutomaticSyncAnswer> ReadAutomaticSync() override {
    return AutomaticSyncAnswer{read_, automatic_sync_};
  }
  loop::Pending<ServiceAnswer> MoveClockBy(microseconds difference, bool interactive) override {
    EXPECT_EQ(difference, kDifference);
    calls_.set_time_interactive.push_back(interactive);
    calls_.agent_asking.push_back(agents_alive_ > 0);
    if (set_time_.empty()) return ServiceAnswer{"test.Error.Unexpected", "an unscripted SetTime"};
    ServiceAnswer answer = set_time_.front();
    set_time_.pop_front();
    return answer;
  }

 private:
  ServiceAnswer read_;
  bool automatic_sync_;
  std::deque<ServiceAnswer> set_time_;
  Calls& calls_;
  const int& agents_alive_;
};

class CountedPrompt : public PasswordPrompt {
 public:
  explicit CountedPrompt(int& alive) : alive_(alive) { ++alive_; }
  ~CountedPrompt() override { --alive_; }

 private:
  int& alive_;
};

class ScriptedAgents : public PasswordAgentStarter {
 public:
  ScriptedAgents(bool starts, Calls& calls, int& alive) : starts_(starts), calls_(calls), alive_(alive) {}
  std::unique_ptr<PasswordPrompt> Start() override {
    ++calls_.agents_started;
    if (!starts_) return nullptr;
    return std::make_unique<CountedPrompt>(alive_);
  }

 private:
  bool starts_;
  Calls& calls_;
  int& alive_;
};

class ScriptedDirect : public DirectClockSetter {
 public:
  ScriptedDirect(ClockSetResult result, Calls& calls) : result_(std::move(result)), calls_(calls) {}
  ClockSetResult SetDirectly(std::time_t target) override {
    EXPECT_EQ(target, kTarget);
    ++calls_.direct;
    return result_;
  }

 private:
  ClockSetResult result_;
  Calls& calls_;
};

// The direct path's own answer, told apart from the service's.
const ClockSetResult kDirectAnswer{ClockSetOutcome::kNeedsAdministrator, ""};

struct PolicyCase {
  const char* name;
  bool service = true;
  ServiceAnswer read = kDone;
  bool automatic_sync = false;
  std::deque<ServiceAnswer> set_time = {};
  bool root = false;
  bool agent_starts = true;
  // What comes of it.
  ClockSetResult result;
  std::vector<bool> set_time_interactive = {};
  int agents_started = 0;
  bool direct = false;
};

TEST(ClockSettingDecisionTest, EachBranchOfTheDecision) {
  const PolicyCase cases[] = {
      {.name = "no service at all: directly", .service = false, .result = kDirectAnswer,
       .direct = true},
      {.name = "no service to read NTP from: directly", .read = kNoService,
       .result = kDirectAnswer, .direct = true},
      {.name = "the bus fails at the NTP read: directly", .read = kNoBus, .result = kDirectAnswer,
       .direct = true},
      {.name = "reading NTP refused", .read = kDenied, .result = {ClockSetOutcome::kNotAllowed, ""}},
      {.name = "network time on: nothing asked", .automatic_sync = true,
       .result = {ClockSetOutcome::kAutomaticSync, ""}},
      {.name = "set at the first call", .set_time = {kDone}, .result = {},
       .set_time_interactive = {false}},
      {.name = "no service at SetTime: directly", .set_time = {kNoService}, .result = kDirectAnswer,
       .set_time_interactive = {false}, .direct = true},
      {.name = "the service busy", .set_time = {kBusy}, .result = {ClockSetOutcome::kServiceBusy, ""},
       .set_time_interactive = {false}},
      {.name = "the bus gone once SetTime went: nothing known", .set_time = {kGone},
       .result = {ClockSetOutcome::kNoAnswer, ""}, .set_time_interactive = {false}},
      {.name = "an error outside the known ones keeps its message", .set_time = {kOdd},
       .result = {ClockSetOutcome::kFailed, "Time value overflow"}, .set_time_interactive = {false}},
      {.name = "a password asked, then set", .set_time = {kPasswordWanted, kDone}, .result = {},
       .set_time_interactive = {false, true}, .agents_started = 1},
      {.name = "a password asked, then refused", .set_time = {kPasswordWanted, kDenied},
       .result = {ClockSetOutcome::kNotAllowed, ""}, .set_time_interactive = {false, true},
       .agents_started = 1},
      {.name = "a password asked, then the service gone: directly",
       .set_time = {kPasswordWanted, kNoService}, .result = kDirectAnswer,
       .set_time_interactive = {false, true}, .agents_started = 1, .direct = true},
      {.name = "the agent failed to start", .set_time = {kPasswordWanted}, .agent_starts = false,
       .result = {ClockSetOutcome::kPasswordNotAsked, ""}, .set_time_interactive = {false},
       .agents_started = 1},
      {.name = "root is not asked", .set_time = {kPasswordWanted}, .root = true,
       .result = {ClockSetOutcome::kPasswordNotAsked, ""}, .set_time_interactive = {false}},
  };
  for (const PolicyCase& c : cases) {
    Calls calls;
    int agents_alive = 0;
    ScriptedService service(c.read, c.automatic_sync, c.set_time, calls, agents_alive);
    ScriptedAgents agents(c.agent_starts, calls, agents_alive);
    ScriptedDirect direct(kDirectAnswer, calls);
    const ClockSettingParts parts{c.service ? &service : nullptr, agents, direct, c.root};
    const auto decision = DecideClockSetting(parts, {kTarget, kDifference});
    ASSERT_TRUE(decision.Done()) << c.name << ": every answer here is there at once";
    EXPECT_EQ(decision.Result(), c.result) << c.name;
    EXPECT_EQ(calls.set_time_interactive, c.set_time_interactive) << c.name;
    EXPECT_EQ(calls.agents_started, c.agents_started) << c.name;
    EXPECT_EQ(calls.direct, c.direct ? 1 : 0) << c.name;
    // The agent asks through the interactive call, and only then.
    EXPECT_EQ(calls.agent_asking, calls.set_time_interactive) << c.name;
    EXPECT_EQ(agents_alive, 0) << c.name << ": the agent outlived the request";
  }
}

}  // namespace
}  // namespace ostravander::system
