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
  const auto late = loop.At(start + 40ms, [&] { order.push_back(2); });
  const auto early = loop.At(start + 10ms, [&] { order.push_back(1); });
  auto dropped = loop.At(start + 20ms, [&] { order.push_back(99); });
  dropped = {};
  loop.RunUntil([&] { return order.size() == 2; }, start + 2s);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_GE(Clock::now() - start, 40ms);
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
  return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == -1 &&
         errno == ECHILD;
}

TEST(EventLoopTest, AChildThatEndsIsReapedWithItsPidfdOrWithout) {
  for (const bool with_pidfd : {true, false}) {
    SCOPED_TRACE(with_pidfd ? "with a pidfd" : "without a pidfd");
    EventLoop loop;
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) _exit(0);
    const int pidfd = with_pidfd ? static_cast<int>(syscall(SYS_pidfd_open, pid, 0)) : -1;
    if (with_pidfd) {
      ASSERT_GE(pidfd, 0);
    }
    loop.Reap(pid, pidfd);
    EXPECT_TRUE(loop.RunUntil([pid] { return Reaped(pid); }, Clock::now() + 2s));
    if (!Reaped(pid)) waitpid(pid, nullptr, 0);
    if (with_pidfd) {
      EXPECT_EQ(fcntl(pidfd, F_GETFD), -1) << "the pidfd left open";
    }
  }
}

// The loop hands a descriptor's trouble to its callback as it comes.
TEST(EventLoopTest, ADescriptorsTroubleReachesItsCallback) {
  struct Trouble {
    const char* name;
    short events;
    short shown;
    int (*descriptor)(Pipe&);
  };
  const Trouble troubles[] = {
      {"a descriptor closed while watched", POLLIN, POLLNVAL,
       [](Pipe& pipe) {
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
  const auto start = Clock::now();
  loop.RunOnce(start + 30ms);
  EXPECT_EQ(told, 1);
  EXPECT_GE(Clock::now() - start, 30ms) << "the loop did not wait";
}

template <int kError>
int FailingWait(pollfd*, nfds_t, const timespec*, const sigset_t*) {
  errno = kError;
  return -1;
}

TEST(EventLoopTest, AWaitThatFailsThrowsLoopFailureWithItsError) {
  struct Failing {
    EventLoop::Poll poll;
    int error;
  };
  for (const Failing failing : {Failing{&FailingWait<ENOMEM>, ENOMEM},
                                Failing{&FailingWait<EINVAL>, EINVAL}}) {
    SCOPED_TRACE(failing.error);
    EventLoop loop(failing.poll);
    try {
      loop.RunOnce(Clock::now() + 1s);
      ADD_FAILURE() << "the round went on";
    } catch (const LoopFailure& failure) {
      EXPECT_EQ(failure.code().value(), failing.error);
      EXPECT_NE(std::string(failure.what()).find("the wait failed"), std::string::npos)
          << failure.what();
    }
  }
}

TEST(EventLoopTest, AWaitEndedByASignalOnlyEndsTheRound) {
  EventLoop loop(&FailingWait<EINTR>);
  EXPECT_NO_THROW(loop.RunOnce(Clock::now() + 1s));
}

// The ways the loop runs what it holds, each registering work for the next
// round.
struct Holder {
  const char* name;
  std::optional<EventLoop::Registration> (*hold)(EventLoop&, const Pipe&, EventLoop::Work);
};

const Holder kHolders[] = {
    {"a descriptor's callback",
     [](EventLoop& loop, const Pipe& pipe, EventLoop::Work work) {
       pipe.Put();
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
       return std::optional<EventLoop::Registration>();
     }},
};

TEST(EventLoopTest, InCallbackHoldsWhileTheLoopRunsWhatItHoldsAndOnlyThen) {
  for (const Holder& holder : kHolders) {
    SCOPED_TRACE(holder.name);
    EventLoop loop;
    Pipe pipe;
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
  EXPECT_FALSE(loop.InCallback());
}

TEST(EventLoopDeathTest, RunningTheLoopFromInsideWhatItRunsEndsTheProgram) {
  struct Run {
    const char* name;
    void (*run)(EventLoop&);
  };
  const Run runs[] = {
      {"RunOnce", [](EventLoop& loop) { loop.RunOnce(Clock::now()); }},
      {"RunUntil, done already", [](EventLoop& loop) { loop.RunUntil([] { return true; }); }},
      {"RunFor", [](EventLoop& loop) { loop.RunFor(1ms); }},
  };
  for (const Holder& holder : kHolders) {
    for (const Run& run : runs) {
      SCOPED_TRACE(std::string(run.name) + " from " + holder.name);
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
