#include "toolkit/toolkit.h"

#include "toolkit/toolkit_failure.h"

namespace ostravander::toolkit {

namespace {
// Wake a little after the second turns, so the clock reads the new second.
constexpr int kWakeMarginMs = 2;
// The key wait's sleep: the second's tick needs no wake-up of its own.
constexpr std::chrono::hours kUntilAnEvent{24};
}  // namespace

Toolkit::~Toolkit() {
  if (idle_hook_) clock_.SetSecondTick(nullptr);
}

void Toolkit::SetIdleHook(IdleHook hook) {
  idle_hook_ = std::move(hook);
  if (idle_hook_) {
    clock_.SetSecondTick([this] { KeepScreenAlive(); });
  } else {
    clock_.SetSecondTick(nullptr);
  }
}

void Toolkit::Present() { display_.Present(screen_.Cells(), screen_.Cursor()); }

std::chrono::milliseconds Toolkit::TimeToNextSecond() {
  const platform::TimeOfDay now = clock_.LocalTime();
  return std::chrono::milliseconds((100 - now.hundredths) * 10 + kWakeMarginMs);
}

InputEvent Toolkit::Accept(const InputEvent& event) {
  if (event.kind == InputEvent::Kind::kBreak) throw BreakRequested();
  return event;
}

void Toolkit::KeepScreenAlive() {
  if (idle_hook_) idle_hook_();
  Present();
}

InputEvent Toolkit::WaitForEvent() {
  for (;;) {
    KeepScreenAlive();
    if (auto event = input_.NextEvent(kUntilAnEvent)) return Accept(*event);
  }
}

void Toolkit::ClaimScreenMemory(std::size_t cells) {
  if (memory_limit_ && memory_in_use_ + cells > *memory_limit_) {
    throw ToolkitFailure(kWindowMemoryError);
  }
  memory_in_use_ += cells;
  ++screen_claims_;
}

void Toolkit::ReleaseScreenMemory(std::size_t cells) {
  memory_in_use_ = cells > memory_in_use_ ? 0 : memory_in_use_ - cells;
  if (screen_claims_ > 0) --screen_claims_;
}

}  // namespace ostravander::toolkit
