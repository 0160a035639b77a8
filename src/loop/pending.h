#pragma once

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

#include "loop/event_loop.h"

namespace ostravander::loop {

// A value that comes later, in the loop: what an operation pending there (a
// call on the bus, a helper getting ready) gives the coroutine that awaits
// it. One may be there already. One coroutine awaits it at a time; it goes on
// from the loop, in the round after the value came, never inside the call
// that brings it.
template <typename T>
class Pending {
  struct State;
  class Awaiter;

 public:
  // There already.
  Pending(T value) : state_(std::make_shared<State>()) { state_->value = std::move(value); }
  // To come through Fulfil.
  explicit Pending(EventLoop& loop) : state_(std::make_shared<State>()) { state_->loop = &loop; }

  // The value comes; the first one counts, and its waiter is resumed once.
  void Fulfil(T value) const {
    if (state_->value) return;
    state_->value = std::move(value);
    if (!state_->waiter) return;
    std::weak_ptr<State> state = state_;
    state_->loop->Soon([state] {
      const auto alive = state.lock();
      if (!alive || !alive->waiter) return;
      std::exchange(alive->waiter, {}).resume();
    });
  }
  bool Fulfilled() const { return state_->value.has_value(); }
  // Once fulfilled.
  const T& Value() const { return *state_->value; }

  Awaiter operator co_await() const { return Awaiter(state_); }

 private:
  struct State {
    EventLoop* loop = nullptr;
    std::optional<T> value;
    std::coroutine_handle<> waiter;
  };

  // What a coroutine awaits. It lives in the coroutine's frame, so a
  // coroutine destroyed while it waits (its Task dropped) takes itself off
  // the value as it goes and is never resumed, whoever else holds the value.
  class Awaiter {
   public:
    explicit Awaiter(std::shared_ptr<State> state) : state_(std::move(state)) {}
    Awaiter(const Awaiter&) = delete;
    Awaiter& operator=(const Awaiter&) = delete;
    ~Awaiter() {
      if (waiting_) state_->waiter = {};
    }

    bool await_ready() const noexcept { return state_->value.has_value(); }
    void await_suspend(std::coroutine_handle<> waiter) noexcept {
      waiting_ = true;
      state_->waiter = waiter;
    }
    T await_resume() {
      waiting_ = false;
      return std::move(*state_->value);
    }

   private:
    std::shared_ptr<State> state_;
    bool waiting_ = false;
  };

  std::shared_ptr<State> state_;
};

}  // namespace ostravander::loop
