#include <poll.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <string>

#include "loop/event_loop.h"
#include "loop/loop_failure.h"
#include "loop/time_source.h"
#include "support/model_terminal.h"
#include "support/terminal_fixture.h"
#include "terminal/terminal.h"

// A wait that fails for good (the kernel out of memory for its poll, a
// descriptor limit) cannot be waited out: the wait says so, and the restore
// still gives the terminal back, without the loop.
namespace ostravander::terminal {
namespace {

using namespace std::chrono_literals;

// The machine's time, with a wait that fails as ppoll does without memory.
class OutOfMemory final : public loop::TimeSource {
 public:
  Clock::time_point Now() const override { return Clock::now(); }
  int Poll(pollfd*, nfds_t, const timespec*, const sigset_t*) override {
    errno = ENOMEM;
    return -1;
  }
};

class FailingWaitTest : public testing::TerminalFixture {};

TEST_F(FailingWaitTest, AFailingWaitIsThrownAndTheRestoreStillGetsThrough) {
  OutOfMemory out_of_memory;
  loop::EventLoop failing(out_of_memory);
  std::string error;
  std::unique_ptr<Terminal> platform = Terminal::OpenOn(dup(terminal_), settings_, failing, error);
  ASSERT_TRUE(platform) << error;
  platform->Present(Frame('A'), {1, 1, false});
  testing::ModelTerminal terminal(platform::kScreenColumns, platform::kScreenRows);
  ASSERT_TRUE(terminal.Feed(Drawn()));
  EXPECT_TRUE(ShowsTheFrame(terminal, 'A'));
  EXPECT_THROW(platform->NextEvent(100ms), loop::LoopFailure);
  EXPECT_THROW(platform->WaitUntil({}, 100ms), loop::LoopFailure);
  platform->RestoreTerminal();
  ASSERT_TRUE(terminal.Feed(Drawn()));
  EXPECT_TRUE(terminal.AsTheUserHadIt());
  EXPECT_TRUE(testing::SameSettings(TerminalSettings(), before_));
}

}  // namespace
}  // namespace ostravander::terminal
