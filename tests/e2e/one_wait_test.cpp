// The program from start to end under strace: every wait it makes is its
// loop's ppoll, on every screen, through a request the service answers after
// 4 s, a resize, a stop and a continue, and the exit. No sleep, no poll of
// its own, no wait for a child that blocks.
#include <signal.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "launch.h"
#include "private_bus.h"
#include "program_test.h"

namespace ostravander::e2e {
namespace {

namespace fs = std::filesystem;

// What is traced: every call that waits.
constexpr const char* kWaits =
    "trace=poll,ppoll,select,pselect6,epoll_wait,epoll_pwait,nanosleep,clock_nanosleep,wait4,"
    "waitid";

// One call as strace wrote it, with the stack it was made from.
struct TracedCall {
  std::string name;
  std::string line;
  std::vector<std::string> stack;
};

// The calls of strace -f -k's output, a resumed call counted where it ends.
std::vector<TracedCall> ReadTrace(const fs::path& path) {
  static const std::regex kCall(R"(^\d+ +(?:<\.\.\. )?(\w+)[( ])");
  std::vector<TracedCall> calls;
  std::ifstream trace(path);
  for (std::string line; std::getline(trace, line);) {
    std::smatch match;
    if (line.starts_with(" > ")) {
      if (!calls.empty()) calls.back().stack.push_back(line);
    } else if (std::regex_search(line, match, kCall)) {
      calls.push_back({match[1], line, {}});
    }
  }
  return calls;
}

bool FromTheLoop(const TracedCall& call) {
  for (const std::string& frame : call.stack) {
    if (frame.find("EventLoop") != std::string::npos &&
        frame.find("RunOnce") != std::string::npos) {
      return true;
    }
  }
  return false;
}

// Whether the process is stopped, by its state in /proc.
bool Stopped(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const std::size_t name_end = text.rfind(')');
  return name_end != std::string::npos && text.size() > name_end + 2 &&
         (text[name_end + 2] == 'T' || text[name_end + 2] == 't');
}

constexpr const char* kAwaitingHint = "Awaiting the answer of the time service, my Lord...";

bool PromptShown(const CapturedScreen& s) { return s.Contains(" Master of Time "); }
bool FormShown(const CapturedScreen& s) { return s.Contains(" Time Control Window "); }
bool Confirmed(const CapturedScreen& s) { return s.Contains(" Confirmation "); }

class OneWaitTest : public ProgramTest {
 protected:
  // The program under strace in a pane of its own, on the private bus; the
  // clock shim and the sanitizers' settings go to the program alone.
  void StartTraced(const PrivateTimeService& bus) {
    if (!bus.unavailable().empty()) GTEST_SKIP() << bus.unavailable();
    ASSERT_EQ(bus.failure(), "");
    ASSERT_TRUE(bus.IsOwnAddress(bus.address()));
    trace_dir_ = dir_.path() / "trace";
    fs::create_directories(trace_dir_);
    fs::permissions(dir_.path(), fs::perms::all);
    fs::permissions(trace_dir_, fs::perms::all);
    PaneOptions options;
    // A job of its own, so that a stop really stops it.
    options.command = {staged().foreground_job(), "strace", "-f", "-qq", "-k", "-o",
                       (trace_dir_ / "calls").string(), "-e", kWaits};
    // LeakSanitizer does not work under ptrace.
    const std::vector<std::string> for_the_program = {
        "LD_PRELOAD=" + staged().clock_shim(),
        SanitizerSetting("verify_asan_link_order=0:detect_leaks=0")};
    for (const std::string& setting : for_the_program) {
      options.command.insert(options.command.end(), {"-E", setting});
    }
    options.command.push_back(staged().program());
    options.environment = {"TZ=EST5", bus.AddressSetting()};
    ASSERT_NO_FATAL_FAILURE(Start(options));
  }

  // The program itself: the child of strace that runs its binary. (strace
  // also starts short-lived children of its own, to try what ptrace can.)
  void TracedPid(pid_t& pid) {
    const std::optional<pid_t> tracer = pane().Pid();
    ASSERT_TRUE(tracer.has_value());
    const fs::path program = fs::canonical(staged().program());
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    do {
      std::ifstream children("/proc/" + std::to_string(*tracer) + "/task/" +
                             std::to_string(*tracer) + "/children");
      for (pid_t child = 0; children >> child;) {
        std::error_code error;
        const fs::path binary = fs::read_symlink("/proc/" + std::to_string(child) + "/exe", error);
        if (!error && binary == program) {
          pid = child;
          return;
        }
      }
      PollPause();
    } while (std::chrono::steady_clock::now() < give_up);
    FAIL() << "strace started no program";
  }

  void OpenAndClose(const char* shown, const std::vector<std::string>& close) {
    pane().Keys({"Enter"});
    ASSERT_TRUE(pane().WaitFor(std::string("the screen showing \"") + shown + "\"",
                               [shown](const CapturedScreen& s) { return s.Contains(shown); }));
    pane().Keys(close);
  }

  void AwaitHint(const char* what, const char* hint) {
    ASSERT_TRUE(pane().WaitFor(what, [hint](const CapturedScreen& s) {
      return MenuWithHint(s, hint) && !PromptShown(s) && !FormShown(s);
    }));
  }

  TempDir dir_{TempDir::Reach::kEveryone};
  fs::path trace_dir_;
};

TEST_F(OneWaitTest, FromStartToEndEveryWaitIsTheLoops) {
  PrivateTimeService bus({.set_time = "sleep:4"});
  ASSERT_NO_FATAL_FAILURE(StartTraced(bus));
  if (IsSkipped()) return;
  pid_t pid = 0;
  ASSERT_NO_FATAL_FAILURE(TracedPid(pid));
  // The splash, grown step by step, then every screen of the menu.
  ASSERT_NO_FATAL_FAILURE(ReachMainMenu());
  ASSERT_NO_FATAL_FAILURE(OpenAndClose("About This Program", {"Escape"}));
  ASSERT_NO_FATAL_FAILURE(AwaitHint("back at About", kAboutHint));
  pane().Keys({"Down"});
  ASSERT_NO_FATAL_FAILURE(AwaitHint("the Story item", kStoryHint));
  ASSERT_NO_FATAL_FAILURE(OpenAndClose("More About Ostravander", {"C-NPage", "Escape"}));
  ASSERT_NO_FATAL_FAILURE(AwaitHint("back at Story", kStoryHint));
  pane().Keys({"Down"});
  ASSERT_NO_FATAL_FAILURE(AwaitHint("the Catalog item", kCatalogHint));
  ASSERT_NO_FATAL_FAILURE(OpenAndClose("Other Ombrevaldo Programs", {"x"}));
  // The catalog throws away what is typed before it has closed.
  ASSERT_TRUE(pane().WaitFor("the catalog closed", [](const CapturedScreen& s) {
    return MenuWithHint(s, kCatalogHint) && !s.Contains("Other Ombrevaldo Programs");
  }));
  pane().Keys({"Down"});
  ASSERT_NO_FATAL_FAILURE(AwaitHint("the Ostravander item", kOstravanderHint));
  // The prompt accepted, then refused: the form, and 11 p.m. asked for.
  ASSERT_NO_FATAL_FAILURE(OpenAndClose(" Master of Time ", {"Enter"}));
  ASSERT_NO_FATAL_FAILURE(AwaitHint("the prompt accepted", kOstravanderHint));
  pane().Keys({"Enter"});
  ASSERT_TRUE(pane().WaitFor("the prompt", PromptShown));
  pane().Keys({"Tab", "Enter"});
  ASSERT_TRUE(pane().WaitFor("the time entry form", FormShown));
  pane().Type("11");
  ASSERT_TRUE(pane().WaitFor("11 in the field", [](const CapturedScreen& s) {
    return s.Text(32, 9, 3) == "11:";
  }));
  pane().Keys({"F10"});
  // While the service takes 4 s: the wait's word, and a resize redrawn.
  ASSERT_TRUE(pane().WaitFor("the status bar's word that the service is awaited",
                             [](const CapturedScreen& s) {
                               return HintShown(s, kAwaitingHint);
                             }));
  pane().Resize(90, 28);
  EXPECT_TRUE(pane().WaitFor("the form redrawn in the middle of 90x28", [](const CapturedScreen& s) {
    return s.Text(35, 8, 21) == " Time Control Window ";
  }));
  pane().Resize(80, 25);
  ASSERT_TRUE(pane().WaitFor("the confirmation", Confirmed, false, std::chrono::seconds(20)));
  EXPECT_EQ(bus.SetTimeCalls().size(), 1u);
  pane().Keys({"Enter"});
  ASSERT_NO_FATAL_FAILURE(AwaitHint("back at the menu", kOstravanderHint));
  // A stop gives the terminal back and stops; the continue takes it again.
  ASSERT_EQ(kill(pid, SIGTSTP), 0);
  ASSERT_TRUE(pane().WaitFor("the user's screen during the stop", [this, pid](const CapturedScreen&) {
    return !pane().AlternateScreen() && Stopped(pid);
  }));
  // Under strace the program is held at each of its calls, so the stop may
  // be seen between the restore and the stop itself, where a continue would
  // come before it: one is sent at each look, until the menu is back.
  ASSERT_TRUE(pane().WaitFor("the menu after the continue", [pid](const CapturedScreen& s) {
    kill(pid, SIGCONT);
    return MenuWithHint(s, kOstravanderHint) && !PromptShown(s) && !FormShown(s);
  }));
  std::optional<int> exit_code;
  ASSERT_NO_FATAL_FAILURE(QuitThroughExitBox(exit_code));
  EXPECT_EQ(exit_code, 0);

  const std::vector<TracedCall> calls = ReadTrace(trace_dir_ / "calls");
  std::map<std::string, int> counted;
  int from_the_loop = 0;
  for (const TracedCall& call : calls) {
    ++counted[call.name];
    if (call.name == "ppoll") {
      EXPECT_FALSE(call.stack.empty()) << "strace gave no stack: " << call.line;
      if (FromTheLoop(call)) {
        ++from_the_loop;
      } else {
        ADD_FAILURE() << "a ppoll outside the loop: " << call.line;
      }
    } else if (call.name == "wait4" || call.name == "waitid") {
      EXPECT_NE(call.line.find("WNOHANG"), std::string::npos)
          << "a wait that blocks: " << call.line;
    } else {
      ADD_FAILURE() << "a wait of its own: " << call.line;
    }
  }
  std::ostringstream seen;
  for (const auto& [name, count] : counted) seen << name << " " << count << "; ";
  // Many rounds: the splash's steps, the keys, the ticks, the bus.
  EXPECT_GT(from_the_loop, 20) << seen.str();
  RecordProperty("waits", seen.str());
}

}  // namespace
}  // namespace ostravander::e2e
