#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "terminal/terminal.h"

// What the terminal reads: bytes decoded into keys and clicks, the signals'
// wake-ups, and the waits on other descriptors beside them.
namespace ostravander::terminal {

using platform::InputEvent;
namespace keys = platform::keys;

namespace {

constexpr std::chrono::hours kLongestWait{24};
constexpr std::size_t kReadSize = 4096;

int MillisecondsUntil(InputDecoder::Clock::time_point until) {
  const auto left = until - InputDecoder::Clock::now();
  if (left <= left.zero()) return 0;
  // Rounded up: waking a little early would only mean another wait.
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

// The too-small notice hides the screen: what acts on it would act blind.
// A user who sees only the notice and presses Ctrl+C means to leave, so it
// is a break there, as Ctrl-Break (which never waits in the queue) is.
bool IsCtrlC(const InputEvent& event) { return event.IsKey() && event.key == keys::kCtrlC; }

}  // namespace

std::optional<InputEvent> Terminal::NextEvent(std::chrono::milliseconds timeout) {
  const auto give_up = SteadyClock::now() + std::clamp<std::chrono::milliseconds>(
                                          timeout, std::chrono::milliseconds::zero(), kLongestWait);
  for (;;) {
    if (auto event = TakeEvent()) return event;
    WaitForInput(give_up);
    if (SteadyClock::now() >= give_up) return TakeEvent();
  }
}

bool Terminal::InputReady() {
  ReadInput(0);
  HandleSignals();
  Queue(decoder_.Expire(SteadyClock::now()));
  return break_pending_ || !events_.empty();
}

// Waits in poll until input, a signal or the time given, but no longer than
// the decoder wants to hold a lone Esc.
void Terminal::WaitForInput(SteadyClock::time_point until) {
  if (const auto esc_deadline = decoder_.Deadline()) until = std::min(until, *esc_deadline);
  ReadInput(MillisecondsUntil(until));
}

bool Terminal::ReadInput(int timeout_ms, pollfd* extra) {
  std::array<pollfd, 3> watched = {{
      {input_lost_ || lent_ ? -1 : tty_fd_, POLLIN, 0},
      {wake_read_fd_, POLLIN, 0},
      {extra != nullptr ? extra->fd : -1, extra != nullptr ? extra->events : short{0}, 0},
  }};
  const int ready = ::poll(watched.data(), watched.size(), timeout_ms);
  if (extra != nullptr) extra->revents = watched[2].revents;
  if (ready <= 0) return false;
  if (watched[1].revents != 0) {
    std::array<char, 64> drained;
    while (::read(wake_read_fd_, drained.data(), drained.size()) > 0) {
    }
  }
  if (watched[0].revents == 0) return false;
  std::array<char, kReadSize> bytes;
  const ssize_t count = ::read(tty_fd_, bytes.data(), bytes.size());
  if (count > 0) {
    Queue(decoder_.Feed(std::string_view(bytes.data(), static_cast<std::size_t>(count)),
                        SteadyClock::now()));
    return true;
  }
  if (count == 0 || (errno != EINTR && errno != EAGAIN)) LoseInput();
  return false;
}

// The bytes of one escape sequence come together, so a sequence already
// begun is given the Esc timeout to end, and then goes with the rest.
void Terminal::DrainInput() {
  for (;;) {
    if (ReadInput(0)) continue;
    const auto begun = decoder_.Deadline();
    if (!begun) break;
    if (!ReadInput(MillisecondsUntil(*begun))) Queue(decoder_.Expire(*begun));
  }
  HandleSignals();
  events_.clear();
}

// The terminal has hung up or failed: nothing more can come from it, and the
// program is told as if interrupted, so that it ends instead of waiting on.
void Terminal::LoseInput() {
  input_lost_ = true;
  break_pending_ = true;
}

void Terminal::Queue(const std::vector<InputEvent>& events) {
  for (const InputEvent& event : events) {
    if (too_small_) {
      if (IsCtrlC(event)) break_pending_ = true;
      continue;
    }
    mouse_.Map(event, events_);
  }
}

std::optional<InputEvent> Terminal::TakeEvent() {
  HandleSignals();
  Queue(decoder_.Expire(SteadyClock::now()));
  if (break_pending_) {
    break_pending_ = false;
    return InputEvent::Break();
  }
  if (events_.empty()) return std::nullopt;
  const InputEvent event = events_.front();
  events_.pop_front();
  return event;
}

void Terminal::WaitForFd(int fd, short events, loop::ProgramWait::Clock::time_point until) {
  pollfd extra{fd, events, 0};
  ReadInput(MillisecondsUntil(until), &extra);
  HandleSignals();
  Queue(decoder_.Expire(SteadyClock::now()));
  events_.clear();
}

}  // namespace ostravander::terminal
