#include <poll.h>
#include <termios.h>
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

// The too-small notice hides the screen: what acts on it would act blind.
// A user who sees only the notice and presses Ctrl+C means to leave, so it
// is a break there, as Ctrl-Break (which never waits in the queue) is.
bool IsCtrlC(const InputEvent& event) { return event.IsKey() && event.key == keys::kCtrlC; }

}  // namespace

// Waits in the loop until input, a signal or the time given, but no longer
// than the decoder wants to hold a lone Esc. Each round's records are acted
// on here, between the rounds.
std::optional<InputEvent> Terminal::NextEvent(std::chrono::milliseconds timeout) {
  const auto give_up = SteadyClock::now() + std::clamp<std::chrono::milliseconds>(
                                          timeout, std::chrono::milliseconds::zero(), kLongestWait);
  for (;;) {
    Settle();
    if (auto event = TakeEvent()) return event;
    if (SteadyClock::now() >= give_up) return std::nullopt;
    RunRound(give_up);
  }
}

bool Terminal::WaitUntil(const platform::Input::Condition& done,
                         std::chrono::milliseconds timeout) {
  const auto give_up = SteadyClock::now() + std::clamp<std::chrono::milliseconds>(
                                          timeout, std::chrono::milliseconds::zero(), kLongestWait);
  for (;;) {
    Settle();
    if (done && done()) return true;
    if (SteadyClock::now() >= give_up) return false;
    RunRound(give_up);
  }
}

void Terminal::RunRound(SteadyClock::time_point until) {
  if (const auto esc_deadline = decoder_.Deadline()) until = std::min(until, *esc_deadline);
  loop_.RunOnce(until);
}

bool Terminal::InputReady() {
  ReadInput();
  HandleSignals();
  Queue(decoder_.Expire(SteadyClock::now()));
  return break_pending_ || !events_.empty();
}

void Terminal::WatchInput() {
  // Once the terminal is the user's again, what is typed is the shell's.
  const bool readable = !input_lost_ && !lent_ && !released_;
  if (!input_ready_.Registered()) {
    input_ready_ = loop_.Watch(tty_fd_, 0, [this](short revents) {
      if ((revents & (POLLERR | POLLNVAL)) != 0) {
        LoseInput();
      } else {
        ReadInput();
      }
    });
  }
  input_ready_.SetEvents(readable ? POLLIN : 0);
}

bool Terminal::ReadInput() {
  if (input_lost_ || lent_ || released_) return false;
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
// begun is given the Esc timeout to end, in the loop, and then goes with the
// rest.
void Terminal::DrainInput() {
  for (;;) {
    if (ReadInput()) continue;
    const auto begun = decoder_.Deadline();
    if (!begun) break;
    loop_.RunOnce(*begun);
    if (SteadyClock::now() >= *begun) Queue(decoder_.Expire(*begun));
  }
  Settle();
  events_.clear();
}

// Without a wait: what the terminal holds unread, what was decoded and a
// sequence begun all go; a break is kept.
void Terminal::ForgetInput() {
  ::tcflush(tty_fd_, TCIFLUSH);
  decoder_ = InputDecoder(settings_.esc_timeout);
  events_.clear();
}

void Terminal::AwaitStatusAnswer(SteadyClock::time_point give_up) {
  decoder_.TakeStatusAnswer();  // an answer from before is not this one's
  loop_.RunUntil([this] { return decoder_.TakeStatusAnswer(); }, give_up);
}

// The terminal has hung up or failed: nothing more can come from it, and the
// program is told as if interrupted, so that it ends instead of waiting on.
void Terminal::LoseInput() {
  input_lost_ = true;
  break_pending_ = true;
  WatchInput();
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

}  // namespace ostravander::terminal
