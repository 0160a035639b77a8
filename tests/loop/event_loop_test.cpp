#include "loop/event_loop.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "loop/pending.h"
#include "loop/task.h"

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
    close(read_);
    close(write_);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  void Put() const { EXPECT_EQ(write(write_, "x", 1), 1); }
  int read_end() const { return read_; }

 private:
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

TEST(EventLoopTest, ASignalsWakeUpEndsTheWaitAndRunsTheWakeListeners) {
  EventLoop loop;
  int woken = 0;
  const auto listener = loop.OnWake([&] { ++woken; });
  const char byte = 0;
  ASSERT_EQ(write(loop.WakeFd(), &byte, 1), 1);
  const auto start = Clock::now();
  loop.RunOnce(start + 5s);
  EXPECT_EQ(woken, 1);
  EXPECT_LT(Clock::now() - start, 1s);
}

Task<int> Sum(Pending<int> first, Pending<int> second, std::vector<std::string>& trace) {
  trace.push_back("start");
  const int a = co_await first;
  trace.push_back("first");
  const int b = co_await second;
  trace.push_back("second");
  co_return a + b;
}

// A value that comes in a callback is taken up by its coroutine in the
// loop's next round, not inside the callback.
TEST(PendingTest, ACoroutineGoesOnFromTheLoopOnceItsValueHasCome) {
  EventLoop loop;
  std::vector<std::string> trace;
  const Pending<int> later(loop);
  const Task<int> sum = Sum(2, later, trace);
  EXPECT_EQ(trace, (std::vector<std::string>{"start", "first"}));
  EXPECT_FALSE(sum.Done());
  later.Fulfil(40);
  EXPECT_EQ(trace.size(), 2u) << "resumed inside Fulfil";
  loop.RunUntil([&] { return sum.Done(); }, Clock::now() + 1s);
  EXPECT_EQ(sum.Result(), 42);
}

TEST(PendingTest, ACoroutineDestroyedWhileItWaitsIsNotResumed) {
  EventLoop loop;
  std::vector<std::string> trace;
  const Pending<int> later(loop);
  {
    const Task<int> sum = Sum(later, 1, trace);
    later.Fulfil(1);  // its resumption is queued in the loop
  }
  loop.RunOnce(Clock::now());
  EXPECT_EQ(trace, (std::vector<std::string>{"start"}));
}

Task<int> Throws(Pending<int> value) {
  co_await value;
  throw std::runtime_error("the answer was unreadable");
}

TEST(PendingTest, WhatTheCoroutineThrowsComesOutOfItsResult) {
  EventLoop loop;
  const Task<int> task = Throws(1);
  ASSERT_TRUE(task.Done());
  EXPECT_THROW(task.Result(), std::runtime_error);
}

}  // namespace
}  // namespace ostravander::loop
