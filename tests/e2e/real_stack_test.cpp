// Setting the clock against the real components a user has: systemd-timedated,
// polkitd, pkttyagent and polkit-agent-helper-1 with PAM, on a private bus in
// namespaces of their own (real_time_stack.py), the program run as test
// users there and driven by keys. The machine's clock cannot move: nothing
// there has CAP_SYS_TIME, and the service's calls that would set the clock go
// to a shim that logs them (clock_call_shim.c); both are checked before the
// first request, and the clock's offset is compared after.
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <sstream>
#include <thread>

#include "launch.h"
#include "pane_run.h"
#include "process.h"
#include "program_screens.h"

namespace ostravander::e2e {
namespace {

constexpr const char* kStack = OSTRAVANDER_REAL_TIME_STACK;
constexpr int kAdmin = 61001;
constexpr int kUser = 61002;
constexpr const char* kAdminPassword = "ostrav-admin-secret";


std::string WhyUnavailable() {
  if (geteuid() != 0) return "making the namespaces takes root";
  for (const char* path : {"/lib/systemd/systemd-timedated", "/usr/lib/polkit-1/polkitd",
                           "/usr/lib/polkit-1/polkit-agent-helper-1", "/usr/bin/pkttyagent",
                           "/usr/bin/unshare", "/usr/bin/nsenter", "/usr/bin/setpriv",
                           "/usr/bin/dbus-daemon", "/usr/bin/openssl"}) {
    if (access(path, X_OK) != 0) return std::string(path) + " is not installed";
  }
  if (!PaneRun::TmuxAvailable()) return "tmux is not installed";
  return "";
}

SpawnOptions Patient() {
  SpawnOptions options;
  options.timeout = 20s;
  return options;
}

// The namespaces with the real service and polkit in them, gone with the
// object.
class RealTimeStack {
 public:
  RealTimeStack() : unavailable_(WhyUnavailable()) {
    if (!unavailable_.empty()) return;
    const ProcessResult started =
        Run({"/usr/bin/python3", kStack, "start", dir_.path().string(), OSTRAVANDER_CLOCK_CALL_SHIM},
            Patient());
    if (started.exit_code == 2) {
      unavailable_ = started.out;
    } else if (started.exit_code != 0) {
      failure_ = "the stack did not start: " + started.out + started.err;
    } else {
      first_pid_ = std::stoi(started.out);
    }
  }
  ~RealTimeStack() {
    if (unavailable_.empty()) Run({"/usr/bin/python3", kStack, "stop", dir_.path().string()});
  }

  const std::string& unavailable() const { return unavailable_; }
  const std::string& failure() const { return failure_; }

  // Empty when the service runs without CAP_SYS_TIME and with the shim;
  // the reason otherwise.
  std::string CheckProtections() const {
    const ProcessResult checked = Run(Inside({"/usr/bin/python3", kStack, "check", dir_.path().string()}),
                                      Patient());
    return checked.exit_code == 0 ? "" : "not protected: " + checked.out + checked.err;
  }

  // The program as a test user inside the namespaces, pointed at the
  // private bus, without CAP_SYS_TIME either.
  std::vector<std::string> ProgramAs(int uid, const std::string& program) const {
    return Inside({"/usr/bin/setpriv", "--bounding-set=-sys_time", "--inh-caps=-sys_time",
                   "--reuid=" + std::to_string(uid), "--regid=" + std::to_string(uid),
                   "--init-groups", "--", "/usr/bin/env", "TZ=UTC0",
                   "DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + (dir_.path() / "bus/system_bus_socket").string(),
                   program});
  }

  // The times the service asked the clock to take, as the shim saw them.
  std::vector<double> ClockSettings() const {
    std::vector<double> times;
    std::istringstream log(ReadFile((dir_.path() / "clock_calls.log").string()).value_or(""));
    for (std::string call, clock, time; log >> call;) {
      if (call == "clock_settime" && log >> clock >> time) times.push_back(std::stod(time));
      std::getline(log, call);
    }
    return times;
  }
  std::string ClockCalls() const {
    return ReadFile((dir_.path() / "clock_calls.log").string()).value_or("");
  }

 private:
  std::vector<std::string> Inside(std::vector<std::string> command) const {
    std::vector<std::string> entered{"/usr/bin/nsenter", "--target", std::to_string(first_pid_),
                                     "--mount", "--pid", "--"};
    entered.insert(entered.end(), command.begin(), command.end());
    return entered;
  }

  TempDir dir_;
  std::string unavailable_;
  std::string failure_;
  int first_pid_ = 0;
};

bool Confirmed(const CapturedScreen& s) {
  return s.Contains(" Confirmation ") && s.Contains("The Fabric of Time has been altered");
}

ScreenCondition Refused(const std::string& reason) {
  return [reason](const CapturedScreen& s) {
    return s.Contains("Time itself resists you, my Lord.") && s.Contains(reason);
  };
}

bool PasswordAsked(const CapturedScreen& s) { return s.Contains("Password:"); }

// 11 p.m. of the day of a moment, in UTC, the panes' zone.
double ElevenPmOf(std::time_t moment) {
  return static_cast<double>(moment - moment % 86400 + 23 * 3600);
}

// Whether a setting is the 11 p.m. typed, moved on by at most elapsed
// seconds, on the day the cases began or (past midnight meanwhile) the next.
bool SetToElevenPm(double setting, std::time_t began, double elapsed) {
  for (const std::time_t day : {began, began + 86400}) {
    const double typed = ElevenPmOf(day);
    if (setting >= typed - 2 && setting <= typed + elapsed + 2) return true;
  }
  return false;
}

class RealStackTest : public ::testing::Test {
 protected:
  void SetUp() override { offset_before_ = WallClockOffsetSeconds(); }
  void TearDown() override {
    EXPECT_NEAR(WallClockOffsetSeconds(), offset_before_, 0.5) << "the machine's clock moved";
  }

  // A pane of its own for one user's program, up to the F10 that asks for
  // 11 p.m.
  std::unique_ptr<PaneRun> AskAs(int uid) {
    PaneOptions options;
    options.command = stack_.ProgramAs(uid, staged_.program());
    options.keep_privileges = true;
    auto pane = std::make_unique<PaneRun>(options, PaneLaunch{staged_.program(), staged_.exit_recorder(), {}});
    EXPECT_EQ(pane->failure(), "");
    const ScreenWait first = pane->WaitFor(
        [](const CapturedScreen& s) { return MenuWithHint(s, kAboutHint) || SplashShown(s); });
    EXPECT_TRUE(first) << first.screen.Dump();
    if (!MainMenuShown(first.screen)) pane->Keys({"Space"});
    EXPECT_TRUE(pane->WaitFor([](const CapturedScreen& s) { return MenuWithHint(s, kAboutHint); }));
    pane->Keys({"Down", "Down", "Down", "Enter"});
    EXPECT_TRUE(pane->WaitFor([](const CapturedScreen& s) { return s.Contains(" Master of Time "); }));
    pane->Keys({"Tab", "Enter"});
    EXPECT_TRUE(pane->WaitFor([](const CapturedScreen& s) { return s.Contains(" Time Control Window "); }));
    pane->Type("11");
    pane->Keys({"Tab", "Down", "Space"});
    EXPECT_TRUE(pane->WaitFor([](const CapturedScreen& s) { return s.Text(46, 10, 6) == "(\u2219) PM"; }));
    pane->Keys({"F10"});
    const ScreenWait asked = pane->WaitFor(PasswordAsked);
    EXPECT_TRUE(asked) << asked.screen.Dump();
    return pane;
  }

  void TypePassword(const PaneRun& pane, const std::string& password) {
    pane.Type(password);
    pane.Keys({"Enter"});
  }

  RealTimeStack stack_;
  StagedPrograms staged_;
  double offset_before_ = 0;
};

TEST_F(RealStackTest, APasswordOnTheTerminalSetsTheClockThroughTheRealService) {
  if (!stack_.unavailable().empty()) GTEST_SKIP() << stack_.unavailable();
  ASSERT_EQ(stack_.failure(), "");
  const std::string protections = stack_.CheckProtections();
  ASSERT_EQ(protections, "") << "refusing to ask the service to set the clock";
  const std::time_t asked_at = std::time(nullptr);

  // Each case its own program: polkit keeps an authorization for a process.
  auto silent = AskAs(kAdmin);  // types nothing: polkit's own limit runs out
  auto admin = AskAs(kAdmin);
  auto user = AskAs(kUser);     // authenticates as the admin
  auto wrong = AskAs(kAdmin);
  auto disturbed = AskAs(kAdmin);  // resized and stopped at the prompt
  ASSERT_FALSE(HasFailure());

  TypePassword(*admin, kAdminPassword);
  TypePassword(*user, kAdminPassword);
  TypePassword(*wrong, "not-the-password");
  disturbed->Resize(100, 30);
  std::this_thread::sleep_for(300ms);
  disturbed->Resize(80, 25);
  disturbed->Keys({"C-z"});
  std::this_thread::sleep_for(300ms);
  const std::optional<pid_t> disturbed_pid = disturbed->Pid();
  ASSERT_TRUE(disturbed_pid.has_value());
  kill(-getpgid(*disturbed_pid), SIGCONT);
  const ScreenWait asked_again = disturbed->WaitFor(PasswordAsked);
  EXPECT_TRUE(asked_again) << asked_again.screen.Dump();
  TypePassword(*disturbed, kAdminPassword);

  for (const PaneRun* confirmed : {admin.get(), user.get(), disturbed.get()}) {
    const ScreenWait shown = confirmed->WaitFor(Confirmed);
    EXPECT_TRUE(shown) << shown.screen.Dump();
  }
  const ScreenWait refused = wrong->WaitFor(Refused("Refused: not allowed, or a wrong or no password."));
  EXPECT_TRUE(refused) << refused.screen.Dump();
  const ScreenWait timed_out =
      silent->WaitFor(Refused("No password came in time; the clock is unchanged."), false, 40s);
  EXPECT_TRUE(timed_out) << timed_out.screen.Dump();

  // The service set the clock three times, each to the time typed (moved on
  // by the seconds the password took), and never through the kernel.
  const std::vector<double> settings = stack_.ClockSettings();
  EXPECT_EQ(settings.size(), 3u) << stack_.ClockCalls();
  const double elapsed = static_cast<double>(std::time(nullptr) - asked_at);
  for (double setting : settings) {
    EXPECT_TRUE(SetToElevenPm(setting, asked_at, elapsed)) << stack_.ClockCalls();
  }
}

// A test killed for its time, or by a crash, never stops the stack itself:
// the stack goes with the process that started it all the same.
TEST(RealTimeStackLifeTest, TheNamespacesEndWithTheProcessThatStartedThem) {
  const std::string unavailable = WhyUnavailable();
  if (!unavailable.empty()) GTEST_SKIP() << unavailable;
  TempDir dir;
  // The shell that starts the stack is gone as soon as the stack is up.
  const ProcessResult started =
      e2e::Run({"/bin/sh", "-c", "\"$0\" \"$@\"; exit $?", "/usr/bin/python3", kStack,
                "start", dir.path().string(), OSTRAVANDER_CLOCK_CALL_SHIM},
               Patient());
  if (started.exit_code == 2) GTEST_SKIP() << started.out;
  ASSERT_EQ(started.exit_code, 0) << started.out << started.err;
  const pid_t first = std::stoi(started.out);
  const auto give_up = std::chrono::steady_clock::now() + 5s;
  while (kill(first, 0) == 0 && std::chrono::steady_clock::now() < give_up) PollPause();
  EXPECT_NE(kill(first, 0), 0) << "the namespaces outlived the process that started them";
  e2e::Run({"/usr/bin/python3", kStack, "stop", dir.path().string()});
}

}  // namespace
}  // namespace ostravander::e2e
