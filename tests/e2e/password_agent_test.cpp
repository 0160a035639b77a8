// The password agent's life, with the stand-in agent (stand_in_agent.sh):
// it goes with the program however the program ends, and one that ignores
// SIGTERM does not hold the program.
#include "terminal/password_agent.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "pane_run.h"
#include "process.h"

namespace ostravander::e2e {
namespace {

namespace fs = std::filesystem;
using platform::PasswordAgent;

// Polls until the time is up, then looks once more, so that a file made during the last pause
// still counts.
bool AppearsWithin(const fs::path& path, std::chrono::milliseconds timeout) {
  const auto give_up = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < give_up) {
    if (fs::exists(path)) return true;
    PollPause();
  }
  return fs::exists(path);
}

class PasswordAgentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The agent asks at once and sends no signal back.
    std::ofstream(record() / "go").close();
    // These go into the test's own environment, which the agent inherits, so they must be set
    // before it starts.
    setenv("OSTRAV_AGENT_RECORD", record().c_str(), 1);
    setenv("OSTRAV_AGENT_PID_FILE", (record() / "pid").c_str(), 1);
    setenv("OSTRAV_AGENT_SENDS_NOTHING", "1", 1);
    sigemptyset(&no_signals_);
  }
  void TearDown() override {
    // An agent left behind by a failure does not outlive the test.
    if (const auto pid = ReadFile((record() / "pid").string())) kill(std::stoi(*pid), SIGKILL);
    // The variables belong to the whole test process; one left set, such as the order to ignore
    // SIGTERM, would change the agent of the next test.
    for (const char* name : {"OSTRAV_AGENT_RECORD", "OSTRAV_AGENT_PID_FILE",
                             "OSTRAV_AGENT_SENDS_NOTHING", "OSTRAV_AGENT_IGNORES_TERM"}) {
      unsetenv(name);
    }
  }

  std::unique_ptr<PasswordAgent> Start() {
    const int terminal = open("/dev/null", O_RDWR | O_CLOEXEC);
    platform::PlainWait wait;
    auto agent = PasswordAgent::Start(OSTRAVANDER_STAND_IN_AGENT, terminal, no_signals_, wait);
    // The test's descriptor is needed only during the start, and is closed whether or not an agent
    // came of it.
    close(terminal);
    return agent;
  }

  fs::path record() const { return dir_.path(); }

  TempDir dir_;
  sigset_t no_signals_;
};

TEST_F(PasswordAgentTest, TheAgentGoesWhenTheProgramIsKilled) {
  const pid_t program = fork();
  // The child plays the program. SIGKILL lets no destructor run, so nothing in the child can end
  // the agent in an orderly way.
  if (program == 0) {
    const auto agent = Start();  // alive until the program is killed
    // A failed assertion in the child would not reach the parent, so a file tells it that the
    // agent was running.
    if (agent) std::ofstream(record() / "started").close();
    raise(SIGKILL);
    // Keeps the child from going on into the rest of the tests should the signal not end it.
    _exit(1);
  }
  ASSERT_GT(program, 0);
  int status = 0;
  // Once the child has been waited for it can write nothing more, so a missing "started" is final.
  ASSERT_EQ(waitpid(program, &status, 0), program);
  ASSERT_TRUE(fs::exists(record() / "started")) << "the agent did not start";
  // The agent is no child of this process and cannot be waited for; the file it leaves is polled
  // instead.
  EXPECT_TRUE(AppearsWithin(record() / "ended", 3s)) << "the agent outlived the program";
}

TEST_F(PasswordAgentTest, AnAgentThatIgnoresTheRequestToEndIsMadeToAfterASecond) {
  setenv("OSTRAV_AGENT_IGNORES_TERM", "1", 1);
  auto agent = Start();
  ASSERT_NE(agent, nullptr);
  const pid_t pid = agent->pid();
  const auto asked = std::chrono::steady_clock::now();
  // Destroying the object is what ends the agent, and the time measured is how long the destructor
  // takes.
  agent.reset();
  const auto took = std::chrono::steady_clock::now() - asked;
  EXPECT_TRUE(fs::exists(record() / "term_ignored")) << "it was not asked first";
  // The lower bound sits a little under the one second of grace to allow for timing; the upper one
  // shows that the program is not held up.
  EXPECT_GE(took, 900ms);
  EXPECT_LT(took, 3s);
  // Signal 0 only asks whether the process exists. A dead child not yet waited for still does, so
  // the destructor must also have reaped it.
  EXPECT_NE(kill(pid, 0), 0) << "the agent still runs";
}

TEST_F(PasswordAgentTest, AnAgentThatEndsAtOnceDidNotStart) {
  TempDir bin;
  const fs::path failing = bin.path() / "pkttyagent";
  // The stream closes at the end of this statement; a script still open for writing could not be
  // executed.
  std::ofstream(failing) << "#!/bin/sh\nexit 1\n";
  fs::permissions(failing, fs::perms::owner_all);
  const int terminal = open("/dev/null", O_RDWR | O_CLOEXEC);
  platform::PlainWait wait;
  EXPECT_EQ(PasswordAgent::Start(failing.string(), terminal, no_signals_, wait), nullptr);
  close(terminal);
}

}  // namespace
}  // namespace ostravander::e2e
