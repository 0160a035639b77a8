#include <time.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/timex.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "launch.h"
#include "private_bus.h"
#include "program_test.h"

namespace ostravander::e2e {
namespace {


bool PromptShown(const CapturedScreen& s) {
  return s.Contains(" Master of Time ") && s.Contains("The Current Time, Oh Father, Is") &&
         s.Contains(" Accept ") && s.Contains(" Refuse  ");
}

bool FormShown(const CapturedScreen& s) {
  return s.Contains(" Time Control Window ") && s.Contains("New Time:");
}

bool BackAtOstravanderItem(const CapturedScreen& s) {
  return MenuWithHint(s, kOstravanderHint) && !PromptShown(s) && !FormShown(s) &&
         !s.Contains(" Network Time ");
}

namespace fs = std::filesystem;

// The pane's time zone: five hours behind UTC all year, so that a hardware
// clock in local time and one in UTC differ.
constexpr const char* kZone = "EST5";
constexpr std::time_t kZoneOffset = -5 * 3600;
constexpr const char* kDaemonReason = "Automatic time sync is on: stop its daemon first.";

bool Confirmed(const CapturedScreen& s) {
  return s.Contains(" Confirmation ") && s.Contains("The Fabric of Time has been altered") &&
         s.Contains("by your thunderous command.");
}

// The choice offered while network time steers the clock.
bool NetworkTimeChoiceShown(const CapturedScreen& s) {
  return s.Contains(" Network Time ") && s.Contains("Automatic time sync is on, my Lord:") &&
         s.Contains("the clocks of the network steer the time.") &&
         s.Contains("Shall network time be turned off for your decree?") &&
         s.Contains(" Turn It Off ") && s.Contains(" Leave It On ");
}

constexpr const char* kNetworkTimeWakes = "to wake it: timedatectl set-ntp true";
constexpr const char* kNetworkTimeStaysOff = "Network time stays off, as you commanded;";

bool ConfirmedWithNetworkTimeOff(const CapturedScreen& s) {
  return Confirmed(s) && s.Contains("Network time is off, silenced at your word;") &&
         s.Contains(kNetworkTimeWakes);
}

std::function<bool(const CapturedScreen&)> Refused(const std::string& reason) {
  return [reason](const CapturedScreen& s) {
    return s.Contains("Time itself resists you, my Lord.") && s.Contains(reason);
  };
}

// 11 p.m. of today in the pane's zone, as seconds since the epoch.
std::time_t ElevenPmTodayInZone() {
  const std::time_t zone_now = std::time(nullptr) + kZoneOffset;
  std::tm fields{};
  gmtime_r(&zone_now, &fields);
  fields.tm_hour = 23;
  fields.tm_min = 0;
  fields.tm_sec = 0;
  return timegm(&fields) - kZoneOffset;
}

std::string RtcText(std::time_t time) {
  std::tm fields{};
  gmtime_r(&time, &fields);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S\n", &fields);
  return text;
}

// A directory every user may write into: the program runs without privileges.
fs::path SharedDirectory(const TempDir& dir, const std::string& name) {
  const fs::path path = dir.path() / name;
  fs::create_directories(path);
  fs::permissions(dir.path(), fs::perms::all);
  fs::permissions(path, fs::perms::all);
  return path;
}

// Every test here walks to the time entry form and asks for 11 p.m., from a
// program that runs without the right to set the machine's clock.
class TimeSettingTest : public ProgramTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(ProgramTest::SetUp());
    if (IsSkipped()) return;
    offset_before_ = WallClockOffsetSeconds();
  }

  void TearDown() override {
    if (!IsSkipped()) {
      EXPECT_NEAR(WallClockOffsetSeconds(), offset_before_, 0.5) << "the machine's clock moved";
    }
  }

  // The program with the clock of its own that the shim gives it, in the
  // test's time zone.
  PaneOptions WithClockShim() const {
    PaneOptions options;
    options.environment = PreloadSettings(staged().clock_shim());
    options.environment.push_back(std::string("TZ=") + kZone);
    // No bus until a test points the program at its private one (UseBus).
    options.environment.push_back(std::string("DBUS_SYSTEM_BUS_ADDRESS=") + kNoSystemBus);
    return options;
  }

  // The program pointed at the private bus, which must be the bus's own.
  void UseBus(PaneOptions& options, const PrivateTimeService& bus) {
    if (!bus.unavailable().empty()) GTEST_SKIP() << bus.unavailable();
    ASSERT_EQ(bus.failure(), "");
    ASSERT_TRUE(bus.IsOwnAddress(bus.address()));
    options.environment.push_back(bus.AddressSetting());
  }

  // Up to the F10 that asks for 11 p.m.
  void AskThroughTheForm(const PaneOptions& options) {
    ASSERT_NO_FATAL_FAILURE(StartAtMainMenu(options));
    ASSERT_NO_FATAL_FAILURE(OpenTimeEntryForm());
    if (IsSkipped()) return;
    ASSERT_NO_FATAL_FAILURE(AskForElevenPm());
  }

  // The same of the service on the private bus; the program's process id.
  void AskTheServiceThroughTheForm(const PrivateTimeService& bus, pid_t& pid) {
    PaneOptions options = WithClockShim();
    ASSERT_NO_FATAL_FAILURE(UseBus(options, bus));
    ASSERT_NO_FATAL_FAILURE(AskThroughTheForm(options));
    if (IsSkipped()) return;
    ASSERT_NO_FATAL_FAILURE(ProgramPid(pid));
  }

  // The same of a service whose network time is on, up to the choice.
  void AskUntilTheNetworkTimeChoice(const PrivateTimeService& bus) {
    PaneOptions options = WithClockShim();
    ASSERT_NO_FATAL_FAILURE(UseBus(options, bus));
    ASSERT_NO_FATAL_FAILURE(AskThroughTheForm(options));
    if (IsSkipped()) return;
    const ScreenWait choice = pane().WaitFor("the choice of network time", NetworkTimeChoiceShown);
    ASSERT_TRUE(choice);
  }

  ScreenWait AwaitRefusal(const std::string& reason) {
    return pane().WaitFor("the refusal \"" + reason + "\"", Refused(reason));
  }

  void ExpectBackAtTheMenu() {
    pane().Keys({"Enter"});
    const ScreenWait back = pane().WaitFor("the main menu back on the Ostravander item", BackAtOstravanderItem);
    ASSERT_TRUE(back);
  }

  // Main menu, Ostravander item, Refuse in the prompt: the time entry form.
  void OpenTimeEntryForm() {
    pane().Keys({"Down", "Down", "Down"});
    ASSERT_TRUE(pane().WaitFor("the Ostravander item", [](const CapturedScreen& s) {
      return MenuWithHint(s, kOstravanderHint);
    }));
    ASSERT_NO_FATAL_FAILURE(OpenTimeEntryFormFromItsItem());
  }

  // From the main menu with the Ostravander item highlighted.
  void OpenTimeEntryFormFromItsItem() {
    pane().Keys({"Enter"});
    const ScreenWait prompt = pane().WaitFor("the Master of Time prompt", PromptShown);
    ASSERT_TRUE(prompt);
    pane().Keys({"Tab", "Enter"});
    const ScreenWait form = pane().WaitFor("the time entry form", FormShown);
    ASSERT_TRUE(form);
  }

  // Types 11 into the time field, selects PM and presses F10.
  void AskForElevenPm() {
    pane().Type("11");
    const ScreenWait typed = pane().WaitFor(
        "11 in the time field", [](const CapturedScreen& s) { return s.Text(32, 9, 3) == "11:"; });
    ASSERT_TRUE(typed);
    pane().Keys({"Tab", "Down", "Space"});
    const ScreenWait pm = pane().WaitFor("PM chosen", [](const CapturedScreen& s) {
      return s.Text(46, 10, 6) == "(\u2219) PM" && s.Text(46, 9, 6) == "( ) AM";
    });
    ASSERT_TRUE(pm);
    pane().Keys({"F10"});
  }

  double offset_before_ = 0;
};

TEST_F(TimeSettingTest, WithoutTheServiceTheClockIsSetDirectlyAndShowsOnTheTitleBar) {
  ASSERT_NO_FATAL_FAILURE(AskThroughTheForm(WithClockShim()));
  if (IsSkipped()) return;
  const ScreenWait confirmed = pane().WaitFor("the confirmation", Confirmed);
  ASSERT_TRUE(confirmed);
  static const std::regex kElevenPm(R"(^11:00:0\d p\.m$)");
  EXPECT_TRUE(pane().WaitFor("11:00 p.m. on the title bar", [](const CapturedScreen& s) {
    return std::regex_match(ClockField(s), kElevenPm);
  }));
  ASSERT_NO_FATAL_FAILURE(ExpectBackAtTheMenu());
  std::optional<int> exit_code;
  ASSERT_NO_FATAL_FAILURE(QuitThroughExitBox(exit_code));
  EXPECT_EQ(exit_code, 0);
}

// Where the service cannot be reached, the clock is set directly all the same.
TEST_F(TimeSettingTest, ABusWithoutTheServiceOrNoLibsystemdSetsTheClockDirectly) {
  PrivateTimeService empty_bus({.service = false});
  PrivateTimeService service({});
  const struct {
    const char* name;
    const PrivateTimeService& bus;
    std::vector<std::string> settings;
  } cases[] = {
      {"a bus without the service", empty_bus, {}},
      {"no libsystemd, with the service there", service, {"OSTRAV_SHIM_NO_LIBSYSTEMD=1"}},
  };
  for (const auto& c : cases) {
    PaneOptions options = WithClockShim();
    ASSERT_NO_FATAL_FAILURE(UseBus(options, c.bus));
    options.environment.insert(options.environment.end(), c.settings.begin(), c.settings.end());
    ASSERT_NO_FATAL_FAILURE(AskThroughTheForm(options));
    if (IsSkipped()) return;
    const ScreenWait confirmed = pane().WaitFor("the confirmation", Confirmed);
    ASSERT_TRUE(confirmed) << c.name;
    static const std::regex kElevenPm(R"(^11:00:0\d p\.m$)");
    EXPECT_TRUE(pane().WaitFor("11:00 p.m. on the title bar", [](const CapturedScreen& s) {
      return std::regex_match(ClockField(s), kElevenPm);
    })) << c.name;
  }
  EXPECT_TRUE(service.SetTimeCalls().empty());
}

bool RealTimeDaemonRuns() {
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const auto comm = ReadFile((entry.path() / "comm").string());
    for (const char* daemon : {"chronyd\n", "ntpd\n", "openntpd\n", "systemd-timesyn\n"}) {
      if (comm == daemon) return true;
    }
  }
  return false;
}

// The machine's own kernel, read without changing it.
bool RealKernelSynchronised() {
  timex state{};
  return ntp_adjtime(&state) >= 0 && (state.status & STA_UNSYNC) == 0;
}

TEST_F(TimeSettingTest, RefusedWithoutPrivilegeAndNothingChanges) {
  // On the machine's own kernel: where a time daemon steers its clock, that
  // is the refusal.
  const bool steered = RealKernelSynchronised() && RealTimeDaemonRuns();
  PaneOptions options;
  options.environment = {std::string("DBUS_SYSTEM_BUS_ADDRESS=") + kNoSystemBus};
  ASSERT_NO_FATAL_FAILURE(AskThroughTheForm(options));
  if (IsSkipped()) return;
  const ScreenWait refused =
      AwaitRefusal((steered ? kDaemonReason : "Setting the clock needs root (try sudo)."));
  ASSERT_TRUE(refused);
  EXPECT_FALSE(refused.screen.Contains("The Fabric of Time has been altered"));
  const std::optional<int> shown = ClockFieldSeconds(ClockField(refused.screen));
  ASSERT_TRUE(shown.has_value()) << ClockField(refused.screen);
  EXPECT_LE(SecondsApart(*shown, LocalSecondsOfDay()), 2) << ClockField(refused.screen);
}

// A slow answer is awaited in the program's own wait: the title-bar clock
// ticks, a resize is redrawn, and neither a continue nor a Ctrl-C ends the
// wait; an Enter typed meanwhile is thrown away, so the confirmation waits
// for a key typed after it appeared.
TEST_F(TimeSettingTest, WhileASlowServiceAnswersTheScreenLivesAndTheOutcomeIsTheServices) {
  PrivateTimeService bus({.set_time = "sleep:4"});
  pid_t pid = 0;
  ASSERT_NO_FATAL_FAILURE(AskTheServiceThroughTheForm(bus, pid));
  if (IsSkipped()) return;
  const std::string first_clock = ClockField(pane().Capture());
  const ScreenWait ticked = pane().WaitFor(
      "the title-bar clock ticking on while the service answers",
      [&](const CapturedScreen& s) { return Confirmed(s) || ClockField(s) != first_clock; });
  ASSERT_TRUE(ticked);
  ASSERT_FALSE(Confirmed(ticked.screen)) << "the service answered too soon";
  EXPECT_TRUE(pane().WaitFor("the status bar's word that the service is awaited",
                             [](const CapturedScreen& s) {
                               return HintShown(s, "Awaiting the answer of the time service, my Lord...");
                             }));
  pane().Resize(90, 28);
  // The screen in the middle of the larger terminal, five columns and a row in.
  EXPECT_TRUE(pane().WaitFor("the form redrawn in the middle of 90x28", [](const CapturedScreen& s) {
    return s.Text(35, 8, 21) == " Time Control Window ";
  }));
  pane().Resize(80, 25);
  kill(pid, SIGCONT);
  pane().Keys({"C-c", "Enter"});
  ASSERT_TRUE(pane().WaitFor("the confirmation", Confirmed));
  EXPECT_EQ(bus.SetTimeCalls().size(), 1u);
  // Had the Enter typed during the wait closed the box, the next one would
  // open the prompt, and F1 there would not beep. The menu's hint is the
  // status bar given back.
  ASSERT_NO_FATAL_FAILURE(ExpectBackAtTheMenu());
  ASSERT_NO_FATAL_FAILURE(HearTheMenuBeep());
}

// An interrupt from outside while a slow service answers is held until the
// answer has come, and then ends the program as a break does; standard
// error says how the request ended, which the screen never showed.
TEST_F(TimeSettingTest, AnInterruptDuringASlowRequestEndsTellingHowTheRequestEnded) {
  PrivateTimeService bus({.set_time = "sleep:4"});
  pid_t pid = 0;
  ASSERT_NO_FATAL_FAILURE(AskTheServiceThroughTheForm(bus, pid));
  if (IsSkipped()) return;
  const ScreenWait waiting = pane().WaitFor("the status bar's word that the service is awaited", [](const CapturedScreen& s) {
    return HintShown(s, "Awaiting the answer of the time service, my Lord...");
  });
  ASSERT_TRUE(waiting) << waiting.screen.Dump();
  ASSERT_EQ(kill(pid, SIGINT), 0);
  const std::optional<int> exit_code = pane().WaitForExit(15s);
  ASSERT_TRUE(exit_code.has_value()) << "the program did not end:\n" << pane().Capture().Dump();
  EXPECT_EQ(exit_code, 255);
  EXPECT_EQ(bus.SetTimeCalls().size(), 1u);
  ExpectTerminalGivenBack();
  // ^C on standard output, then the line on standard error: both reach the
  // pane's own screen, which the program gave back.
  const CapturedScreen screen = pane().Capture();
  EXPECT_EQ(screen.Row(1), "^C") << screen.Dump();
  EXPECT_EQ(screen.Row(2), "ostravander: the clock was set to 11:00:00 p.m.") << screen.Dump();
  EXPECT_EQ(screen.Row(3), "") << screen.Dump();
}

// A bus that takes the connection and never answers is given up at the
// program's own limit of 30 s, the title-bar clock ticking all along, and
// the box says so as soon as the limit comes. (Slow: run on its own, with a
// longer limit of its own.)
class SilentBusTest : public TimeSettingTest {};

TEST_F(SilentBusTest, ABusThatNeverAnswersGetsTheBoxAtTheProgramsOwnLimit) {
  const SilentBus bus;
  ASSERT_EQ(bus.failure(), "");
  PaneOptions options = WithClockShim();
  options.environment.push_back(bus.AddressSetting());
  ASSERT_NO_FATAL_FAILURE(AskThroughTheForm(options));
  if (IsSkipped()) return;
  const auto asked = std::chrono::steady_clock::now();
  std::set<std::string> clock_fields;
  const auto refused = Refused("No answer came; nothing is known to have changed.");
  const ScreenWait box = pane().WaitFor(
      "the box that no answer came", [&](const CapturedScreen& s) {
        clock_fields.insert(ClockField(s));
        return refused(s);
      },
      false, 45s);
  const auto waited = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::steady_clock::now() - asked);
  ASSERT_TRUE(box) << "no box " << waited.count() << " s after F10:\n" << box.screen.Dump();
  EXPECT_GE(waited.count(), 29);
  EXPECT_LE(waited.count(), 36) << "the box came long after the program's own limit";
  EXPECT_GE(clock_fields.size(), 25u) << "the title-bar clock stood still meanwhile";
  ASSERT_NO_FATAL_FAILURE(ExpectBackAtTheMenu());
}

// The hardware clock after a direct set, by what /etc/adjtime says.
struct AdjtimeCase {
  const char* name;
  std::optional<std::string> adjtime;  // nothing: no file
  bool local;
};

void PrintTo(const AdjtimeCase& c, std::ostream* out) { *out << c.name; }

class HardwareClockTest : public TimeSettingTest,
                          public ::testing::WithParamInterface<AdjtimeCase> {};

TEST_P(HardwareClockTest, TheHardwareClockIsWrittenAsAdjtimeSays) {
  TempDir dir{TempDir::Reach::kEveryone};
  const fs::path shared = SharedDirectory(dir, "rtc");
  PaneOptions options = WithClockShim();
  options.environment.push_back("OSTRAV_SHIM_RTC=" + (shared / "rtc").string());
  if (GetParam().adjtime) {
    std::ofstream(shared / "adjtime") << *GetParam().adjtime;
    options.environment.push_back("OSTRAV_SHIM_ADJTIME=" + (shared / "adjtime").string());
  }
  ASSERT_NO_FATAL_FAILURE(AskThroughTheForm(options));
  if (IsSkipped()) return;
  const ScreenWait confirmed = pane().WaitFor("the confirmation", Confirmed);
  ASSERT_TRUE(confirmed);
  const std::time_t target = ElevenPmTodayInZone();
  EXPECT_EQ(ReadFile((shared / "rtc").string()),
            RtcText(GetParam().local ? target + kZoneOffset : target));
}

INSTANTIATE_TEST_SUITE_P(
    Adjtime, HardwareClockTest,
    ::testing::Values(AdjtimeCase{"Utc", "0.0 0 0.0\n0\nUTC\n", false},
                      AdjtimeCase{"Local", "0.0 0 0.0\n0\nLOCAL\n", true},
                      AdjtimeCase{"NoFile", std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A program named like a time daemon, started beside the program in a PID
// namespace of their own (with a /proc of its own), so that neither a real
// daemon nor another copy of the suite's stand-in is seen: a script named
// chronyd, which runs until the test puts a file named stop beside it and
// leaves a file named gone when it ends.
class StandInDaemon {
 public:
  explicit StandInDaemon(const fs::path& dir) : dir_(dir) {
    std::ofstream(dir_ / "chronyd") << "#!/bin/sh\n"
                                       "while [ ! -e \"${0%/*}/stop\" ]; do sleep 0.02; done\n"
                                       ": > \"${0%/*}/gone\"\n";
    fs::permissions(dir_ / "chronyd", fs::perms::all);
  }
  // Whether this user may make the namespaces: without, the program sees
  // the machine's processes.
  static bool NamespacesAvailable(const std::vector<std::string>& unprivileged) {
    std::vector<std::string> probe = unprivileged;
    probe.insert(probe.end(), {"unshare", "--user", "--pid", "--fork", "--mount-proc", "true"});
    return Run(probe).exit_code == 0;
  }
  // The command that starts the stand-in, then the program, in the
  // namespaces. The shell stays as their first process, which takes in the
  // stand-in once its subshell has gone and reaps it when it ends: one left
  // unreaped would still be named in /proc.
  std::vector<std::string> Command(const std::string& program) const {
    return {"unshare", "--user", "--pid", "--fork", "--mount-proc", "--", "/bin/sh", "-c",
            "(\"$0\" &); \"$1\"", (dir_ / "chronyd").string(), program};
  }
  // Ends it, and whether it has gone.
  bool End() const {
    std::ofstream(dir_ / "stop");
    for (int i = 0; i < 500; ++i) {
      if (fs::exists(dir_ / "gone")) return true;
      PollPause();
    }
    return false;
  }

 private:
  fs::path dir_;
};

TEST_F(TimeSettingTest, ASynchronisedKernelRefusesOnlyWhileATimeDaemonRuns) {
  if (!StandInDaemon::NamespacesAvailable(unprivileged_prefix())) {
    GTEST_SKIP() << "no user and PID namespaces to run the program where no other daemon is seen";
  }
  TempDir dir{TempDir::Reach::kEveryone};
  fs::permissions(dir.path(), fs::perms::all);
  const StandInDaemon daemon(dir.path());
  PaneOptions options = WithClockShim();
  options.environment.push_back("OSTRAV_SHIM_SYNCED=1");
  options.command = daemon.Command(staged().program());
  ASSERT_NO_FATAL_FAILURE(AskThroughTheForm(options));
  if (IsSkipped()) return;
  const ScreenWait refused = AwaitRefusal((kDaemonReason));
  ASSERT_TRUE(refused);
  pane().Keys({"Enter"});
  ASSERT_TRUE(pane().WaitFor("the main menu back on the Ostravander item", BackAtOstravanderItem));

  ASSERT_TRUE(daemon.End());
  ASSERT_NO_FATAL_FAILURE(OpenTimeEntryFormFromItsItem());
  ASSERT_NO_FATAL_FAILURE(AskForElevenPm());
  const ScreenWait confirmed = pane().WaitFor("the confirmation", Confirmed);
  EXPECT_TRUE(confirmed);
}

// Network time on, as the service's property says or as its refusal of
// SetTime does: the choice names it, and leaving it on (the focused button,
// or Esc) asks nothing more and closes the form.
TEST_F(TimeSettingTest, WithAutomaticSyncOnTheChoiceNamesItAndLeavingItAsksNothing) {
  const struct {
    const char* name;
    PrivateTimeService::Setup setup;
    const char* key;
    std::size_t set_time_calls;
  } cases[] = {
      {"the NTP property on, Enter", {.automatic_sync = true}, "Enter", 0},
      {"SetTime refused as sync is on, Esc",
       {.set_time = "raise:org.freedesktop.timedate1.AutomaticTimeSyncEnabled:"
                    "Automatic time synchronization is enabled"},
       "Escape", 1},
  };
  for (const auto& c : cases) {
    PrivateTimeService bus(c.setup);
    ASSERT_NO_FATAL_FAILURE(AskUntilTheNetworkTimeChoice(bus)) << c.name;
    if (IsSkipped()) return;
    pane().Keys({c.key});
    ASSERT_TRUE(pane().WaitFor("the main menu back on the Ostravander item", BackAtOstravanderItem))
        << c.name;
    EXPECT_EQ(bus.SetTimeCalls().size(), c.set_time_calls) << c.name;
    const PrivateTimeService::NetworkTime network_time = bus.NetworkTimeCalls();
    EXPECT_TRUE(network_time.calls.empty()) << c.name;
    EXPECT_EQ(network_time.on, c.setup.automatic_sync) << c.name;
  }
}

// The first button: SetNTP(false), then SetTime, asked again once the
// service has stopped its unit, and the confirmation says where network
// time went.
TEST_F(TimeSettingTest, HandedOverNetworkTimeGoesOffAndThenTheClockIsSet) {
  PrivateTimeService bus({.automatic_sync = true});
  ASSERT_NO_FATAL_FAILURE(AskUntilTheNetworkTimeChoice(bus));
  if (IsSkipped()) return;
  const std::time_t asked_at = std::time(nullptr);
  pane().Keys({"Tab", "Enter"});
  const ScreenWait confirmed =
      pane().WaitFor("the confirmation, network time off", ConfirmedWithNetworkTimeOff);
  ASSERT_TRUE(confirmed) << confirmed.screen.Dump();
  const PrivateTimeService::NetworkTime network_time = bus.NetworkTimeCalls();
  EXPECT_EQ(network_time.calls, (std::vector<PrivateTimeService::NtpCall>{{false, false}}));
  EXPECT_FALSE(network_time.on);
  const auto calls = bus.SetTimeCalls();
  ASSERT_EQ(calls.size(), 2u) << "refused while the unit stopped, then asked again";
  for (const auto& call : calls) {
    EXPECT_TRUE(call.relative);
    EXPECT_FALSE(call.interactive);
  }
  const double expected = static_cast<double>(ElevenPmTodayInZone() - asked_at);
  EXPECT_NEAR(static_cast<double>(calls[1].usec) / 1e6, expected, 2.0);
  ASSERT_NO_FATAL_FAILURE(ExpectBackAtTheMenu());
}

// A SetNTP refused: its reason, and no SetTime. A SetNTP that went through,
// then a SetTime refused: its reason, and network time stays off.
TEST_F(TimeSettingTest, ARefusalOfTheHandOverSaysWhetherNetworkTimeWent) {
  const char* kDenied = "raise:org.freedesktop.DBus.Error.AccessDenied:Permission denied";
  const struct {
    const char* name;
    PrivateTimeService::Setup setup;
    bool network_time_off;
    std::size_t set_time_calls;
  } cases[] = {
      {"SetNTP refused", {.automatic_sync = true, .set_ntp = kDenied}, false, 0},
      {"SetTime refused after it", {.automatic_sync = true, .set_time = kDenied}, true, 2},
  };
  for (const auto& c : cases) {
    PrivateTimeService bus(c.setup);
    ASSERT_NO_FATAL_FAILURE(AskUntilTheNetworkTimeChoice(bus)) << c.name;
    if (IsSkipped()) return;
    pane().Keys({"Tab", "Enter"});
    const ScreenWait refused = AwaitRefusal("Refused: not allowed, or a wrong or no password.");
    ASSERT_TRUE(refused) << c.name;
    EXPECT_EQ(refused.screen.Contains(kNetworkTimeStaysOff), c.network_time_off)
        << c.name << "\n" << refused.screen.Dump();
    EXPECT_EQ(refused.screen.Contains(kNetworkTimeWakes), c.network_time_off) << c.name;
    EXPECT_EQ(bus.SetTimeCalls().size(), c.set_time_calls) << c.name;
    EXPECT_EQ(bus.NetworkTimeCalls().on, !c.network_time_off) << c.name;
    ASSERT_NO_FATAL_FAILURE(ExpectBackAtTheMenu());
  }
}

TEST_F(TimeSettingTest, TheServiceIsAskedOnceToMoveTheClockByTheDifference) {
  PrivateTimeService bus({});
  PaneOptions options = WithClockShim();
  ASSERT_NO_FATAL_FAILURE(UseBus(options, bus));
  ASSERT_NO_FATAL_FAILURE(AskThroughTheForm(options));
  if (IsSkipped()) return;
  const std::time_t asked_at = std::time(nullptr);
  const ScreenWait confirmed = pane().WaitFor("the confirmation", Confirmed);
  ASSERT_TRUE(confirmed);
  const auto calls = bus.SetTimeCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].relative);
  EXPECT_FALSE(calls[0].interactive);
  const double expected = static_cast<double>(ElevenPmTodayInZone() - asked_at);
  EXPECT_NEAR(static_cast<double>(calls[0].usec) / 1e6, expected, 2.0);
  ASSERT_NO_FATAL_FAILURE(ExpectBackAtTheMenu());
}

TEST_F(TimeSettingTest, EachRefusalOfTheServiceHasItsReasonAndClosesTheForm) {
  const struct {
    const char* set_time;
    const char* reason;
  } cases[] = {
      {"raise:org.freedesktop.DBus.Error.AccessDenied:Permission denied",
       "Refused: not allowed, or a wrong or no password."},
      {"raise:org.freedesktop.DBus.Error.NoReply:Method call timed out",
       "No password came in time; the clock is unchanged."},
      {"raise:org.freedesktop.timedate1.AutomaticTimeSyncEnabled:Previous request is not finished, refusing.",
       "The time service is busy; try again shortly."},
      {"raise:org.freedesktop.DBus.Error.AccessDenied:Failed to set local time: Operation not permitted",
       "This system does not let its clock be set."},
      {"raise:org.freedesktop.DBus.Error.InvalidArgs:Time value overflow", "Time value overflow"},
  };
  for (const auto& c : cases) {
    PrivateTimeService bus({.set_time = c.set_time});
    PaneOptions options = WithClockShim();
    ASSERT_NO_FATAL_FAILURE(UseBus(options, bus));
    ASSERT_NO_FATAL_FAILURE(AskThroughTheForm(options));
    if (IsSkipped()) return;
    const ScreenWait refused = AwaitRefusal((c.reason));
    ASSERT_TRUE(refused) << c.set_time;
    ASSERT_NO_FATAL_FAILURE(ExpectBackAtTheMenu());
  }
}

// 01:10 EST on 2027-11-07 in New York, in the second pass of the hour that
// repeats when daylight saving ends (01:00 to 01:59 EDT, then EST again):
// date -d '2027-11-07 01:10 -0500' +%s. The user types 1:30 a.m., which in
// this pass is 20 minutes ahead, 01:30 EST.
constexpr const char* kRepeatingZone = "TZ=America/New_York";
constexpr std::time_t kTenPastOneInTheSecondPass = 1825567800;
constexpr std::time_t kHalfPastOneInTheSecondPass = 1825569000;  // 01:30 -0500

// The program's clock starts at 01:10 EST in New York.
class RepeatedHourTest : public TimeSettingTest {
 protected:
  PaneOptions InTheSecondPass() const {
    PaneOptions options = WithClockShim();
    options.environment.push_back(kRepeatingZone);
    options.environment.push_back("OSTRAV_SHIM_NOW=" + std::to_string(kTenPastOneInTheSecondPass));
    return options;
  }

  // Types 0130, leaves AM selected and presses F10.
  void AskForHalfPastOne(const PaneOptions& options) {
    ASSERT_NO_FATAL_FAILURE(StartAtMainMenu(options));
    ASSERT_NO_FATAL_FAILURE(OpenTimeEntryForm());
    if (IsSkipped()) return;
    static const std::regex kTenPastOne(R"(^\s*1:1\d:\d\d a\.m\.?\s*$)");
    const CapturedScreen form = pane().Capture();
    ASSERT_TRUE(std::regex_match(ClockField(form), kTenPastOne))
        << "the program's clock did not start at 01:10: \"" << ClockField(form) << "\"";
    pane().Type("0130");
    const ScreenWait typed = pane().WaitFor(
        "01:30 typed into the time field", [](const CapturedScreen& s) { return s.Text(32, 9, 6) == "01:30:"; });
    ASSERT_TRUE(typed) << typed.screen.Dump();
    pane().Keys({"F10"});
  }
};

TEST_F(RepeatedHourTest, SetDirectlyTheTypedTimeIsInThePassOfNow) {
  TempDir dir{TempDir::Reach::kEveryone};
  const fs::path settings = SharedDirectory(dir, "record") / "settings";
  PaneOptions options = InTheSecondPass();
  options.environment.push_back("OSTRAV_SHIM_SETTINGS=" + settings.string());
  ASSERT_NO_FATAL_FAILURE(AskForHalfPastOne(options));
  if (IsSkipped()) return;
  const ScreenWait confirmed = pane().WaitFor("the confirmation", Confirmed);
  ASSERT_TRUE(confirmed) << confirmed.screen.Dump();
  EXPECT_EQ(ReadFile(settings.string()), std::to_string(kHalfPastOneInTheSecondPass) + " 0\n")
      << "01:30 EDT, 40 minutes back, is " << kHalfPastOneInTheSecondPass - 3600;
}

TEST_F(RepeatedHourTest, ThroughTheServiceTheClockMovesOnToThePassOfNow) {
  PrivateTimeService bus({});
  PaneOptions options = InTheSecondPass();
  ASSERT_NO_FATAL_FAILURE(UseBus(options, bus));
  const std::time_t started = std::time(nullptr);
  ASSERT_NO_FATAL_FAILURE(AskForHalfPastOne(options));
  if (IsSkipped()) return;
  const std::time_t asked = std::time(nullptr);
  const ScreenWait confirmed = pane().WaitFor("the confirmation", Confirmed);
  ASSERT_TRUE(confirmed) << confirmed.screen.Dump();
  const auto calls = bus.SetTimeCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].relative);
  // 20 minutes on from 01:10, less the time the program's clock has run
  // since it started (within the test's own reading of it).
  const std::int64_t ahead = kHalfPastOneInTheSecondPass - kTenPastOneInTheSecondPass;
  const std::int64_t ran = asked - started + 1;
  EXPECT_LE(calls[0].usec, ahead * 1'000'000);
  EXPECT_GE(calls[0].usec, (ahead - ran) * 1'000'000) << "ran for up to " << ran << " s";
}

// The stand-in for the password agent (stand_in_agent.sh), first on PATH
// under the agent's name, recording into record. A copy, not a link: the
// unprivileged program may not reach the checkout (one under /root, or any
// directory of mode 0700).
void PutStandInAgent(const fs::path& bin) {
  const fs::path agent = bin / "pkttyagent";
  fs::copy_file(OSTRAVANDER_STAND_IN_AGENT, agent, fs::copy_options::overwrite_existing);
  fs::permissions(agent, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                             fs::perms::others_read | fs::perms::others_exec);
}

bool FileAppears(const fs::path& path) {
  for (int i = 0; i < 500; ++i) {
    if (fs::exists(path)) return true;
    PollPause();
  }
  return false;
}

// The service wants a password; the stand-in agent is first on PATH.
class PasswordTest : public TimeSettingTest {
 protected:
  explicit PasswordTest(const PrivateTimeService::Setup& setup = {.set_time = "password"})
      : bus_(setup) {}

  void AskWithPassword(std::vector<std::string> settings = {}) {
    PutStandInAgent(bin_);
    PaneOptions options = WithClockShim();
    // The program holds a descriptor it inherited open, which the agent
    // must not get.
    options.command = {"/bin/sh", "-c", "exec \"$0\" 7</dev/null", staged().program()};
    options.environment.push_back("OSTRAV_AGENT_RECORD=" + record_.string());
    ASSERT_NO_FATAL_FAILURE(UseBus(options, bus_));
    const char* path = std::getenv("PATH");
    options.environment.push_back("PATH=" + bin_.string() + ":" + (path ? path : "/usr/bin:/bin"));
    options.environment.insert(options.environment.end(), settings.begin(), settings.end());
    ASSERT_NO_FATAL_FAILURE(AskThroughTheForm(options));
  }

  PrivateTimeService bus_;
  TempDir dir_{TempDir::Reach::kEveryone};
  const fs::path bin_ = SharedDirectory(dir_, "bin");
  const fs::path record_ = SharedDirectory(dir_, "record");
};

TEST_F(PasswordTest, APasswordIsAskedOnTheTerminalAndTheScreenComesBack) {
  ASSERT_NO_FATAL_FAILURE(AskWithPassword());
  if (IsSkipped()) return;
  PrivateTimeService& bus = bus_;
  const fs::path& record = record_;

  ASSERT_TRUE(FileAppears(record / "asked")) << pane().Capture(true).Dump();
  EXPECT_TRUE(pane().WaitFor("the agent's password prompt",
                             [](const CapturedScreen& s) { return s.Contains("Password: "); }));
  EXPECT_FALSE(pane().AlternateScreen());
  EXPECT_EQ(pane().Format("#{cursor_flag}"), "1");
  const std::string stty = ReadFile((record / "stty").string()).value_or("");
  EXPECT_NE(stty.find(" icanon"), std::string::npos) << stty;
  EXPECT_NE(stty.find(" echo "), std::string::npos) << stty;
  // Registered for the program's own process, not as a fallback.
  EXPECT_EQ(ReadFile((record / "args").string()), "--notify-fd 3\n");
  // Nothing of the program's but the terminal and the notify descriptor.
  EXPECT_EQ(ReadFile((record / "fds").string()), "0\n1\n2\n3\n");
  // The signal mask the program was started with: none held back.
  EXPECT_EQ(ReadFile((record / "sigblk").string()), "0000000000000000\n");
  // The program's own ignoring of SIGPIPE is not the agent's.
  const std::string ignored = ReadFile((record / "sigign").string()).value_or("");
  ASSERT_FALSE(ignored.empty());
  EXPECT_EQ(std::stoull(ignored, nullptr, 16) & (1ULL << (SIGPIPE - 1)), 0u) << ignored;
  // A password is read with waits that block, as on any terminal.
  const long flags = std::stol(ReadFile((record / "flags").string()).value_or("0"), nullptr, 8);
  EXPECT_EQ(flags & O_NONBLOCK, 0) << "the agent's terminal does not block";
  // Typed while the agent has the terminal: not for the program. Had it
  // reached the program, it would close the confirmation, the Enter after it
  // would open the prompt, and F1 there would not beep.
  pane().Keys({"Enter"});
  std::ofstream(record / "go").close();

  const ScreenWait confirmed = pane().WaitFor("the confirmation", Confirmed);
  ASSERT_TRUE(confirmed);
  EXPECT_TRUE(pane().AlternateScreen());
  EXPECT_TRUE(confirmed.screen.Contains(" Time Control Window ")) << confirmed.shown.Dump();
  EXPECT_FALSE(confirmed.screen.Contains("Password: ")) << confirmed.shown.Dump();
  EXPECT_TRUE(FileAppears(record / "ended")) << "the agent was not ended";
  const auto calls = bus.SetTimeCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_FALSE(calls[0].interactive);
  EXPECT_TRUE(calls[1].interactive);
  EXPECT_EQ(calls[1].usec, calls[0].usec);
  ASSERT_NO_FATAL_FAILURE(ExpectBackAtTheMenu());
  ASSERT_NO_FATAL_FAILURE(HearTheMenuBeep()) << "keys typed to the agent reached the program";
  std::optional<int> exit_code;
  ASSERT_NO_FATAL_FAILURE(QuitThroughExitBox(exit_code));
  EXPECT_EQ(exit_code, 0) << "the interrupt or quit meant for the agent ended the program";
}

// Network time on, and turning it off wants a password: the same agent asks
// on the terminal, and then the clock is set.
class NetworkTimePasswordTest : public PasswordTest {
 protected:
  NetworkTimePasswordTest() : PasswordTest({.automatic_sync = true, .set_ntp = "password"}) {}
};

TEST_F(NetworkTimePasswordTest, TurningNetworkTimeOffAsksThePasswordOnTheTerminal) {
  ASSERT_NO_FATAL_FAILURE(AskWithPassword());
  if (IsSkipped()) return;
  ASSERT_TRUE(pane().WaitFor("the choice of network time", NetworkTimeChoiceShown));
  pane().Keys({"Tab", "Enter"});
  ASSERT_TRUE(FileAppears(record_ / "asked")) << pane().Capture(true).Dump();
  EXPECT_TRUE(pane().WaitFor("the agent's password prompt",
                             [](const CapturedScreen& s) { return s.Contains("Password: "); }));
  EXPECT_FALSE(pane().AlternateScreen());
  EXPECT_EQ(ReadFile((record_ / "args").string()), "--notify-fd 3\n");
  std::ofstream(record_ / "go").close();
  const ScreenWait confirmed =
      pane().WaitFor("the confirmation, network time off", ConfirmedWithNetworkTimeOff);
  ASSERT_TRUE(confirmed) << confirmed.screen.Dump();
  EXPECT_TRUE(FileAppears(record_ / "ended")) << "the agent was not ended";
  const PrivateTimeService::NetworkTime network_time = bus_.NetworkTimeCalls();
  EXPECT_EQ(network_time.calls,
            (std::vector<PrivateTimeService::NtpCall>{{false, false}, {false, true}}));
  EXPECT_FALSE(network_time.on);
  const std::vector<int> flags = bus_.Flags("SetNTP");
  ASSERT_EQ(flags.size(), 2u);
  EXPECT_EQ(flags[0] & PrivateTimeService::kAllowInteractiveAuthorization, 0);
  EXPECT_NE(flags[1] & PrivateTimeService::kAllowInteractiveAuthorization, 0);
  EXPECT_EQ(bus_.SetTimeCalls().size(), 2u);
  ASSERT_NO_FATAL_FAILURE(ExpectBackAtTheMenu());
}

// Stopped while the agent asks, the program leaves the agent's settings
// alone: the password's echo stays off.
TEST_F(PasswordTest, AStopDuringThePromptLeavesTheAgentsTerminalSettings) {
  ASSERT_NO_FATAL_FAILURE(AskWithPassword({"OSTRAV_AGENT_STOPS=1"}));
  if (IsSkipped()) return;
  ASSERT_TRUE(FileAppears(record_ / "asked")) << pane().Capture(true).Dump();
  const std::string stty = ReadFile((record_ / "stty_after_stop").string()).value_or("");
  EXPECT_NE(stty.find(" -echo "), std::string::npos) << stty;
  std::ofstream(record_ / "go").close();
  const ScreenWait confirmed = pane().WaitFor("the confirmation", Confirmed);
  EXPECT_TRUE(confirmed);
}

// An agent that ends failing before it is ready (it cannot register, say)
// has closed its notify descriptor only by ending: it did not start, however
// soon its end shows, and no password could be asked.
TEST_F(TimeSettingTest, AnAgentThatEndsFailingAtItsStartAsksNoPassword) {
  PrivateTimeService bus({.set_time = "password"});
  TempDir dir{TempDir::Reach::kEveryone};
  const fs::path bin = SharedDirectory(dir, "bin");
  const fs::path agent = bin / "pkttyagent";
  std::ofstream(agent) << "#!/bin/sh\necho 'cannot register' >&2\nexit 1\n";
  fs::permissions(agent, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec |
                             fs::perms::group_read | fs::perms::others_read);
  PaneOptions options = WithClockShim();
  ASSERT_NO_FATAL_FAILURE(UseBus(options, bus));
  options.environment.push_back("PATH=" + bin.string() + ":/usr/bin:/bin");
  ASSERT_NO_FATAL_FAILURE(AskThroughTheForm(options));
  if (IsSkipped()) return;
  const ScreenWait refused = AwaitRefusal(("A password is needed, but none could be asked."));
  ASSERT_TRUE(refused);
  EXPECT_EQ(bus.SetTimeCalls().size(), 1u) << "asked again, with no agent to ask";
}

TEST_F(TimeSettingTest, WithoutAPasswordAgentTheRefusalSaysAPasswordIsNeeded) {
  PrivateTimeService bus({.set_time = "password"});
  TempDir dir{TempDir::Reach::kEveryone};
  const fs::path bin = SharedDirectory(dir, "bin");
  PaneOptions options = WithClockShim();
  ASSERT_NO_FATAL_FAILURE(UseBus(options, bus));
  // The program's own PATH, where pkttyagent is not.
  options.environment.push_back("PATH=" + bin.string());
  ASSERT_NO_FATAL_FAILURE(AskThroughTheForm(options));
  if (IsSkipped()) return;
  const ScreenWait refused = AwaitRefusal(("A password is needed, but none could be asked."));
  ASSERT_TRUE(refused);
  EXPECT_EQ(bus.SetTimeCalls().size(), 1u);
}

}  // namespace
}  // namespace ostravander::e2e
