// The time service client against a real bus: a private dbus-daemon with a
// stand-in for the service. Only the client is exercised here, never the
// clock itself: this process may hold the right to set it.
#include "system/time_service.h"

#include <stdlib.h>

#include <gtest/gtest.h>

#include <memory>

#include "private_bus.h"
#include "system/clock_setting_decision.h"

namespace ostravander::e2e {
namespace {

using platform::ClockSetOutcome;
using platform::ClockSetResult;
using system::TimeService;

// The answer, once the loop has brought it.
template <typename Answer>
Answer Answered(loop::EventLoop& loop, const loop::Pending<Answer>& answer) {
  loop.RunUntil([&answer] { return answer.Fulfilled(); });
  return answer.Value();
}

class TimeServiceTest : public ::testing::Test {
 protected:
  void Start(const PrivateTimeService::Setup& setup) {
    // A second Start in one test builds the new bus before the old one is destroyed, then points
    // the variable at the new address.
    bus_ = std::make_unique<PrivateTimeService>(setup);
    if (!bus_->unavailable().empty()) GTEST_SKIP() << bus_->unavailable();
    ASSERT_EQ(bus_->failure(), "");
    ASSERT_EQ(setenv("DBUS_SYSTEM_BUS_ADDRESS", bus_->address().c_str(), 1), 0);
    ASSERT_TRUE(OnOwnBus());
  }

  // Whether what this process would connect to is the private bus.
  bool OnOwnBus() const {
    const char* address = getenv("DBUS_SYSTEM_BUS_ADDRESS");
    return address != nullptr && bus_->IsOwnAddress(address);
  }

  // Runs after skipped and failed tests too, while bus_ still exists, so the variable does not
  // outlive the bus it names.
  void TearDown() override { unsetenv("DBUS_SYSTEM_BUS_ADDRESS"); }

  std::unique_ptr<TimeService> Connect(TimeService::Options options = {}) {
    if (!OnOwnBus()) {
      ADD_FAILURE() << "not pointed at the private bus";
      return nullptr;
    }
    return TimeService::Connect(options, loop_);
  }

  std::unique_ptr<PrivateTimeService> bus_;
  loop::EventLoop loop_;
};

TEST_F(TimeServiceTest, ReadsWhetherAutomaticSyncIsOn) {
  for (bool on : {true, false}) {
    ASSERT_NO_FATAL_FAILURE(Start({.automatic_sync = on}));
    if (IsSkipped()) return;
    auto service = Connect();
    ASSERT_NE(service, nullptr);
    const system::AutomaticSyncAnswer read = Answered(loop_, service->ReadAutomaticSync());
    EXPECT_TRUE(read.answer.done());
    EXPECT_EQ(read.on, on);
  }
}

// A request given up while the service reads whether network time is on
// (the program closing, say) leaves nothing the late answer still writes
// to. A bus that answers within the call itself leaves nothing to drop, so
// the request is made again, on a connection of its own, until one is
// still pending when dropped.
TEST_F(TimeServiceTest, ADecisionDroppedBeforeTheServiceAnswersLeavesTheAnswerNothingToWrite) {
  ASSERT_NO_FATAL_FAILURE(Start({.automatic_sync = true}));
  if (IsSkipped()) return;
  struct : system::PasswordAgentStarter {
    std::unique_ptr<system::PasswordPrompt> Start() override { return nullptr; }
  } no_agents;
  struct : system::DirectClockSetter {
    ClockSetResult SetDirectly(std::time_t) override {
      ADD_FAILURE() << "the clock itself was set";
      return {};
    }
  } never_directly;
  bool dropped_pending = false;
  for (int attempt = 0; attempt < 20 && !dropped_pending; ++attempt) {
    auto service = Connect();
    ASSERT_NE(service, nullptr);
    {
      const auto decision = system::DecideClockSetting(
          {service.get(), no_agents, never_directly, false}, {0, std::chrono::seconds(1)},
          platform::NetworkTime::kKept);
      dropped_pending = !decision.Done();
    }
    // The service answers in turn: once the next call is answered, so is
    // the dropped one.
    EXPECT_TRUE(Answered(loop_, service->ReadAutomaticSync()).answer.done());
  }
  EXPECT_TRUE(dropped_pending) << "every request was answered before it could be dropped";
}

// SetNTP(false), interactive as asked, and network time reads off after
// it; a moment to settle is the options' own.
TEST_F(TimeServiceTest, TurnsNetworkTimeOffInOneCallAndSettlesForItsMoment) {
  ASSERT_NO_FATAL_FAILURE(Start({.automatic_sync = true}));
  if (IsSkipped()) return;
  auto service = Connect({.settling = std::chrono::milliseconds(150)});
  ASSERT_NE(service, nullptr);
  EXPECT_TRUE(Answered(loop_, service->TurnNetworkTimeOff(false)).done());
  EXPECT_TRUE(Answered(loop_, service->TurnNetworkTimeOff(true)).done());
  EXPECT_FALSE(Answered(loop_, service->ReadAutomaticSync()).on);
  const PrivateTimeService::NetworkTime network_time = bus_->NetworkTimeCalls();
  EXPECT_EQ(network_time.calls,
            (std::vector<PrivateTimeService::NtpCall>{{false, false}, {false, true}}));
  EXPECT_FALSE(network_time.on);
  const auto flags = bus_->Flags("SetNTP");
  ASSERT_EQ(flags.size(), 2u);
  EXPECT_EQ(flags[0] & PrivateTimeService::kAllowInteractiveAuthorization, 0);
  EXPECT_NE(flags[1] & PrivateTimeService::kAllowInteractiveAuthorization, 0);
  const auto before = loop::EventLoop::Clock::now();
  EXPECT_TRUE(Answered(loop_, service->Settle()));
  EXPECT_GE(loop::EventLoop::Clock::now() - before, std::chrono::milliseconds(150));
}

TEST_F(TimeServiceTest, MovesTheClockByTheDifferenceInOneRelativeCall) {
  ASSERT_NO_FATAL_FAILURE(Start({}));
  if (IsSkipped()) return;
  auto service = Connect();
  ASSERT_NE(service, nullptr);
  EXPECT_TRUE(Answered(loop_, service->MoveClockBy(std::chrono::microseconds(-3'600'000'123), false)).done());
  EXPECT_TRUE(Answered(loop_, service->MoveClockBy(std::chrono::microseconds(42), true)).done());
  const auto calls = bus_->SetTimeCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].usec, -3'600'000'123);
  EXPECT_TRUE(calls[0].relative);
  EXPECT_FALSE(calls[0].interactive);
  EXPECT_EQ(calls[1].usec, 42);
  EXPECT_TRUE(calls[1].interactive);
  // Only the interactive request lets the service ask for a password.
  const auto flags = bus_->SetTimeFlags();
  ASSERT_EQ(flags.size(), 2u);
  EXPECT_EQ(flags[0] & PrivateTimeService::kAllowInteractiveAuthorization, 0);
  EXPECT_NE(flags[1] & PrivateTimeService::kAllowInteractiveAuthorization, 0);
}

TEST_F(TimeServiceTest, EachErrorOfTheServiceComesBackWithItsOutcome) {
  ASSERT_NO_FATAL_FAILURE(Start({}));
  if (IsSkipped()) return;
  const struct {
    const char* set_time;
    ClockSetOutcome outcome;
  } cases[] = {
      {"raise:org.freedesktop.timedate1.AutomaticTimeSyncEnabled:Automatic time synchronization is enabled",
       ClockSetOutcome::kAutomaticSync},
      {"raise:org.freedesktop.timedate1.AutomaticTimeSyncEnabled:Previous request is not finished, refusing.",
       ClockSetOutcome::kServiceBusy},
      {"password", ClockSetOutcome::kPasswordNotAsked},
      {"raise:org.freedesktop.DBus.Error.AccessDenied:Permission denied", ClockSetOutcome::kNotAllowed},
      {"raise:org.freedesktop.DBus.Error.AccessDenied:Failed to set local time: Operation not permitted",
       ClockSetOutcome::kSystemForbids},
      {"raise:org.freedesktop.DBus.Error.NoReply:Method call timed out", ClockSetOutcome::kPasswordTimedOut},
      {"raise:org.freedesktop.DBus.Error.InvalidArgs:Time value overflow", ClockSetOutcome::kFailed},
  };
  auto service = Connect();
  ASSERT_NE(service, nullptr);
  for (const auto& c : cases) {
    bus_->SetTimeDoes(c.set_time);
    ASSERT_EQ(bus_->failure(), "");
    const TimeService::Answer answer = Answered(loop_, service->MoveClockBy(std::chrono::seconds(1), false));
    EXPECT_FALSE(answer.done()) << c.set_time;
    EXPECT_FALSE(system::MeansNoService(answer.error_name) || system::MeansNoBus(answer.error_name))
        << answer.error_name;
    EXPECT_EQ(system::ResultOfServiceError(answer.error_name, answer.message).outcome, c.outcome)
        << c.set_time << " came back as " << answer.error_name << ": " << answer.message;
  }
  EXPECT_EQ(system::ResultOfServiceError("org.freedesktop.DBus.Error.InvalidArgs", "Time value overflow").message,
            "Time value overflow");
}

TEST_F(TimeServiceTest, AnAnswerSlowerThanTheProgramsWaitIsNoAnswer) {
  ASSERT_NO_FATAL_FAILURE(Start({.set_time = "sleep:2"}));
  if (IsSkipped()) return;
  auto service = Connect({.timeout = std::chrono::milliseconds(300)});
  ASSERT_NE(service, nullptr);
  const TimeService::Answer answer = Answered(loop_, service->MoveClockBy(std::chrono::seconds(1), false));
  EXPECT_EQ(system::ResultOfServiceError(answer.error_name, answer.message).outcome,
            ClockSetOutcome::kNoAnswer)
      << answer.error_name << ": " << answer.message;
}

// The bus answers for a service that ended with the request in hand: it may
// have set the clock, or not.
TEST_F(TimeServiceTest, AServiceThatEndsWithoutAnsweringLeavesNothingKnown) {
  ASSERT_NO_FATAL_FAILURE(Start({.set_time = "crash"}));
  if (IsSkipped()) return;
  auto service = Connect();
  ASSERT_NE(service, nullptr);
  const TimeService::Answer answer = Answered(loop_, service->MoveClockBy(std::chrono::seconds(1), false));
  EXPECT_FALSE(system::MeansNoService(answer.error_name)) << answer.error_name;
  EXPECT_EQ(system::ResultOfServiceError(answer.error_name, answer.message).outcome,
            ClockSetOutcome::kNoAnswer)
      << answer.error_name << ": " << answer.message;
}

TEST_F(TimeServiceTest, ABusWithoutTheServiceMeansNoService) {
  ASSERT_NO_FATAL_FAILURE(Start({.service = false}));
  if (IsSkipped()) return;
  auto service = Connect();
  ASSERT_NE(service, nullptr);
  const system::AutomaticSyncAnswer read = Answered(loop_, service->ReadAutomaticSync());
  EXPECT_TRUE(system::MeansNoService(read.answer.error_name)) << read.answer.error_name;
  EXPECT_FALSE(read.on);
}

// The program's own limit ends the wait for a bus that never answers, and
// what is left of the connection goes at once: nothing waits on after it.
TEST(TimeServiceSilentBusTest, ABusThatNeverAnswersIsLeftAtTheProgramsOwnLimit) {
  const SilentBus bus;
  ASSERT_EQ(bus.failure(), "");
  ASSERT_EQ(setenv("DBUS_SYSTEM_BUS_ADDRESS", bus.address().c_str(), 1), 0);
  const auto asked = std::chrono::steady_clock::now();
  {
    loop::EventLoop loop;
    auto service = TimeService::Connect({.timeout = std::chrono::milliseconds(300)}, loop);
    ASSERT_NE(service, nullptr);
    const TimeService::Answer answer = Answered(loop, service->ReadAutomaticSync()).answer;
    EXPECT_EQ(system::ResultOfServiceError(answer.error_name, answer.message).outcome,
              ClockSetOutcome::kNoAnswer)
        << answer.error_name << ": " << answer.message;
  }
  const auto taken = std::chrono::steady_clock::now() - asked;
  unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
  EXPECT_LT(taken, std::chrono::seconds(5))
      << std::chrono::duration_cast<std::chrono::milliseconds>(taken).count()
      << " ms for a limit of 300 ms";
}

TEST(TimeServiceWithoutBusTest, NoBusOrNoLibraryMeansNoService) {
  ASSERT_EQ(setenv("DBUS_SYSTEM_BUS_ADDRESS", kNoSystemBus, 1), 0);
  loop::EventLoop loop;
  EXPECT_EQ(TimeService::Connect({}, loop), nullptr);
  EXPECT_EQ(TimeService::Connect({.library = "libsystemd-not-here.so.0"}, loop), nullptr);
  unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}

}  // namespace
}  // namespace ostravander::e2e
