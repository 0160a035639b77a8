/*
 * Runs DecideClockSetting against a scripted time service, password agent and direct clock setter,
 * and checks both the result and the calls made on the way to it. Each table row is a PolicyCase,
 * for which RunCases builds the three fakes anew. They write into one shared Calls record, so the
 * number, order and interactive flag of the calls can be compared afterwards. The service also
 * reads a count of living prompts that the agent's prompts keep, which ties an agent's lifetime to
 * the calls made under it. The answers are ready at once, so a decision must be finished as soon
 * as it is returned.
 */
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

// The default-constructed answer is the success: a row whose last SetTime gets it expects a
// default ClockSetResult, marked with NetworkTimeOff after a hand-over.
const ServiceAnswer kDone{};
const ServiceAnswer kNoService{"org.freedesktop.DBus.Error.ServiceUnknown", "not activatable"};
const ServiceAnswer kNoBus{"System.Error.ECONNREFUSED", "Connection refused"};
// Makes the decision start an agent and repeat the same call interactively, unless the program
// runs as root or the agent does not start.
const ServiceAnswer kPasswordWanted{"org.freedesktop.DBus.Error.InteractiveAuthorizationRequired",
                                    "Interactive authentication required."};
const ServiceAnswer kDenied{"org.freedesktop.DBus.Error.AccessDenied", "Permission denied"};
// Shares its error name with kSyncOn, so the message alone tells the two apart: with network time
// kept, this one gives kServiceBusy and the other kAutomaticSync. After a hand-over both are
// passing states, and SetTime is tried again.
const ServiceAnswer kBusy{"org.freedesktop.timedate1.AutomaticTimeSyncEnabled",
                          "Previous request is not finished, refusing."};
const ServiceAnswer kSyncOn{"org.freedesktop.timedate1.AutomaticTimeSyncEnabled",
                            "Automatic time synchronization is enabled"};
const ServiceAnswer kNoNtp{"org.freedesktop.timedate1.NoNTPSupport", "NTP not supported"};
// Unlike kNoBus, this comes after the call went out. The clock may have moved already, so the row
// that uses it expects no attempt on the direct path.
const ServiceAnswer kGone{"org.freedesktop.DBus.Error.Disconnected", "Connection terminated"};
const ServiceAnswer kOdd{"org.freedesktop.DBus.Error.InvalidArgs", "Time value overflow"};

constexpr std::time_t kTarget = 1'800'000'000;
// An hour and 123 microseconds back. The service is given this signed difference and the direct
// path the absolute kTarget, so a mix-up of the two shows. The odd 123 would be lost by rounding
// to milliseconds, and the whole value does not fit 32 bits.
constexpr microseconds kDifference{-3'600'000'123};

// What one row's decision did, filled in by the fakes. The entries of agent_asking and interactive
// are added together, one pair a call, so the two vectors can be compared index by index.
struct Calls {
  std::vector<bool> set_ntp_interactive;   // one entry a SetNTP
  std::vector<bool> set_time_interactive;  // one entry a SetTime
  std::vector<bool> agent_asking;          // whether an agent lived at each call
  std::vector<bool> interactive;           // each call's, in order
  std::string order;                       // N for SetNTP, T for SetTime, s for a settling
  // Counts the attempts, one that failed to start included.
  int agents_started = 0;
  // A count and not a flag, so that going to the direct path twice fails the row.
  int direct = 0;
};

// Takes its answers from the front of two queues, one for SetNTP and one for SetTime. The queues
// are copies, so the const table rows stay whole, but the record and the agent count are
// references and must outlive the service.
class ScriptedService : public TimeServiceCalls {
 public:
  ScriptedService(ServiceAnswer read, bool automatic_sync, std::deque<ServiceAnswer> set_ntp,
                  std::deque<ServiceAnswer> set_time, Calls& calls, const int& agents_alive)
      : read_(std::move(read)),
        automatic_sync_(automatic_sync),
        set_ntp_(std::move(set_ntp)),
        set_time_(std::move(set_time)),
        calls_(calls),
        agents_alive_(agents_alive) {}

  loop::Pending<AutomaticSyncAnswer> ReadAutomaticSync() override {
    // Shows up as an R in the order. The hand-over rows expect orders such as NT, without an R,
    // which is how they prove that the setting was not read.
    calls_.order += 'R';
    return AutomaticSyncAnswer{read_, automatic_sync_};
  }
  loop::Pending<ServiceAnswer> MoveClockBy(microseconds difference, bool interactive) override {
    EXPECT_EQ(difference, kDifference);
    // Noted before the script is looked at, so a call beyond the script still lengthens the vector
    // and fails the row.
    calls_.set_time_interactive.push_back(interactive);
    return Answer('T', interactive, set_time_);
  }
  loop::Pending<ServiceAnswer> TurnNetworkTimeOff(bool interactive) override {
    calls_.set_ntp_interactive.push_back(interactive);
    return Answer('N', interactive, set_ntp_);
  }
  // Done at once instead of waiting, so a row with 24 refusals costs no time. The s in the order
  // is what proves that a pause lay between two tries.
  loop::Pending<bool> Settle() override {
    calls_.order += 's';
    return true;
  }

 private:
  ServiceAnswer Answer(char call, bool interactive, std::deque<ServiceAnswer>& script) {
    calls_.order += call;
    calls_.interactive.push_back(interactive);
    // Sampled at the moment of the call: a prompt started too late, or dropped too early, gives a
    // false here beside a true in interactive.
    calls_.agent_asking.push_back(agents_alive_ > 0);
    // Calling front() on an empty deque is undefined, so a call too many gets an error that no row
    // scripts, and the row fails with a readable difference.
    if (script.empty()) return ServiceAnswer{"test.Error.Unexpected", "an unscripted call"};
    ServiceAnswer answer = script.front();
    script.pop_front();
    return answer;
  }

  ServiceAnswer read_;
  bool automatic_sync_;
  std::deque<ServiceAnswer> set_ntp_;
  std::deque<ServiceAnswer> set_time_;
  Calls& calls_;
  // A reference, since the count changes while the service lives; a copy would stay at the 0 it
  // had when the service was built.
  const int& agents_alive_;
};

// Counts itself for as long as it exists, so whoever owns the prompt decides when the count falls
// back to 0.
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
    // Counted ahead of the failure check: the rows with agent_starts = false still expect one
    // start, while the root rows expect none.
    ++calls_.agents_started;
    // Null is how a start fails. The decision then has to end with kPasswordNotAsked and make no
    // interactive call.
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

// The defaults describe a working service with network time off, kept as it is, and a user who is
// not root; a row names what differs. Designated initializers must follow the order of
// declaration, so moving a field here means reordering the rows that name it.
struct PolicyCase {
  const char* name;
  platform::NetworkTime network_time = platform::NetworkTime::kKept;
  bool service = true;
  ServiceAnswer read = kDone;
  // Matters when network time is kept, where true ends the decision before SetTime. A hand-over
  // row sets it to true and still expects the clock to be set.
  bool automatic_sync = false;
  std::deque<ServiceAnswer> set_ntp = {};
  std::deque<ServiceAnswer> set_time = {};
  bool root = false;
  bool agent_starts = true;
  // What comes of it.
  ClockSetResult result;
  // One entry for each expected call, so the length is checked too: {false, true} is a plain call
  // followed by one with a password, and empty means SetTime must not be called.
  std::vector<bool> set_time_interactive = {};
  int agents_started = 0;
  bool direct = false;
  // The calls in order, where it matters; empty: not looked at.
  std::string order = "";
  std::vector<bool> set_ntp_interactive = {};
};

// Works on a copy, so kDirectAnswer can be passed in and stays unmarked for the other rows.
ClockSetResult NetworkTimeOff(ClockSetResult result) {
  result.network_time_off = true;
  return result;
}

// Each case on a service, agents and a direct path of its own.
template <std::size_t N>
void RunCases(const PolicyCase (&cases)[N]) {
  for (const PolicyCase& c : cases) {
    // The record and the count come before the fakes, which hold references to them.
    Calls calls;
    int agents_alive = 0;
    ScriptedService service(c.read, c.automatic_sync, c.set_ntp, c.set_time, calls, agents_alive);
    ScriptedAgents agents(c.agent_starts, calls, agents_alive);
    ScriptedDirect direct(kDirectAnswer, calls);
    // A null service is how the parts say that there is none; the agents and the direct path are
    // there in each row.
    const ClockSettingParts parts{c.service ? &service : nullptr, agents, direct, c.root};
    const auto decision = DecideClockSetting(parts, {kTarget, kDifference}, c.network_time);
    // The result may not be read before the decision is done, so this is an ASSERT: it leaves
    // RunCases, and the rows after this one are not run.
    ASSERT_TRUE(decision.Done()) << c.name << ": every answer here is there at once";
    EXPECT_EQ(decision.Result(), c.result) << c.name;
    EXPECT_EQ(calls.set_time_interactive, c.set_time_interactive) << c.name;
    EXPECT_EQ(calls.set_ntp_interactive, c.set_ntp_interactive) << c.name;
    EXPECT_EQ(calls.agents_started, c.agents_started) << c.name;
    EXPECT_EQ(calls.direct, c.direct ? 1 : 0) << c.name;
    if (!c.order.empty()) {
      EXPECT_EQ(calls.order, c.order) << c.name;
    }
    // The agent asks through the interactive call, and only then.
    EXPECT_EQ(calls.agent_asking, calls.interactive) << c.name;
    // The decision is still in scope here, so its destruction cannot be what released the prompt:
    // it must have gone by the time the result was there.
    EXPECT_EQ(agents_alive, 0) << c.name << ": the agent outlived the request";
  }
}

TEST(ClockSettingDecisionTest, EachBranchOfTheDecision) {
  // For "a password asked, then set", the first SetTime is not interactive and takes
  // kPasswordWanted, one agent starts, and the second, interactive, takes kDone. That gives
  // {false, true} and one start.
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
      {.name = "the service's own sync refusal is network time on",
       .set_time = {kSyncOn}, .result = {ClockSetOutcome::kAutomaticSync, ""},
       .set_time_interactive = {false}},
  };
  RunCases(cases);
}

// Handed over, network time is turned off before the clock is asked for,
// with the same password retry as the clock's; the result says network time
// went off once it did, whatever came of the clock.
TEST(ClockSettingDecisionTest, EachBranchOfTheHandOver) {
  using platform::NetworkTime;
  constexpr NetworkTime kOff = NetworkTime::kTurnedOff;
  // 24 refusals and then a success make 25 answers, so the clock is set by the 25th SetTime, the
  // last one allowed.
  std::deque<ServiceAnswer> settling(24, kBusy);
  settling.push_back(kDone);
  // Refused 25 times, the decision has to give up with the last refusal. A 26th call would find
  // the script empty and make set_time_interactive one entry too long.
  std::deque<ServiceAnswer> never_settling(25, kSyncOn);
  // In "NTsTsT", SetNTP succeeds, SetTime meets kBusy, a pause follows, SetTime meets kSyncOn,
  // another pause follows, and the third SetTime succeeds. Where both calls want a password, two
  // starts are expected: the agent of SetNTP is not kept for SetTime.
  const PolicyCase cases[] = {
      {.name = "off, then set, nothing read", .network_time = kOff, .automatic_sync = true,
       .set_ntp = {kDone}, .set_time = {kDone}, .result = NetworkTimeOff({}),
       .set_time_interactive = {false}, .order = "NT", .set_ntp_interactive = {false}},
      {.name = "no service at all: directly", .network_time = kOff, .service = false,
       .result = kDirectAnswer, .direct = true, .order = ""},
      {.name = "no service to turn it off: directly, which names the daemon", .network_time = kOff,
       .set_ntp = {kNoService}, .result = kDirectAnswer, .direct = true,
       .set_ntp_interactive = {false}},
      {.name = "the bus fails at SetNTP: directly", .network_time = kOff, .set_ntp = {kNoBus},
       .result = kDirectAnswer, .direct = true, .set_ntp_interactive = {false}},
      {.name = "SetNTP refused: no SetTime", .network_time = kOff, .set_ntp = {kDenied},
       .result = {ClockSetOutcome::kNotAllowed, ""}, .order = "N",
       .set_ntp_interactive = {false}},
      {.name = "SetNTP failed keeps its message", .network_time = kOff, .set_ntp = {kNoNtp},
       .result = {ClockSetOutcome::kFailed, "NTP not supported"},
       .set_ntp_interactive = {false}},
      {.name = "a password for SetNTP, then set", .network_time = kOff,
       .set_ntp = {kPasswordWanted, kDone}, .set_time = {kDone}, .result = NetworkTimeOff({}),
       .set_time_interactive = {false}, .agents_started = 1, .order = "NNT",
       .set_ntp_interactive = {false, true}},
      {.name = "a password for SetNTP, then refused: no SetTime", .network_time = kOff,
       .set_ntp = {kPasswordWanted, kDenied}, .result = {ClockSetOutcome::kNotAllowed, ""},
       .agents_started = 1, .order = "NN", .set_ntp_interactive = {false, true}},
      {.name = "no agent for SetNTP's password", .network_time = kOff,
       .set_ntp = {kPasswordWanted}, .agent_starts = false,
       .result = {ClockSetOutcome::kPasswordNotAsked, ""}, .agents_started = 1, .order = "N",
       .set_ntp_interactive = {false}},
      {.name = "root is not asked for SetNTP's password", .network_time = kOff,
       .set_ntp = {kPasswordWanted}, .root = true,
       .result = {ClockSetOutcome::kPasswordNotAsked, ""}, .order = "N",
       .set_ntp_interactive = {false}},
      {.name = "a password for each", .network_time = kOff, .set_ntp = {kPasswordWanted, kDone},
       .set_time = {kPasswordWanted, kDone}, .result = NetworkTimeOff({}),
       .set_time_interactive = {false, true}, .agents_started = 2, .order = "NNTT",
       .set_ntp_interactive = {false, true}},
      {.name = "off, then SetTime refused: network time stays off", .network_time = kOff,
       .set_ntp = {kDone}, .set_time = {kDenied},
       .result = NetworkTimeOff({ClockSetOutcome::kNotAllowed, ""}),
       .set_time_interactive = {false}, .set_ntp_interactive = {false}},
      {.name = "off, then the service gone at SetTime: directly", .network_time = kOff,
       .set_ntp = {kDone}, .set_time = {kNoService}, .result = NetworkTimeOff(kDirectAnswer),
       .set_time_interactive = {false}, .direct = true, .set_ntp_interactive = {false}},
      {.name = "busy while its units stop: asked again after each moment", .network_time = kOff,
       .set_ntp = {kDone}, .set_time = {kBusy, kSyncOn, kDone}, .result = NetworkTimeOff({}),
       .set_time_interactive = {false, false, false}, .order = "NTsTsT",
       .set_ntp_interactive = {false}},
      {.name = "settled at the last try", .network_time = kOff, .set_ntp = {kDone},
       .set_time = settling, .result = NetworkTimeOff({}),
       .set_time_interactive = std::vector<bool>(25, false), .set_ntp_interactive = {false}},
      {.name = "never settled: the service's refusal, network time off", .network_time = kOff,
       .set_ntp = {kDone}, .set_time = never_settling,
       .result = NetworkTimeOff({ClockSetOutcome::kAutomaticSync, ""}),
       .set_time_interactive = std::vector<bool>(25, false), .set_ntp_interactive = {false}},
  };
  RunCases(cases);
}

}  // namespace
}  // namespace ostravander::system
