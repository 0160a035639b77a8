#pragma once

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

#include "loop/event_loop.h"

namespace ostravander::loop {

// A value that comes later, in the loop: what an operation pending there (a
// call on the bus, a helper getting ready) gives the coroutine that awaits
// it. One may be there already. The coroutine goes on from the loop, in the
// round after the value came, never inside the call that brings it.
template <typename T>
class Pending {
 public:
  // There already.
  Pending(T value) : state_(std::make_shared<State>()) { state_->value = std::move(value); }
  // To come through Fulfil.
  explicit Pending(EventLoop& loop) : state_(std::make_shared<State>()) { state_->loop = &loop; }

  Pending(const Pending&) = default;
  Pending& operator=(const Pending&) = default;
  // A coroutine destroyed while it awaits is not resumed.
  ~Pending() {
    if (awaiting_) state_->waiter = {};
  }

  // The value comes; the first one counts.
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

  bool await_ready() const noexcept { return state_->value.has_value(); }
  void await_suspend(std::coroutine_handle<> waiter) noexcept {
    awaiting_ = true;
    state_->waiter = waiter;
  }
  T await_resume() {
    awaiting_ = false;
    return std::move(*state_->value);
  }

 private:
  struct State {
    EventLoop* loop = nullptr;
    std::optional<T> value;
    std::coroutine_handle<> waiter;
  };
  std::shared_ptr<State> state_;
  bool awaiting_ = false;
};

}  // namespace ostravander::loop
