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

#include <algorithm>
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
                                     "--mount", "--pid", "--net", "--ipc", "--uts", "--"};
    entered.insert(entered.end(), command.begin(), command.end());
    return entered;
  }

  TempDir dir_{TempDir::Reach::kEveryone};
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
// seconds, on the day the case began or (past midnight meanwhile) the next.
bool SetToElevenPm(double setting, std::time_t began, double elapsed) {
  for (const std::time_t day : {began, began + 86400}) {
    const double typed = ElevenPmOf(day);
    if (setting >= typed - 2 && setting <= typed + elapsed + 2) return true;
  }
  return false;
}

// One user's program in a pane of its own, asked for 11 p.m. up to the
// password prompt; failure says where it stopped.
struct Asked {
  std::unique_ptr<PaneRun> pane;
  std::string failure;
};

constexpr const char* kSilentCase = "WithNoPasswordTypedPolkitsOwnLimitRunsOut";

// The cases share one stack: each runs a program of its own, since polkit
// keeps an authorization for a process. The case that types nothing waits
// for polkit's own limit; its program asks first of all, so that the wait
// runs while the other cases do theirs.
class RealStackTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    stack_ = new RealTimeStack();
    staged_ = new StagedPrograms();
    if (!stack_->unavailable().empty() || !stack_->failure().empty()) return;
    protections_ = stack_->CheckProtections();
    if (!protections_.empty() || !CaseRuns(kSilentCase)) return;
    silent_ = new Asked(AskAs(kAdmin));
    silent_asked_at_ = std::time(nullptr);
  }
  static void TearDownTestSuite() {
    delete silent_;
    silent_ = nullptr;
    delete staged_;
    staged_ = nullptr;
    delete stack_;
    stack_ = nullptr;
  }

  void SetUp() override {
    if (!stack_->unavailable().empty()) GTEST_SKIP() << stack_->unavailable();
    ASSERT_EQ(stack_->failure(), "");
    ASSERT_EQ(protections_, "") << "refusing to ask the service to set the clock";
    offset_before_ = WallClockOffsetSeconds();
    settings_before_ = stack_->ClockSettings().size();
  }
  void TearDown() override {
    if (IsSkipped()) return;
    EXPECT_NEAR(WallClockOffsetSeconds(), offset_before_, 0.5) << "the machine's clock moved";
  }

  static bool CaseRuns(const char* name) {
    const ::testing::TestSuite* suite = ::testing::UnitTest::GetInstance()->current_test_suite();
    for (int i = 0; suite != nullptr && i < suite->total_test_count(); ++i) {
      const ::testing::TestInfo* test = suite->GetTestInfo(i);
      if (std::string(test->name()) == name) return test->should_run();
    }
    return false;
  }

  // Up to the F10 that asks for 11 p.m., and the password prompt.
  static Asked AskAs(int uid) {
    PaneOptions options;
    options.command = stack_->ProgramAs(uid, staged_->program());
    options.keep_privileges = true;
    Asked asked{std::make_unique<PaneRun>(
                    options, PaneLaunch{staged_->program(), staged_->exit_recorder(), {}}),
                ""};
    PaneRun& pane = *asked.pane;
    if (!pane.failure().empty()) {
      asked.failure = pane.failure();
      return asked;
    }
    const auto step = [&](const std::vector<std::string>& keys, const std::string& awaited,
                          const ScreenCondition& condition) {
      pane.Keys(keys);
      const ScreenWait wait = pane.WaitFor(awaited, condition);
      if (!wait) asked.failure = wait.Failure();
      return wait.found;
    };
    const ScreenWait first = pane.WaitFor("the splash or the main menu", [](const CapturedScreen& s) {
      return MenuWithHint(s, kAboutHint) || SplashShown(s);
    });
    if (!first) {
      asked.failure = first.Failure();
      return asked;
    }
    const std::vector<std::string> past_splash =
        MainMenuShown(first.screen) ? std::vector<std::string>{} : std::vector<std::string>{"Space"};
    if (step(past_splash, "the main menu",
             [](const CapturedScreen& s) { return MenuWithHint(s, kAboutHint); }) &&
        step({"Down", "Down", "Down", "Enter"}, "the Master of Time prompt",
             [](const CapturedScreen& s) { return s.Contains(" Master of Time "); }) &&
        step({"Tab", "Enter"}, "the time entry form",
             [](const CapturedScreen& s) { return s.Contains(" Time Control Window "); })) {
      pane.Type("11");
      if (step({"Tab", "Down", "Space"}, "11 in the field and PM chosen",
               [](const CapturedScreen& s) {
                 return s.Text(32, 9, 3) == "11:" && s.Text(46, 10, 6) == "(\u2219) PM";
               })) {
        step({"F10"}, "the password prompt", PasswordAsked);
      }
    }
    return asked;
  }

  static void TypePassword(const PaneRun& pane, const std::string& password) {
    pane.Type(password);
    pane.Keys({"Enter"});
  }

  // The case's program confirms, and the service set the clock once more, to
  // the time typed (moved on by the seconds the password took), and never
  // through the kernel.
  void ExpectSetOnce(const PaneRun& pane, std::time_t asked_at) {
    EXPECT_TRUE(pane.WaitFor("the confirmation", Confirmed));
    const std::vector<double> settings = stack_->ClockSettings();
    ASSERT_EQ(settings.size(), settings_before_ + 1) << stack_->ClockCalls();
    const double elapsed = static_cast<double>(std::time(nullptr) - asked_at);
    EXPECT_TRUE(SetToElevenPm(settings.back(), asked_at, elapsed)) << stack_->ClockCalls();
  }

  // The user's program, given the admin's password.
  void SetTheClockAs(int uid) {
    const std::time_t asked_at = std::time(nullptr);
    const Asked asked = AskAs(uid);
    ASSERT_TRUE(asked.failure.empty()) << asked.failure;
    TypePassword(*asked.pane, kAdminPassword);
    ExpectSetOnce(*asked.pane, asked_at);
  }

  static RealTimeStack* stack_;
  static StagedPrograms* staged_;
  static std::string protections_;
  static Asked* silent_;
  static std::time_t silent_asked_at_;
  double offset_before_ = 0;
  std::size_t settings_before_ = 0;
};

RealTimeStack* RealStackTest::stack_ = nullptr;
StagedPrograms* RealStackTest::staged_ = nullptr;
std::string RealStackTest::protections_;
Asked* RealStackTest::silent_ = nullptr;
std::time_t RealStackTest::silent_asked_at_ = 0;

TEST_F(RealStackTest, TheAdminsPasswordSetsTheClock) {
  ASSERT_NO_FATAL_FAILURE(SetTheClockAs(kAdmin));
}

// A user not among the administrators authenticates as one of them.
TEST_F(RealStackTest, AUserWithTheAdminsPasswordSetsTheClock) {
  ASSERT_NO_FATAL_FAILURE(SetTheClockAs(kUser));
}

TEST_F(RealStackTest, AWrongPasswordIsRefusedAndNothingIsSet) {
  const Asked wrong = AskAs(kAdmin);
  ASSERT_TRUE(wrong.failure.empty()) << wrong.failure;
  TypePassword(*wrong.pane, "not-the-password");
  EXPECT_TRUE(wrong.pane->WaitFor("the refusal for a wrong password",
                                  Refused("Refused: not allowed, or a wrong or no password.")));
  EXPECT_EQ(stack_->ClockSettings().size(), settings_before_) << stack_->ClockCalls();
}

// Resized and stopped at the prompt, the program still gets the password
// asked again, and it sets the clock.
TEST_F(RealStackTest, AResizeAndAStopAtThePromptStillSetTheClock) {
  const std::time_t asked_at = std::time(nullptr);
  const Asked disturbed = AskAs(kAdmin);
  ASSERT_TRUE(disturbed.failure.empty()) << disturbed.failure;
  PaneRun& pane = *disturbed.pane;
  pane.Resize(100, 30);
  std::this_thread::sleep_for(300ms);
  pane.Resize(80, 25);
  pane.Keys({"C-z"});
  std::this_thread::sleep_for(300ms);
  const std::optional<pid_t> pid = pane.Pid();
  ASSERT_TRUE(pid.has_value());
  kill(-getpgid(*pid), SIGCONT);
  EXPECT_TRUE(pane.WaitFor("the password asked again", PasswordAsked));
  TypePassword(pane, kAdminPassword);
  ExpectSetOnce(pane, asked_at);
}

// Its program asked first of all (SetUpTestSuite): polkit's limit runs out
// while the other cases run.
TEST_F(RealStackTest, WithNoPasswordTypedPolkitsOwnLimitRunsOut) {
  ASSERT_NE(silent_, nullptr);
  ASSERT_TRUE(silent_->failure.empty()) << silent_->failure;
  const auto waited = std::chrono::seconds(std::time(nullptr) - silent_asked_at_);
  EXPECT_TRUE(silent_->pane->WaitFor("the refusal for no password in time",
                                     Refused("No password came in time; the clock is unchanged."),
                                     false, std::max<std::chrono::milliseconds>(40s - waited, 10s)));
}

// A test killed for its time, or by a crash, never stops the stack itself:
// the stack goes with the process that started it all the same.
TEST(RealTimeStackLifeTest, TheNamespacesEndWithTheProcessThatStartedThem) {
  const std::string unavailable = WhyUnavailable();
  if (!unavailable.empty()) GTEST_SKIP() << unavailable;
  TempDir dir{TempDir::Reach::kEveryone};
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
