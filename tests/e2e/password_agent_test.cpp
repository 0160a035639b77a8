// The password agent's life, with the stand-in agent (stand_in_agent.sh):
// it goes with the program however the program ends, and one that ignores
// SIGTERM does not hold the program.
#include "system/password_agent.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <tuple>

#include "pane_run.h"
#include "process.h"

namespace ostravander::e2e {
namespace {

namespace fs = std::filesystem;
using system::PasswordAgent;
using loop::StartingSignals;

// Whether the agent got ready, once the loop has told.
bool GotReady(loop::EventLoop& loop, const PasswordAgent& agent) {
  const loop::Pending<bool> ready = agent.Ready();
  loop.RunUntil([&ready] { return ready.Fulfilled(); });
  return ready.Value();
}

std::size_t OpenDescriptors() {
  return static_cast<std::size_t>(std::distance(fs::directory_iterator("/proc/self/fd"),
                                                fs::directory_iterator()));
}

// Whether the process has ended and been reaped by its parent, the test.
bool ReapedWithin(pid_t pid, std::chrono::milliseconds timeout) {
  const auto give_up = std::chrono::steady_clock::now() + timeout;
  do {
    if (waitpid(pid, nullptr, WNOHANG) == pid) return true;
    PollPause();
  } while (std::chrono::steady_clock::now() < give_up);
  return false;
}

// While alive, the test adopts the processes orphaned below it, so as to see
// them end; those left at the end (the stand-in's pauses) are reaped as they
// end.
class AdoptedOrphans {
 public:
  AdoptedOrphans() { adopting_ = prctl(PR_SET_CHILD_SUBREAPER, 1) == 0; }
  ~AdoptedOrphans() {
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    const auto give_up = std::chrono::steady_clock::now() + 2s;
    while (waitpid(-1, nullptr, WNOHANG) >= 0 && std::chrono::steady_clock::now() < give_up) {
      PollPause();
    }
  }
  AdoptedOrphans(const AdoptedOrphans&) = delete;
  AdoptedOrphans& operator=(const AdoptedOrphans&) = delete;
  bool adopting() const { return adopting_; }

 private:
  bool adopting_;
};

class PasswordAgentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The agent asks at once and sends no signal back.
    std::ofstream(record() / "go").close();
    setenv("OSTRAV_AGENT_RECORD", record().c_str(), 1);
    setenv("OSTRAV_AGENT_PID_FILE", (record() / "pid").c_str(), 1);
    setenv("OSTRAV_AGENT_SENDS_NOTHING", "1", 1);
    sigemptyset(&no_signals_.blocked);
    sigemptyset(&no_signals_.ignored);
  }
  void TearDown() override {
    // An agent left behind by a failure does not outlive the test.
    if (const auto pid = ReadFile((record() / "pid").string())) kill(std::stoi(*pid), SIGKILL);
    for (const char* name : {"OSTRAV_AGENT_RECORD", "OSTRAV_AGENT_PID_FILE",
                             "OSTRAV_AGENT_SENDS_NOTHING", "OSTRAV_AGENT_IGNORES_TERM"}) {
      unsetenv(name);
    }
  }

  // The agent once it is ready; nothing if it did not start.
  std::unique_ptr<PasswordAgent> Start(const StartingSignals& signals) {
    auto agent = Spawn(signals);
    if (!agent || !GotReady(loop_, *agent)) return nullptr;
    return agent;
  }
  std::unique_ptr<PasswordAgent> Start() { return Start(no_signals_); }
  std::unique_ptr<PasswordAgent> Spawn(const StartingSignals& signals) {
    const int terminal = open("/dev/null", O_RDWR | O_CLOEXEC);
    auto agent = PasswordAgent::Start(OSTRAVANDER_STAND_IN_AGENT, terminal, signals, loop_);
    close(terminal);
    return agent;
  }

  fs::path record() const { return dir_.path(); }

  TempDir dir_;
  StartingSignals no_signals_;
  loop::EventLoop loop_;
};

// However a signal ends the program, and whether or not the agent ignores
// the requests to end, the agent goes with it: it must not read the user's
// terminal on its own.
class AgentOfAProgramEndedBySignalTest
    : public PasswordAgentTest,
      public ::testing::WithParamInterface<std::tuple<int, bool>> {};

TEST_P(AgentOfAProgramEndedBySignalTest, GoesWithTheProgram) {
  const auto [ending, ignores_requests] = GetParam();
  if (ignores_requests) setenv("OSTRAV_AGENT_IGNORES_TERM", "1", 1);
  const AdoptedOrphans adopted;
  ASSERT_TRUE(adopted.adopting());
  const pid_t program = fork();
  if (program == 0) {
    signal(ending, SIG_DFL);
    const auto agent = Start();  // alive until the program ends
    if (agent) std::ofstream(record() / "started").close();
    raise(ending);
    _exit(1);
  }
  ASSERT_GT(program, 0);
  int status = 0;
  ASSERT_EQ(waitpid(program, &status, 0), program);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == ending);
  ASSERT_TRUE(fs::exists(record() / "started")) << "the agent did not start";
  const pid_t agent = std::stoi(ReadFile((record() / "pid").string()).value_or("0"));
  EXPECT_TRUE(ReapedWithin(agent, 3s)) << "the agent outlived the program";
}

INSTANTIATE_TEST_SUITE_P(
    Endings, AgentOfAProgramEndedBySignalTest,
    ::testing::Combine(::testing::Values(SIGTERM, SIGHUP, SIGKILL), ::testing::Bool()),
    [](const auto& info) {
      return std::string(sigabbrev_np(std::get<0>(info.param))) +
             (std::get<1>(info.param) ? "_AgentIgnoresRequestsToEnd" : "");
    });

// A redraw that fails while the agent gets ready leaves no agent on the
// terminal and, once the loop has gone on, no process to reap and no
// descriptor open.
TEST_F(PasswordAgentTest, AWaitThatFailsWhileTheAgentStartsLeavesNothingBehind) {
  fs::remove(record() / "go");  // the agent is not ready before the wait
  const std::size_t open_before = OpenDescriptors();
  const auto failing = loop_.At(loop::EventLoop::Clock::now() + 100ms,
                                [] { throw std::runtime_error("the redraw failed"); });
  EXPECT_THROW(
      {
        const auto agent = Spawn(no_signals_);
        ASSERT_NE(agent, nullptr);
        GotReady(loop_, *agent);
      },
      std::runtime_error);
  loop_.RunUntil([open_before] { return OpenDescriptors() == open_before; },
                 loop::EventLoop::Clock::now() + 3s);
  errno = 0;
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "a child is left";
  EXPECT_EQ(errno, ECHILD);
  EXPECT_EQ(OpenDescriptors(), open_before);
}

// Run under nohup, the program hands the agent the hang-up ignored, as it
// found it; the handlers and the ignoring that are the program's own are not
// the agent's.
TEST_F(PasswordAgentTest, SignalsIgnoredAtTheStartStayIgnoredInTheAgent) {
  StartingSignals nohup = no_signals_;
  sigaddset(&nohup.ignored, SIGHUP);
  sigaddset(&nohup.ignored, SIGUSR2);
  const pid_t program = fork();
  if (program == 0) {
    signal(SIGHUP, SIG_IGN);
    signal(SIGUSR2, SIG_IGN);
    signal(SIGPIPE, SIG_IGN);     // the program's own
    signal(SIGUSR1, [](int) {});  // the program's own
    _exit(Start(nohup) ? 0 : 1);  // the agent is ended on the way out
  }
  int status = 0;
  ASSERT_EQ(waitpid(program, &status, 0), program);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the agent did not start";
  const unsigned long expected = (1UL << (SIGHUP - 1)) | (1UL << (SIGUSR2 - 1));
  const std::string ignored = ReadFile((record() / "sigign").string()).value_or("");
  EXPECT_EQ(std::stoul(ignored, nullptr, 16), expected) << ignored;
}

TEST_F(PasswordAgentTest, AnAgentThatIgnoresTheRequestToEndIsMadeToAfterASecond) {
  setenv("OSTRAV_AGENT_IGNORES_TERM", "1", 1);
  auto agent = Start();
  ASSERT_NE(agent, nullptr);
  const pid_t pid = agent->pid();
  const auto asked = std::chrono::steady_clock::now();
  const loop::Pending<bool> ended = agent->End();
  loop_.RunUntil([&ended] { return ended.Fulfilled(); });
  const auto took = std::chrono::steady_clock::now() - asked;
  EXPECT_TRUE(fs::exists(record() / "term_ignored")) << "it was not asked first";
  EXPECT_GE(took, 900ms);
  EXPECT_LT(took, 3s);
  EXPECT_NE(kill(pid, 0), 0) << "the agent still runs";
}

// A program started with SIGCHLD ignored has its children reaped by the
// kernel: the agent's end is seen all the same, and the loop goes quiet.
TEST_F(PasswordAgentTest, AnAgentTheKernelReapsIsSeenToEnd) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previous {};
  ASSERT_EQ(sigaction(SIGCHLD, &ignore, &previous), 0);
  auto agent = Start();
  bool ended_seen = false;
  if (agent) {
    const loop::Pending<bool> ended = agent->End();
    ended_seen = loop_.RunUntil([&ended] { return ended.Fulfilled(); },
                                loop::EventLoop::Clock::now() + 5s);
  }
  sigaction(SIGCHLD, &previous, nullptr);
  ASSERT_NE(agent, nullptr) << "the agent did not start";
  EXPECT_TRUE(ended_seen) << "the agent's end was never seen";
}

TEST_F(PasswordAgentTest, AnAgentThatEndsAtOnceDidNotStart) {
  TempDir bin;
  const fs::path failing = bin.path() / "pkttyagent";
  std::ofstream(failing) << "#!/bin/sh\nexit 1\n";
  fs::permissions(failing, fs::perms::owner_all);
  const int terminal = open("/dev/null", O_RDWR | O_CLOEXEC);
  const auto agent = PasswordAgent::Start(failing.string(), terminal, no_signals_, loop_);
  close(terminal);
  ASSERT_NE(agent, nullptr);
  EXPECT_FALSE(GotReady(loop_, *agent));
}

}  // namespace
}  // namespace ostravander::e2e
