#include "toolkit/toolkit.h"

#include <algorithm>

#include "toolkit/toolkit_failure.h"

namespace ostravander::toolkit {

namespace {
// Wake a little after the second turns, so the clock reads the new second.
constexpr int kWakeMarginMs = 2;
// The key wait's sleep where no hook wants the turn of the second.
constexpr std::chrono::hours kUntilAnEvent{24};
}  // namespace

void Toolkit::Present() { display_.Present(screen_.Cells(), screen_.Cursor()); }

std::chrono::milliseconds Toolkit::TimeToNextSecond() {
  const platform::TimeOfDay now = clock_.LocalTime();
  // At 30 hundredths the wait is 70 * 10 + 2 = 702 ms.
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

std::chrono::milliseconds Toolkit::UntilHookDue(std::chrono::milliseconds wanted) {
  return idle_hook_ ? std::min(wanted, TimeToNextSecond()) : wanted;
}

InputEvent Toolkit::WaitForEvent() {
  for (;;) {
    KeepScreenAlive();
    if (auto event = input_.NextEvent(UntilHookDue(kUntilAnEvent))) return Accept(*event);
  }
}

// The host's wait returns early only once done holds, so each step that it
// did not end took its whole length.
bool Toolkit::WaitUntil(const platform::Input::Condition& done,
                        std::chrono::milliseconds timeout) {
  for (;;) {
    const std::chrono::milliseconds step = UntilHookDue(timeout);
    if (input_.WaitUntil(done, step)) return true;
    timeout -= step;
    if (timeout <= std::chrono::milliseconds::zero()) return false;
    KeepScreenAlive();
  }
}

void Toolkit::ClaimScreenMemory(std::size_t cells) {
  // Tested before either count changes, so a refused claim needs no release.
  if (memory_limit_ && memory_in_use_ + cells > *memory_limit_) {
    throw ToolkitFailure(kWindowMemoryError);
  }
  memory_in_use_ += cells;
  ++screen_claims_;
}

void Toolkit::ReleaseScreenMemory(std::size_t cells) {
  // Stops at 0, since the unsigned subtraction would wrap.
  memory_in_use_ = cells > memory_in_use_ ? 0 : memory_in_use_ - cells;
  if (screen_claims_ > 0) --screen_claims_;
}

}  // namespace ostravander::toolkit
