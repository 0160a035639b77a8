#pragma once

#include <coroutine>
#include <exception>
#include <optional>
#include <utility>

#include "loop/misuse.h"

namespace ostravander::loop {

// A coroutine that makes a T, awaiting what is pending in the loop on the
// way: it runs at once up to its first wait, goes on as what it awaits
// comes, and is destroyed with its Task, whatever it awaited then.
template <typename T>
class Task {
 public:
  struct promise_type {
    std::optional<T> value;
    std::exception_ptr failure;

    Task get_return_object() {
      return Task(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_value(T made) { value = std::move(made); }
    void unhandled_exception() { failure = std::current_exception(); }
  };

  Task(Task&& other) noexcept : coroutine_(std::exchange(other.coroutine_, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      if (coroutine_) coroutine_.destroy();
      coroutine_ = std::exchange(other.coroutine_, {});
    }
    return *this;
  }
  ~Task() {
    if (coroutine_) coroutine_.destroy();
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;

  // Never for a task moved from, which has no coroutine left.
  bool Done() const { return coroutine_ && coroutine_.done(); }
  // What it made, once done; what it threw is thrown here. Asked for before,
  // it ends the program: no value can stand in for one that has not come.
  T Result() const {
    if (!Done()) AbortOnMisuse("a task's result was asked for before the task was done");
    const promise_type& promise = coroutine_.promise();
    if (promise.failure) std::rethrow_exception(promise.failure);
    return *promise.value;
  }

 private:
  explicit Task(std::coroutine_handle<promise_type> coroutine) : coroutine_(coroutine) {}
  std::coroutine_handle<promise_type> coroutine_;
};

}  // namespace ostravander::loop
