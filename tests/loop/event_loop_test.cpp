/*
 * Drives an event loop through its rounds and looks at what ran, in what order and after how long:
 * deadlines, watched descriptors, wake-ups, children to reap, waits that fail, and runs nested in
 * callbacks. The tests keep registrations in locals, because dropping one takes its work out of
 * the loop. Two TimeSource classes replace the clock and the wait: one moves time on by each
 * timeout, the other fails with a chosen errno. Where the real clock is used, rounds get a
 * deadline, so that an event that never comes fails the test instead of blocking it.
 */
#include "loop/event_loop.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "loop/loop_failure.h"

namespace ostravander::loop {
namespace {

using namespace std::chrono_literals;
using Clock = EventLoop::Clock;

// Owns both ends of a pipe and closes those still open when it goes. Copies are deleted, since two
// owners would close the same descriptor numbers twice.
class Pipe {
 public:
  Pipe() {
    int fds[2];
    EXPECT_EQ(pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
    read_ = fds[0];
    write_ = fds[1];
  }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  void Put() const { EXPECT_EQ(write(write_, "x", 1), 1); }
  int read_end() const { return read_; }
  int write_end() const { return write_; }
  void CloseRead() { Close(read_); }
  void CloseWrite() { Close(write_); }

 private:
  // Takes the member by reference to leave -1 in it, so that an end closed early is not closed
  // again by the destructor, when its number may already belong to another descriptor.
  static void Close(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  int read_ = -1;
  int write_ = -1;
};

TEST(EventLoopTest, DeadlinesComeInTheirOrderAndNoneBeforeItsTime) {
  EventLoop loop;
  std::vector<int> order;
  const auto start = Clock::now();
  // The later deadline is registered first, so that the order 1, 2 can come only from the times.
  const auto late = loop.At(start + 40ms, [&] { order.push_back(2); });
  const auto early = loop.At(start + 10ms, [&] { order.push_back(1); });
  auto dropped = loop.At(start + 20ms, [&] { order.push_back(99); });
  // Assigning an empty registration drops the one held. Its time, 20ms, passes before the run ends
  // at 40ms, so a 99 would show in the order.
  dropped = {};
  loop.RunUntil([&] { return order.size() == 2; }, start + 2s);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_GE(Clock::now() - start, 40ms);
}

// A time of the test's own, which passes only in the loop's waits, each by
// the whole of its timeout, and keeps the timeouts asked. It starts long
// before the machine's clock began, so that the machine's time read in its
// place shows. A wait without end, or more waits than any test here makes,
// fails the round rather than hang the test.
class SteppedTime final : public TimeSource {
 public:
  Clock::time_point Now() const override { return now_; }
  int Poll(pollfd*, nfds_t, const timespec* timeout, const sigset_t*) override {
    // A null timeout is ppoll's wait without end. The error must not be EINTR, which the loop
    // takes as a plain end of the round; EINVAL makes it throw.
    if (timeout == nullptr || waits_.size() == kMostWaits) {
      errno = EINVAL;
      return -1;
    }
    const auto span =
        std::chrono::seconds(timeout->tv_sec) + std::chrono::nanoseconds(timeout->tv_nsec);
    waits_.push_back(span);
    now_ += span;
    // Zero says that no descriptor was ready, which leaves only deadlines to run after the wait.
    return 0;
  }
  const std::vector<Clock::duration>& Waits() const { return waits_; }

 private:
  static constexpr std::size_t kMostWaits = 100;
  // That is 876,000 hours, about 3.15e18 nanoseconds, which still fits a signed 64-bit count.
  Clock::time_point now_ = Clock::time_point{} - std::chrono::hours(24 * 365 * 100);
  std::vector<Clock::duration> waits_;
};

TEST(EventLoopTest, DeadlinesWaitsAndRunsGoByTheSourcesTime) {
  SteppedTime time;
  EventLoop loop(time);
  const auto start = loop.Now();
  EXPECT_EQ(start, time.Now());
  std::vector<Clock::duration> fired;
  const auto late = loop.At(start + 2h, [&] { fired.push_back(loop.Now() - start); });
  const auto early = loop.At(start + 30min, [&] { fired.push_back(loop.Now() - start); });
  // Read from the machine's clock, to show at the end that hours of stepped time took less than a
  // second.
  const auto real_start = Clock::now();
  loop.RunFor(3h);
  EXPECT_EQ(fired, (std::vector<Clock::duration>{30min, 2h}));
  EXPECT_EQ(loop.Now() - start, 3h);
  // The run is cut at each deadline: 30min to the first, 90min more to the one at 2h, then 1h to
  // the end of the 3h. An extra or shorter wait would change the list.
  EXPECT_EQ(time.Waits(), (std::vector<Clock::duration>{30min, 90min, 1h}));
  EXPECT_FALSE(loop.RunUntil([] { return false; }, loop.Now() + 45s));
  EXPECT_EQ(loop.Now() - start, 3h + 45s);
  EXPECT_LT(Clock::now() - real_start, 1s) << "the machine's time was waited on";
}

// The other layers read the machine's clock for the deadlines they set in
// the program's loop: the loop's time must be that clock.
TEST(EventLoopTest, TheDefaultTimeIsTheMachinesSteadyClock) {
  EventLoop loop;
  // The loop's reading is held between two of the machine's clock, so a time with another starting
  // point falls outside on one side or the other.
  const auto before = Clock::now();
  const auto read = loop.Now();
  const auto after = Clock::now();
  EXPECT_LE(before, read);
  EXPECT_LE(read, after);
}

TEST(EventLoopTest, ADescriptorIsServedWhileReadyAndNotWhileItsEventsAreNone) {
  EventLoop loop;
  Pipe pipe;
  int served = 0;
  auto watched = loop.Watch(pipe.read_end(), POLLIN, [&](short revents) {
    EXPECT_NE(revents & POLLIN, 0);
    ++served;
  });
  pipe.Put();
  loop.RunOnce(Clock::now() + 1s);
  EXPECT_EQ(served, 1);
  // The byte is never read, so the pipe stays readable. Only the empty event set keeps the
  // callback from running again and the wait from ending before its 30ms.
  watched.SetEvents(0);
  const auto start = Clock::now();
  loop.RunOnce(start + 30ms);
  EXPECT_EQ(served, 1) << "watched with no events";
  EXPECT_GE(Clock::now() - start, 30ms);
}

// What runs may drop what was due in the same round: it does not run.
TEST(EventLoopTest, ARegistrationDroppedByAnotherInTheSameRoundDoesNotRun) {
  EventLoop loop;
  Pipe first;
  Pipe second;
  // Declared before the callback that resets it and filled after, since each of the two callbacks
  // drops the other's registration.
  std::optional<EventLoop::Registration> other;
  int runs = 0;
  auto one = loop.Watch(first.read_end(), POLLIN, [&](short) {
    ++runs;
    other.reset();
  });
  other = loop.Watch(second.read_end(), POLLIN, [&](short) {
    ++runs;
    one = {};
  });
  // Both pipes are readable before the round, so both callbacks are due in the same wait.
  // Whichever runs first drops the other, and the count is 1 in either order.
  first.Put();
  second.Put();
  loop.RunOnce(Clock::now() + 1s);
  EXPECT_EQ(runs, 1);
}

// Two signals before the round are one wake-up, and once it is served the
// loop waits again: a wake-up left unread would end every wait at once.
TEST(EventLoopTest, ASignalsWakeUpRunsTheWakeListenersOnceThenTheLoopIdles) {
  EventLoop loop;
  int woken = 0;
  const auto listener = loop.OnWake([&] { ++woken; });
  const char bytes[2] = {};
  ASSERT_EQ(write(loop.WakeFd(), bytes, sizeof bytes), 2);
  const auto start = Clock::now();
  loop.RunOnce(start + 5s);
  EXPECT_EQ(woken, 1);
  EXPECT_LT(Clock::now() - start, 1s);
  // Two bytes were written, so a loop that read only one for each wake-up would find the other
  // here and not wait.
  for (int round = 0; round < 2; ++round) {
    const auto idle = Clock::now();
    loop.RunOnce(idle + 40ms);
    EXPECT_GE(Clock::now() - idle, 40ms) << "round " << round << " did not wait";
  }
  EXPECT_EQ(woken, 1);
}

// Gone, not a zombie: the test looks without reaping it itself.
bool Reaped(pid_t pid) {
  siginfo_t info{};
  // A child still running, or a zombie, makes waitid return 0 under WNOHANG. Only when there is no
  // such child left does it fail with ECHILD.
  return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == -1 &&
         errno == ECHILD;
}

TEST(EventLoopTest, AChildThatEndsIsReapedWithItsPidfdOrWithout) {
  for (const bool with_pidfd : {true, false}) {
    SCOPED_TRACE(with_pidfd ? "with a pidfd" : "without a pidfd");
    EventLoop loop;
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child leaves by _exit, so that it runs none of the test program's exit handlers and does
    // not flush output buffers copied by the fork.
    if (pid == 0) _exit(0);
    // The child has not been reaped yet, so its pid still names it, even if it has already ended.
    const int pidfd = with_pidfd ? static_cast<int>(syscall(SYS_pidfd_open, pid, 0)) : -1;
    if (with_pidfd) {
      ASSERT_GE(pidfd, 0);
    }
    loop.Reap(pid, pidfd);
    EXPECT_TRUE(loop.RunUntil([pid] { return Reaped(pid); }, Clock::now() + 2s));
    // Reached with work to do only when the loop failed to reap: it clears the zombie before the
    // next pass.
    if (!Reaped(pid)) waitpid(pid, nullptr, 0);
    if (with_pidfd) {
      // F_GETFD fails on a number that is not open, so -1 shows that the loop took the pidfd over
      // and closed it.
      EXPECT_EQ(fcntl(pidfd, F_GETFD), -1) << "the pidfd left open";
    }
  }
}

// The loop hands a descriptor's trouble to its callback as it comes.
TEST(EventLoopTest, ADescriptorsTroubleReachesItsCallback) {
  // The shown bit is one that poll reports without being asked, so it differs from events. The
  // function breaks the pipe and returns the number to watch.
  struct Trouble {
    const char* name;
    short events;
    short shown;
    int (*descriptor)(Pipe&);
  };
  const Trouble troubles[] = {
      {"a descriptor closed while watched", POLLIN, POLLNVAL,
       [](Pipe& pipe) {
         // The number is saved first because CloseRead leaves -1 in the member, and poll passes
         // over negative descriptors without reporting anything.
         const int closed = pipe.read_end();
         pipe.CloseRead();
         return closed;
       }},
      {"a write end with no reader", POLLOUT, POLLERR,
       [](Pipe& pipe) {
         pipe.CloseRead();
         return pipe.write_end();
       }},
      {"a read end with no writer", POLLIN, POLLHUP,
       [](Pipe& pipe) {
         pipe.CloseWrite();
         return pipe.read_end();
       }},
  };
  for (const Trouble& trouble : troubles) {
    SCOPED_TRACE(trouble.name);
    EventLoop loop;
    Pipe pipe;
    short seen = 0;
    const auto watched =
        loop.Watch(trouble.descriptor(pipe), trouble.events, [&](short revents) { seen = revents; });
    loop.RunOnce(Clock::now() + 1s);
    // Tested as a bit, since others can come with it: a pipe's write end with no reader can show
    // POLLOUT beside POLLERR.
    EXPECT_NE(seen & trouble.shown, 0) << "revents " << seen;
  }
}

// A closed descriptor shows POLLNVAL in every wait: watched still, it would
// end each one at once.
TEST(EventLoopTest, ADescriptorClosedWhileWatchedIsToldOnceAndNotWatchedAgain) {
  EventLoop loop;
  Pipe pipe;
  int told = 0;
  const auto watched = loop.Watch(pipe.read_end(), POLLIN, [&](short) { ++told; });
  pipe.CloseRead();
  loop.RunOnce(Clock::now() + 1s);
  ASSERT_EQ(told, 1);
  // The registration is still held here, so it is the loop itself that must have stopped watching
  // the number.
  const auto start = Clock::now();
  loop.RunOnce(start + 30ms);
  EXPECT_EQ(told, 1);
  EXPECT_GE(Clock::now() - start, 30ms) << "the loop did not wait";
}

// The machine's time, with a wait that fails as ppoll can.
class FailingWait final : public TimeSource {
 public:
  explicit FailingWait(int error) : error_(error) {}
  // Keeps to the machine's clock, so that a deadline made from Clock::now() still lies ahead when
  // the loop reaches its wait.
  Clock::time_point Now() const override { return RealTime().Now(); }
  int Poll(pollfd*, nfds_t, const timespec*, const sigset_t*) override {
    errno = error_;
    return -1;
  }

 private:
  int error_;
};

TEST(EventLoopTest, AWaitThatFailsThrowsLoopFailureWithItsError) {
  for (const int error : {ENOMEM, EINVAL}) {
    SCOPED_TRACE(error);
    FailingWait failing(error);
    EventLoop loop(failing);
    // Caught by hand rather than with EXPECT_THROW, because the error code and the text are
    // checked too.
    try {
      loop.RunOnce(Clock::now() + 1s);
      ADD_FAILURE() << "the round went on";
    } catch (const LoopFailure& failure) {
      EXPECT_EQ(failure.code().value(), error);
      EXPECT_NE(std::string(failure.what()).find("the wait failed"), std::string::npos)
          << failure.what();
    }
  }
}

TEST(EventLoopTest, AWaitEndedByASignalOnlyEndsTheRound) {
  FailingWait interrupted(EINTR);
  EventLoop loop(interrupted);
  EXPECT_NO_THROW(loop.RunOnce(Clock::now() + 1s));
}

// The ways the loop runs what it holds, each registering work for the next
// round.
struct Holder {
  const char* name;
  std::optional<EventLoop::Registration> (*hold)(EventLoop&, const Pipe&, EventLoop::Work);
};

// Both tests below go through this table, so a new way of running work needs one entry here to be
// covered by each.
const Holder kHolders[] = {
    {"a descriptor's callback",
     [](EventLoop& loop, const Pipe& pipe, EventLoop::Work work) {
       pipe.Put();
       // The byte is already in the pipe, so the callback is due in the first round. The lambda
       // drops the revents, which the work does not take.
       return std::optional(loop.Watch(pipe.read_end(), POLLIN, [work](short) { work(); }));
     }},
    {"a deadline's work",
     [](EventLoop& loop, const Pipe&, EventLoop::Work work) {
       return std::optional(loop.At(Clock::now(), std::move(work)));
     }},
    {"a wake-up's callback",
     [](EventLoop& loop, const Pipe&, EventLoop::Work work) {
       const char byte = 0;
       EXPECT_EQ(write(loop.WakeFd(), &byte, 1), 1);
       return std::optional(loop.OnWake(std::move(work)));
     }},
    {"work run soon",
     [](EventLoop& loop, const Pipe&, EventLoop::Work work) {
       loop.Soon(std::move(work));
       // Soon gives no registration to keep, hence the empty optional.
       return std::optional<EventLoop::Registration>();
     }},
};

TEST(EventLoopTest, InCallbackHoldsWhileTheLoopRunsWhatItHoldsAndOnlyThen) {
  for (const Holder& holder : kHolders) {
    SCOPED_TRACE(holder.name);
    EventLoop loop;
    Pipe pipe;
    // Empty until the work runs, so work that never ran fails the comparison with true, just as a
    // false would.
    std::optional<bool> inside;
    const auto held = holder.hold(loop, pipe, [&] { inside = loop.InCallback(); });
    EXPECT_FALSE(loop.InCallback());
    loop.RunOnce(Clock::now() + 1s);
    EXPECT_EQ(inside, true);
    EXPECT_FALSE(loop.InCallback());
  }
}

TEST(EventLoopTest, InCallbackEndsWithACallbackThatThrows) {
  EventLoop loop;
  loop.Soon([] { throw std::runtime_error("the callback gave up"); });
  EXPECT_THROW(loop.RunOnce(Clock::now()), std::runtime_error);
  // The exception leaves RunOnce by unwinding, so the mark has to be cleared on that path as well
  // as on a normal return.
  EXPECT_FALSE(loop.InCallback());
}

TEST(EventLoopDeathTest, RunningTheLoopFromInsideWhatItRunsEndsTheProgram) {
  struct Run {
    const char* name;
    void (*run)(EventLoop&);
  };
  // The RunUntil entry is done from the start and would need no round, yet it must end the program
  // too: nesting is refused even when there is nothing to wait for.
  const Run runs[] = {
      {"RunOnce", [](EventLoop& loop) { loop.RunOnce(Clock::now()); }},
      {"RunUntil, done already", [](EventLoop& loop) { loop.RunUntil([] { return true; }); }},
      {"RunFor", [](EventLoop& loop) { loop.RunFor(1ms); }},
  };
  for (const Holder& holder : kHolders) {
    for (const Run& run : runs) {
      SCOPED_TRACE(std::string(run.name) + " from " + holder.name);
      // The block runs in a child process, so the loop and the pipe are built inside it and the
      // test goes on to the next pair after the death.
      EXPECT_DEATH(
          {
            EventLoop loop;
            Pipe pipe;
            const auto held = holder.hold(loop, pipe, [&loop, &run] { run.run(loop); });
            loop.RunOnce(Clock::now() + 1s);
          },
          "ostravander: the event loop was run from inside its own callback");
    }
  }
}

}  // namespace
}  // namespace ostravander::loop
