#include "loop/pending.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "loop/event_loop.h"
#include "loop/task.h"

namespace ostravander::loop {
namespace {

using Clock = EventLoop::Clock;

// Rounds enough for any resumption queued to have run.
void RunRounds(EventLoop& loop) {
  for (int round = 0; round < 3; ++round) loop.RunOnce(Clock::now());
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
  loop.RunUntil([&] { return sum.Done(); }, Clock::now() + std::chrono::seconds(1));
  EXPECT_EQ(sum.Result(), 42);
}

Task<int> AwaitCounted(Pending<int> value, int& resumed) {
  const int got = co_await value;
  ++resumed;
  co_return got;
}

TEST(PendingTest, ASecondFulfilKeepsTheFirstValueAndResumesTheWaiterOnce) {
  for (const bool served_between : {false, true}) {
    SCOPED_TRACE(served_between ? "the loop served between the two" : "the two in one go");
    EventLoop loop;
    const Pending<int> later(loop);
    int resumed = 0;
    const Task<int> task = AwaitCounted(later, resumed);
    later.Fulfil(1);
    if (served_between) RunRounds(loop);
    later.Fulfil(2);
    RunRounds(loop);
    EXPECT_EQ(resumed, 1);
    ASSERT_TRUE(task.Done());
    EXPECT_EQ(task.Result(), 1);
    EXPECT_EQ(later.Value(), 1);
  }
}

// Awaits a value it does not hold a copy of, which outlives the coroutine.
Task<int> AwaitLent(Pending<int>& lent, std::vector<std::string>& trace) {
  trace.push_back("start");
  const int value = co_await lent;
  trace.push_back("resumed");
  co_return value;
}

// Dropped while it waits, a coroutine is never resumed: not when the value
// comes later, nor when its resumption was queued already, whoever holds
// the value. A resumption would run on a freed frame (AddressSanitizer).
TEST(PendingTest, ACoroutineDroppedWhileItWaitsIsNeverResumed) {
  struct Drop {
    const char* name;
    bool lent;
    bool fulfilled_before;
  };
  const Drop drops[] = {
      {"its own copy, the value coming after", false, false},
      {"its own copy, its resumption queued", false, true},
      {"a value lent to it, coming after", true, false},
      {"a value lent to it, its resumption queued", true, true},
  };
  for (const Drop& drop : drops) {
    SCOPED_TRACE(drop.name);
    EventLoop loop;
    std::vector<std::string> trace;
    Pending<int> later(loop);
    {
      const Task<int> task = drop.lent ? AwaitLent(later, trace) : Sum(later, 1, trace);
      if (drop.fulfilled_before) later.Fulfil(1);
    }
    if (!drop.fulfilled_before) later.Fulfil(1);
    RunRounds(loop);
    EXPECT_EQ(trace, (std::vector<std::string>{"start"}));
    EXPECT_EQ(later.Value(), 1);
  }
}

}  // namespace
}  // namespace ostravander::loop
