/*
 * Checks the helpers around setting the clock: how the service's errors become outcomes, which
 * errors mean that there is no service or bus, what adjtime says of the hardware clock, and
 * whether a time daemon runs. The first three get their strings directly. The daemon test builds a
 * small directory laid out like /proc and passes its path, so the host's own processes play no
 * part.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "system/hardware_clock.h"
#include "system/time_daemons.h"
#include "system/time_service.h"

namespace ostravander::system {

using platform::ClockSetOutcome;
using platform::ClockSetResult;

namespace {

// The error name is not enough: AutomaticTimeSyncEnabled, AccessDenied and NoReply each stand here
// twice with different outcomes, told apart by the message.
TEST(TimeServiceErrorTest, EachAnswerOfTheServiceHasItsOwnOutcome) {
  const struct {
    const char* name;
    const char* message;
    ClockSetOutcome outcome;
  } cases[] = {
      {"org.freedesktop.timedate1.AutomaticTimeSyncEnabled",
       "Automatic time synchronization is enabled", ClockSetOutcome::kAutomaticSync},
      {"org.freedesktop.timedate1.AutomaticTimeSyncEnabled",
       "Previous request is not finished, refusing.", ClockSetOutcome::kServiceBusy},
      {"org.freedesktop.DBus.Error.InteractiveAuthorizationRequired", "Interactive authentication required.",
       ClockSetOutcome::kPasswordNotAsked},
      {"org.freedesktop.DBus.Error.AccessDenied", "Permission denied", ClockSetOutcome::kNotAllowed},
      {"org.freedesktop.DBus.Error.AccessDenied", "Failed to set local time: Operation not permitted",
       ClockSetOutcome::kSystemForbids},
      {"org.freedesktop.DBus.Error.NoReply", "Method call timed out", ClockSetOutcome::kPasswordTimedOut},
      {"org.freedesktop.DBus.Error.NoReply", "Message recipient disconnected from message bus without replying",
       ClockSetOutcome::kNoAnswer},
      {"org.freedesktop.DBus.Error.Timeout", "Connection timed out", ClockSetOutcome::kNoAnswer},
      {"System.Error.ETIMEDOUT", "", ClockSetOutcome::kNoAnswer},
      {"org.freedesktop.DBus.Error.InvalidArgs", "Time value overflow", ClockSetOutcome::kFailed},
  };
  for (const auto& c : cases) {
    const ClockSetResult result = ResultOfServiceError(c.name, c.message);
    EXPECT_EQ(result.outcome, c.outcome) << c.name << ": " << c.message;
    // Only an error outside the known ones brings its message along.
    EXPECT_EQ(result.message, c.outcome == ClockSetOutcome::kFailed ? c.message : "") << c.name;
  }
  // Without a message the error's name takes its place, so a failure is not reported blank.
  EXPECT_EQ(ResultOfServiceError("org.example.Odd", "").message, "org.example.Odd");
}

// Each name is put to both predicates, since an error may count as a missing service or a missing
// bus but not as both.
TEST(TimeServiceErrorTest, OnlyAnAbsentServiceOrBusSendsTheProgramToTheClockItself) {
  for (const char* absent : {"org.freedesktop.DBus.Error.ServiceUnknown",
                             "org.freedesktop.DBus.Error.NameHasNoOwner"}) {
    EXPECT_TRUE(MeansNoService(absent)) << absent;
    EXPECT_FALSE(MeansNoBus(absent)) << absent;
  }
  for (const char* gone : {"org.freedesktop.DBus.Error.Disconnected", "org.freedesktop.DBus.Error.NoServer",
                           "org.freedesktop.DBus.Error.FileNotFound", "System.Error.ECONNREFUSED"}) {
    EXPECT_TRUE(MeansNoBus(gone)) << gone;
    EXPECT_FALSE(MeansNoService(gone)) << gone;
  }
  for (const char* answered : {"org.freedesktop.DBus.Error.AccessDenied",
                               "org.freedesktop.DBus.Error.NoReply", "org.freedesktop.DBus.Error.Timeout"}) {
    // A timeout must be neither: the service may still act on the call while the program sets the
    // clock itself.
    EXPECT_FALSE(MeansNoService(answered) || MeansNoBus(answered)) << answered;
  }
  // Once SetTime has gone out, a bus that goes away leaves nothing known.
  EXPECT_EQ(ResultOfServiceError("org.freedesktop.DBus.Error.Disconnected", "Connection terminated").outcome,
            ClockSetOutcome::kNoAnswer);
}

// The word counts on the third line alone and must fill it: LOCAL on the first line and LOCALTIME
// on the third are both refused, while a missing final newline does no harm.
TEST(HardwareClockTest, TheThirdLineOfAdjtimeSaysLocalOrUtc) {
  const struct {
    const char* adjtime;
    bool local;
  } cases[] = {
      {"0.0 0 0.0\n0\nLOCAL\n", true},
      {"0.0 0 0.0\n0\nLOCAL", true},
      {"0.0 0 0.0\n0\nUTC\n", false},
      {"", false},  // no file: UTC
      {"0.0 0 0.0\n0\n", false},
      {"LOCAL\n0\nUTC\n", false},
      {"0.0 0 0.0\n0\nLOCALTIME\n", false},
  };
  for (const auto& c : cases) EXPECT_EQ(HardwareClockKeepsLocalTime(c.adjtime), c.local) << c.adjtime;
}

class TimeDaemonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's directory.
    root_ = std::filesystem::temp_directory_path() /
            ("ostrav-proc-" + std::to_string(::getpid()));
    std::filesystem::create_directories(root_);
  }
  void TearDown() override { std::filesystem::remove_all(root_); }

  void Process(const std::string& pid, const std::string& comm) {
    std::filesystem::create_directories(root_ / pid);
    // The stream is a temporary, closed at the end of the statement, so the name is in the file
    // before it is looked for. Opening it truncates, so a second call for the same pid replaces
    // the name.
    std::ofstream(root_ / pid / "comm") << comm << "\n";
  }

  std::filesystem::path root_;
};

TEST_F(TimeDaemonTest, FoundByTheCommandNamesOfTheDaemons) {
  Process("1", "init");
  // Begins with "ntpd", so a comparison by prefix would take it for the daemon.
  Process("2", "ntpdate");
  Process("self", "chronyd");  // not a process entry
  EXPECT_FALSE(TimeDaemonRunning(root_.string()));
  // Linux cuts a command name to 15 characters, hence "systemd-timesyn". Reusing pid 300 leaves
  // one daemon at a time to be found.
  for (const char* daemon : {"chronyd", "ntpd", "openntpd", "systemd-timesyn"}) {
    Process("300", daemon);
    EXPECT_TRUE(TimeDaemonRunning(root_.string())) << daemon;
  }
  // A directory that does not exist means no daemon, not an error.
  EXPECT_FALSE(TimeDaemonRunning((root_ / "missing").string()));
}

}  // namespace
}  // namespace ostravander::system
