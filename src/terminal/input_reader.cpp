#include "terminal/input_reader.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <utility>

namespace ostravander::terminal {

using platform::InputEvent;
namespace keys = platform::keys;

namespace {

constexpr std::size_t kReadSize = 4096;

// A user who sees only the too-small notice and presses Ctrl+C means to
// leave, so it is a break there, as Ctrl-Break (which never waits in the
// queue) is.
bool IsCtrlC(const InputEvent& event) { return event.IsKey() && event.key == keys::kCtrlC; }

}  // namespace

InputReader::InputReader(int tty_fd, loop::EventLoop& loop, Keys keys, Reading reading)
    : tty_fd_(tty_fd),
      loop_(loop),
      keys_(keys),
      reading_(std::move(reading)),
      decoder_(keys.esc_timeout) {}

void InputReader::Watch() {
  // Once the terminal is the user's again, what is typed is the shell's.
  const bool readable = !lost_ && reading_();
  if (!readable_.Registered()) {
    readable_ = loop_.Watch(tty_fd_, 0, [this](short revents) {
      if ((revents & (POLLERR | POLLNVAL)) != 0) {
        Lose();
      } else {
        Read();
      }
    });
  }
  readable_.SetEvents(readable ? POLLIN : 0);
}

bool InputReader::Read() {
  if (lost_ || !reading_()) return false;
  std::array<char, kReadSize> bytes;
  const ssize_t count = ::read(tty_fd_, bytes.data(), bytes.size());
  if (count > 0) {
    Queue(decoder_.Feed(std::string_view(bytes.data(), static_cast<std::size_t>(count)),
                        Clock::now()));
    return true;
  }
  if (count == 0 || (errno != EINTR && errno != EAGAIN)) Lose();
  return false;
}

void InputReader::ExpireDue() { Queue(decoder_.Expire(Clock::now())); }

std::optional<InputEvent> InputReader::Take() {
  ExpireDue();
  if (break_pending_) {
    break_pending_ = false;
    return InputEvent::Break();
  }
  if (events_.empty()) return std::nullopt;
  const InputEvent event = events_.front();
  events_.pop_front();
  return event;
}

bool InputReader::Ready() {
  ExpireDue();
  return break_pending_ || !events_.empty();
}

void InputReader::ShowScreenAt(int col_offset, int row_offset) {
  screen_hidden_ = false;
  mouse_.SetOrigin(col_offset, row_offset);
}

// What was typed for the screen now hidden goes. A press held on it ends
// here: its release, should it come, is thrown away with the rest.
void InputReader::HideScreen() {
  screen_hidden_ = true;
  events_.clear();
  LoseButton();
}

void InputReader::LoseButton() {
  if (auto lost = mouse_.LoseButton()) events_.push_back(*lost);
}

// The bytes of one escape sequence come together, so a sequence already
// begun is given the Esc timeout to end, in the loop, and then goes with the
// rest.
void InputReader::ReadAllSent() {
  for (;;) {
    if (Read()) continue;
    const auto begun = decoder_.Deadline();
    if (!begun) break;
    loop_.RunOnce(*begun);
    if (Clock::now() >= *begun) Queue(decoder_.Expire(*begun));
  }
}

void InputReader::DropUnread() {
  ::tcflush(tty_fd_, TCIFLUSH);
  events_.clear();
}

// Without a wait.
void InputReader::Forget() {
  DropUnread();
  decoder_ = InputDecoder(keys_.esc_timeout);
}

void InputReader::AwaitStatusAnswer(Clock::time_point give_up) {
  decoder_.TakeStatusAnswer();  // an answer from before is not this one's
  loop_.RunUntil([this] { return decoder_.TakeStatusAnswer(); }, give_up);
}

// The program is told as if interrupted, so that it ends instead of waiting
// on.
void InputReader::Lose() {
  lost_ = true;
  break_pending_ = true;
  Watch();
}

void InputReader::Queue(const std::vector<InputEvent>& events) {
  for (const InputEvent& event : events) {
    if (screen_hidden_) {
      if (IsCtrlC(event)) break_pending_ = true;
      continue;
    }
    mouse_.Map(AsMeant(event), events_);
  }
}

InputEvent InputReader::AsMeant(const InputEvent& event) const {
  if (keys_.f5_as_ctrl_f5 && event.IsKey() && event.key == keys::kF5) {
    return InputEvent::Key(keys::kCtrlF5);
  }
  return event;
}

}  // namespace ostravander::terminal
