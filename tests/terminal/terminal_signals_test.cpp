#include "terminal/terminal_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "support/model_terminal.h"
#include "support/terminal_fixture.h"
#include "terminal/terminal.h"

namespace ostravander::terminal {

using platform::InputEvent;
using platform::kScreenColumns;
using platform::kScreenRows;

namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;
using namespace testing;

// Fills what the terminal holds behind the platform's back, as a terminal
// that has stopped reading leaves it: it takes no more bytes. The descriptor
// shares the platform's flags, so the write does not block. Carriage returns
// leave what the terminal shows as it was.
// The kernel hands what was written on to the reading side in work of its
// own, which can make room again a moment after a write was refused: the
// terminal is full once no room comes for a while.
void FillTerminal(int fd) {
  const std::string bytes(4096, '\r');
  pollfd room{fd, POLLOUT, 0};
  do {
    while (write(fd, bytes.data(), bytes.size()) > 0) {
    }
  } while (poll(&room, 1, 100) > 0);
}

// Signals from outside while the platform holds the terminal: each leaves the
// terminal as it was, and ends, stops or goes on as the signal means.
class TerminalSignalsTest : public TerminalFixture {};

TEST_F(TerminalSignalsTest, InterruptFromOutsideIsABreak) {
  Terminal& platform = Open();
  raise(SIGINT);
  const auto start = Clock::now();
  EXPECT_EQ(platform.NextEvent(milliseconds(1000)), InputEvent::Break());
  EXPECT_LT(Clock::now() - start, milliseconds(500));
}

TEST_F(TerminalSignalsTest, AnInterruptIgnoredWhenTheProgramStartedStaysIgnored) {
  signal(SIGINT, SIG_IGN);
  Terminal& platform = Open();
  raise(SIGINT);
  EXPECT_EQ(platform.NextEvent(milliseconds(50)), std::nullopt);
  platform_.reset();
  struct sigaction after {};
  sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, SIG_IGN);
}

TEST_F(TerminalSignalsTest, ContinuedAfterAStopSetsTheTerminalUpAgain) {
  Terminal& platform = Open();
  platform.Present(Frame('A'), {1, 1, false});
  Drawn();
  raise(SIGCONT);
  EXPECT_EQ(platform.NextEvent(milliseconds(0)), std::nullopt);
  // As whoever had the terminal meanwhile may have left it: as the user has it.
  ModelTerminal terminal(kScreenColumns, kScreenRows);
  ASSERT_TRUE(terminal.Feed(Drawn()));
  EXPECT_TRUE(ShowsTheProgramsScreen(terminal));
  EXPECT_TRUE(ShowsTheFrame(terminal, 'A'));
}

TEST_F(TerminalSignalsTest, RestoreBytesTooLongToKeepAreRefusedForWhatTheyAre) {
  const auto refusal = signals::Arm(terminal_, before_, std::string(500, 'x'), -1);
  ASSERT_TRUE(refusal);
  EXPECT_NE(refusal->find("restore sequence is too long (500 bytes"), std::string::npos)
      << *refusal;
  Open();  // nothing was left armed
  EXPECT_TRUE(platform_);
}

TEST_F(TerminalSignalsTest, StopFromOutsideRestoresAndContinueRedraws) {
  const pid_t child = StartChild([this] {
    Terminal& platform = Open();
    platform.Present(Frame('A'), {1, 1, false});
    raise(SIGTSTP);
    platform.NextEvent(milliseconds(0));
    platform.RestoreTerminal();
  });
  ASSERT_TRUE(WIFSTOPPED(WaitForChild(child)));
  ModelTerminal terminal(kScreenColumns, kScreenRows);
  ASSERT_TRUE(terminal.Feed(Drawn()));
  EXPECT_TRUE(terminal.AsTheUserHadIt());
  EXPECT_TRUE(SameSettings(TerminalSettings(), before_));

  kill(child, SIGCONT);
  const int status = WaitForChild(child);
  ASSERT_TRUE(WIFEXITED(status));
  const std::string after = Drawn();
  ASSERT_TRUE(terminal.Feed(after));
  EXPECT_EQ(terminal.AlternateScreenEntries(), 2) << "the screen did not come back";
  EXPECT_TRUE(Contains(after, std::string(80, 'A')));
  EXPECT_TRUE(terminal.AsTheUserHadIt());
  EXPECT_TRUE(SameSettings(TerminalSettings(), before_));
}

// A terminal that reads nothing more: presenting never waits for it, and
// what is queued stays one frame's worth, however many frames come. The
// restore at the end waits the write's patience once, then throws the
// frames away and gets through.
TEST_F(TerminalSignalsTest, ARestoreBehindFramesTheTerminalDoesNotReadGetsThroughAfterATimeout) {
  Terminal& platform = Open();
  platform.Present(Frame('A'), {1, 1, false});
  ModelTerminal terminal(kScreenColumns, kScreenRows, {.output_cut_short = true});
  ASSERT_TRUE(terminal.Feed(Drawn()));
  FillTerminal(terminal_);
  const auto start = Clock::now();
  for (int frame = 0; frame < 200; ++frame) {
    platform.Present(Frame(frame % 2 == 0 ? 'B' : 'C'), {1, 1, false});
  }
  EXPECT_LT(Clock::now() - start, milliseconds(400)) << "a present waited for the terminal";
  const auto restore_start = Clock::now();
  platform.RestoreTerminal();
  EXPECT_LT(Clock::now() - restore_start, milliseconds(2500));
  ASSERT_TRUE(terminal.Feed(Drawn()));
  EXPECT_TRUE(terminal.AsTheUserHadIt());
  EXPECT_TRUE(SameSettings(TerminalSettings(), before_));
}

// A frame the terminal has no room for waits in the loop, not in a wait of
// its own: presenting returns at once, what else the loop serves goes on
// meanwhile, and a signal waits until the frame is out or thrown away, so
// that a restore does not cut into the middle of an escape sequence.
TEST_F(TerminalSignalsTest, AFrameWaitingForRoomWaitsInTheLoopWithTheSignalsHeld) {
  Terminal& platform = Open();
  platform.Present(Frame('A'), {1, 1, false});
  Drawn();
  FillTerminal(terminal_);
  const auto start = Clock::now();
  std::optional<Clock::duration> served;
  bool signal_held = false;
  const auto tick = loop_.At(start + milliseconds(100), [&] {
    served = Clock::now() - start;
    raise(SIGWINCH);
    sigset_t pending;
    sigpending(&pending);
    signal_held = sigismember(&pending, SIGWINCH) == 1;
  });
  platform.Present(Frame('B'), {1, 1, false});
  platform.Present(Frame('C'), {1, 1, false});
  EXPECT_LT(Clock::now() - start, milliseconds(100)) << "a present waited for the terminal";
  EXPECT_EQ(platform.NextEvent(milliseconds(300)), std::nullopt);
  ASSERT_TRUE(served) << "the loop was not served while the frame waited";
  // Within the write's patience of a second, however loaded the machine.
  EXPECT_LT(*served, milliseconds(900));
  EXPECT_TRUE(signal_held) << "a signal got through a queued frame";
}

TEST_F(TerminalSignalsTest, AStopTheKernelDropsTakesTheTerminalBackAtOnce) {
  // The first process of a new session has an orphaned process group: the
  // kernel drops a stop signal sent to it, and the program carries on.
  const pid_t child = fork();
  if (child == 0) {
    alarm(10);
    if (setsid() < 0) _exit(2);
    Terminal& platform = Open();
    platform.Present(Frame('A'), {1, 1, false});
    raise(SIGTSTP);
    platform.NextEvent(milliseconds(0));
    termios now{};
    tcgetattr(terminal_, &now);
    const bool raw_again = (now.c_lflag & (ICANON | ECHO)) == 0;
    platform.RestoreTerminal();
    _exit(raw_again ? 0 : 1);
  }
  const int status = WaitForChild(child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  ModelTerminal terminal(kScreenColumns, kScreenRows);
  ASSERT_TRUE(terminal.Feed(Drawn()));
  EXPECT_EQ(terminal.AlternateScreenEntries(), 2) << "the screen did not come back";
  EXPECT_TRUE(terminal.AsTheUserHadIt());
  EXPECT_TRUE(SameSettings(TerminalSettings(), before_));
}

TEST_F(TerminalSignalsTest, CrashSignalRestoresAndReachesThePreviousHandler) {
  ModelTerminal terminal = ShownTerminal({.output_cut_short = true});
  const pid_t child = StartChild([this] {
    Terminal& platform = Open();
    platform.Present(Frame('A'), {1, 1, false});
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDERR_FILENO);  // a sanitizer's report is expected here
    raise(SIGSEGV);
  });
  const int status = WaitForChild(child);
  // Without a sanitizer the default action ends the process; with one, its
  // handler reports and exits.
  EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) ||
              (WIFEXITED(status) && WEXITSTATUS(status) != 0));
  ASSERT_TRUE(terminal.Feed(Drawn()));
  EXPECT_TRUE(terminal.AsTheUserHadIt());
  EXPECT_TRUE(SameSettings(TerminalSettings(), before_));
}

// Started with SIGABRT ignored, the program that aborts still ends by it, as
// abort makes sure, and gives the terminal back first; the same signal sent
// from outside stays ignored.
TEST_F(TerminalSignalsTest, AnAbortIgnoredAtTheStartIsIgnoredOnlyFromOutside) {
  // The child's word that it outlived the abort sent from outside. (Not a
  // frame drawn after it: the abort's restore throws away what the terminal
  // has not read yet.)
  int survived[2];
  ASSERT_EQ(pipe(survived), 0);
  ModelTerminal terminal = ShownTerminal({.output_cut_short = true});
  const pid_t child = StartChild([this, &survived] {
    const rlimit no_core{0, 0};
    setrlimit(RLIMIT_CORE, &no_core);
    signal(SIGABRT, SIG_IGN);
    Terminal& platform = Open();
    platform.Present(Frame('A'), {1, 1, false});
    if (fork() == 0) _exit(kill(getppid(), SIGABRT) == 0 ? 0 : 1);
    wait(nullptr);
    if (write(survived[1], "s", 1) != 1) _exit(2);
    abort();
  });
  close(survived[1]);
  const int status = WaitForChild(child);
  ASSERT_TRUE(WIFSIGNALED(status)) << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  EXPECT_EQ(WTERMSIG(status), SIGABRT);
  char word = 0;
  EXPECT_EQ(read(survived[0], &word, 1), 1) << "the abort from outside ended the program";
  close(survived[0]);
  ASSERT_TRUE(terminal.Feed(Drawn()));
  EXPECT_TRUE(terminal.AsTheUserHadIt()) << "given back at the abort";
  EXPECT_TRUE(SameSettings(TerminalSettings(), before_));
}

TEST_F(TerminalSignalsTest, TerminateFromOutsideRestoresAndEndsByTheSignal) {
  ModelTerminal terminal = ShownTerminal({.output_cut_short = true});
  const pid_t child = StartChild([this] {
    Terminal& platform = Open();
    platform.Present(Frame('A'), {1, 1, false});
    raise(SIGTERM);
  });
  const int status = WaitForChild(child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  ASSERT_TRUE(terminal.Feed(Drawn()));
  EXPECT_TRUE(terminal.AsTheUserHadIt());
  EXPECT_TRUE(SameSettings(TerminalSettings(), before_));
}

// The signals' restore is the program's own for the terminal's size: it
// too leaves the cursor at the bottom-left, where the farewell or the shell's
// prompt scrolls in below the last frame on a terminal that ignores the
// alternate screen.
TEST_F(TerminalSignalsTest, TerminateFromOutsideLeavesTheCursorAtTheTerminalsBottomLeft) {
  constexpr int kColumns = 100;
  constexpr int kRows = 30;
  Resize(kColumns, kRows);
  const pid_t child = StartChild([this] {
    Terminal& platform = Open();
    platform.Present(Frame('A'), {40, 12, true});
    raise(SIGTERM);
  });
  const int status = WaitForChild(child);
  ASSERT_TRUE(WIFSIGNALED(status));
  ModelTerminal terminal(kColumns, kRows, {.ignores_alternate_screen = true});
  ASSERT_TRUE(terminal.Feed(Drawn()));
  EXPECT_TRUE(terminal.AsTheUserHadIt());
  EXPECT_EQ(terminal.CursorCol(), 1);
  EXPECT_EQ(terminal.CursorRow(), kRows);
}

void NoteSignal(int) {}

TEST_F(TerminalSignalsTest, ReleaseLeavesAHandlerInstalledSinceAndPutsBackTheRest) {
  Terminal& platform = Open();
  signal(SIGWINCH, NoteSignal);
  platform.RestoreTerminal();
  struct sigaction winch {};
  sigaction(SIGWINCH, nullptr, &winch);
  EXPECT_EQ(winch.sa_handler, NoteSignal) << "someone else's handler is theirs to keep";
  struct sigaction interrupt {};
  sigaction(SIGINT, nullptr, &interrupt);
  EXPECT_EQ(interrupt.sa_handler, SIG_DFL);
}

// A handler the program found, which returns instead of ending the process:
// it runs, and the program still ends by the signal, the terminal given back.
TEST_F(TerminalSignalsTest, TerminateEndsTheProgramEvenWhenThePreviousHandlerReturns) {
  int ran[2];
  ASSERT_EQ(pipe(ran), 0);
  for (const int signal_number : {SIGTERM, SIGHUP}) {
    ModelTerminal terminal = ShownTerminal({.output_cut_short = true});
    const pid_t child = StartChild([&] {
      static int report_fd;
      report_fd = ran[1];
      signal(signal_number, [](int) { (void)!write(report_fd, "r", 1); });
      Terminal& platform = Open();
      platform.Present(Frame('A'), {1, 1, false});
      raise(signal_number);
      platform.NextEvent(milliseconds(0));
    });
    const int status = WaitForChild(child);
    ASSERT_TRUE(WIFSIGNALED(status)) << strsignal(signal_number);
    EXPECT_EQ(WTERMSIG(status), signal_number);
    char report = 0;
    EXPECT_EQ(read(ran[0], &report, 1), 1) << "the previous handler ran";
    ASSERT_TRUE(terminal.Feed(Drawn()));
    EXPECT_TRUE(terminal.AsTheUserHadIt());
    EXPECT_TRUE(SameSettings(TerminalSettings(), before_));
  }
  close(ran[0]);
  close(ran[1]);
}

// A second request to end that comes while the first gives the terminal
// back (here from the handler the program found, which runs in the middle of
// it) waits for the first to finish: the program ends by the first, the
// restore whole, where the second would have cut in and ended it halfway.
TEST_F(TerminalSignalsTest, ARequestToEndWhileEndingWaitsForTheFirst) {
  ModelTerminal terminal = ShownTerminal({.output_cut_short = true});
  const pid_t child = StartChild([this] {
    signal(SIGTERM, [](int) { raise(SIGHUP); });
    Terminal& platform = Open();
    platform.Present(Frame('A'), {1, 1, false});
    raise(SIGTERM);
  });
  const int status = WaitForChild(child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM) << strsignal(WTERMSIG(status));
  ASSERT_TRUE(terminal.Feed(Drawn()));
  EXPECT_TRUE(terminal.AsTheUserHadIt());
  EXPECT_TRUE(SameSettings(TerminalSettings(), before_));
}

// A request to end that comes while a stop is still writing the restore to a
// terminal that takes it slowly waits for the restore: the terminal is given
// back whole, and the program ends by that request once it is continued.
TEST_F(TerminalSignalsTest, ARequestToEndDuringAStopWaitsForTheRestore) {
  for (const int end_request : {SIGTERM, SIGHUP, SIGQUIT}) {
    int stalled[2];
    ASSERT_EQ(pipe(stalled), 0);
    ModelTerminal terminal = ShownTerminal({.output_cut_short = true});
    const pid_t child = StartChild([&] {
      const rlimit no_core{0, 0};
      setrlimit(RLIMIT_CORE, &no_core);
      Terminal& platform = Open();
      platform.Present(Frame('A'), {1, 1, false});
      // Not with frames of the platform's own: one waiting for room holds
      // the signals back until it is out or thrown away.
      FillTerminal(terminal_);
      (void)!write(stalled[1], "s", 1);
      raise(SIGTSTP);  // its restore now waits for room
      platform.NextEvent(milliseconds(0));
    });
    close(stalled[1]);
    char word = 0;
    ASSERT_EQ(read(stalled[0], &word, 1), 1) << strsignal(end_request);
    close(stalled[0]);
    std::this_thread::sleep_for(milliseconds(300));
    kill(child, end_request);
    int status = WaitForChild(child);
    EXPECT_TRUE(WIFSTOPPED(status)) << strsignal(end_request) << " cut the stop short";
    EXPECT_TRUE(terminal.Feed(Drawn())) << strsignal(end_request);
    EXPECT_TRUE(terminal.AsTheUserHadIt()) << strsignal(end_request);
    EXPECT_TRUE(SameSettings(TerminalSettings(), before_)) << strsignal(end_request);
    if (WIFSTOPPED(status)) {
      kill(child, SIGCONT);
      status = WaitForChild(child);
    }
    ASSERT_TRUE(WIFSIGNALED(status)) << strsignal(end_request);
    EXPECT_EQ(WTERMSIG(status), end_request) << strsignal(WTERMSIG(status));
    EXPECT_TRUE(SameSettings(TerminalSettings(), before_)) << strsignal(end_request);
  }
}

// A terminal that stops reading (a hung ssh session) fills up, and a frame
// write waits on it: the program must still end on SIGTERM, within seconds.
TEST_F(TerminalSignalsTest, TerminateEndsTheProgramWhenTheTerminalHasStoppedReading) {
  const pid_t child = StartChild([this] {
    Terminal& platform = Open();
    // As the program does: a frame, then a wait.
    for (char ch = 'A';; ch = ch == 'A' ? 'B' : 'A') {
      platform.Present(Frame(ch), {1, 1, false});
      platform.NextEvent(milliseconds(10));
    }
  });
  std::this_thread::sleep_for(milliseconds(300));  // long enough to fill the terminal
  const auto start = Clock::now();
  kill(child, SIGTERM);
  const int status = WaitForChild(child);
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_TRUE(SameSettings(TerminalSettings(), before_));
}

}  // namespace
}  // namespace ostravander::terminal
