/*
 * Checks what a task's Result gives: the coroutine's own exception once it is done, and the end of
 * the program when it is not done or was moved from. A Pending made from a plain int is ready at
 * once, so those coroutines finish without a loop.
 */
#include "loop/task.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

#include "loop/event_loop.h"
#include "loop/pending.h"

namespace ostravander::loop {
namespace {

Task<int> Throws(Pending<int> value) {
  co_await value;
  throw std::runtime_error("the answer was unreadable");
}

TEST(TaskTest, WhatTheCoroutineThrowsComesOutOfItsResult) {
  const Task<int> task = Throws(1);
  ASSERT_TRUE(task.Done());
  EXPECT_THROW(task.Result(), std::runtime_error);
}

Task<int> Echo(Pending<int> value) { co_return co_await value; }

TEST(TaskDeathTest, AResultAskedForBeforeTheTaskIsDoneEndsTheProgram) {
  EventLoop loop;
  const Pending<int> never(loop);
  const Task<int> waiting = Echo(never);
  ASSERT_FALSE(waiting.Done());
  EXPECT_DEATH(waiting.Result(), "ostravander: a task's result was asked for before the task was done");

  // This task finished before the move, so the death below comes from its being emptied, not from
  // waiting.
  Task<int> moved_from = Echo(1);
  const Task<int> moved_to = std::move(moved_from);
  EXPECT_FALSE(moved_from.Done());
  EXPECT_DEATH(moved_from.Result(),
               "ostravander: a task's result was asked for before the task was done");
}

}  // namespace
}  // namespace ostravander::loop
