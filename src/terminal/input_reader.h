#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "loop/event_loop.h"
#include "platform/input_event.h"
#include "terminal/input_decoder.h"
#include "terminal/mouse_mapper.h"

namespace ostravander::terminal {

// What the user types and clicks, as the program's events: the terminal's
// bytes read when the loop says they are there, decoded, mapped from the
// terminal's cells to the screen's and queued, and the break, which never
// waits in the queue. It holds the lone Esc's deadline for the waits, and
// drains, forgets and waits for the status answer for the terminal's ends.
// Apart from the screen, because none of it draws: the terminal tells it
// where the screen is, and it tells the terminal when an event is there.
class InputReader {
 public:
  using Clock = InputDecoder::Clock;
  // Whether what the terminal sends is the program's to read now: not while
  // another program has the terminal, nor once it is given back.
  using Reading = std::function<bool()>;

  // Asks for the terminal's status, which it answers with ESC [ 0 n after
  // everything it sent before: what AwaitStatusAnswer waits for.
  static constexpr std::string_view kStatusRequest = "\x1b[5n";

  // How the terminal's keys are read.
  struct Keys {
    // How long a lone Esc waits for the rest of a sequence.
    std::chrono::milliseconds esc_timeout = InputDecoder::kDefaultEscTimeout;
    // F5 taken for Ctrl+F5, which the terminal sends as F5.
    bool f5_as_ctrl_f5 = false;
  };

  InputReader(int tty_fd, loop::EventLoop& loop, Keys keys, Reading reading);
  InputReader(const InputReader&) = delete;
  InputReader& operator=(const InputReader&) = delete;

  // Watches the terminal in the loop while it is the program's to read; to
  // be called again whenever that changes.
  void Watch();
  // Reads what the terminal has, without waiting; whether any bytes came.
  bool Read();
  // The next event, a break before any other, a lone Esc whose time is up
  // among them.
  std::optional<platform::InputEvent> Take();
  // Whether an event is ready, a lone Esc whose time is up counted.
  bool Ready();
  // A lone Esc, or a sequence begun, whose time has run out goes to the
  // events as what it is.
  void ExpireDue();
  // When a lone Esc, or a sequence begun, ends if nothing follows.
  std::optional<Clock::time_point> EscDeadline() const { return decoder_.Deadline(); }
  void Break() { break_pending_ = true; }
  // The terminal's reports of its cursor's position read since the last call.
  std::vector<InputDecoder::CursorPosition> TakeCursorReports() {
    return decoder_.TakeCursorReports();
  }
  // The terminal has hung up or failed: nothing more comes from it.
  bool Lost() const { return lost_; }

  // Clicks land on the screen standing at this offset in the terminal.
  void ShowScreenAt(int col_offset, int row_offset);
  // The too-small notice stands in the screen's place.
  void HideScreen();
  // The press held, if any, will see no release: the terminal's reports go
  // elsewhere for now. The program is told so.
  void LoseButton();

  // Reads until the terminal has nothing more to send, a sequence begun
  // given the Esc timeout to end, in the loop.
  void ReadAllSent();
  void DropEvents() { events_.clear(); }
  // What the terminal holds unread and what was decoded go; a break is kept.
  void DropUnread();
  // The same, and a sequence begun goes too.
  void Forget();
  // Reads and drops input until the terminal answers a status request, or
  // until give_up.
  void AwaitStatusAnswer(Clock::time_point give_up);

 private:
  void Lose();
  void Queue(const std::vector<platform::InputEvent>& events);
  platform::InputEvent AsMeant(const platform::InputEvent& event) const;

  int tty_fd_;
  loop::EventLoop& loop_;
  Keys keys_;
  Reading reading_;
  InputDecoder decoder_;
  MouseMapper mouse_;
  std::deque<platform::InputEvent> events_;
  bool break_pending_ = false;
  bool lost_ = false;
  // The too-small notice hides the screen: what acts on it would act blind.
  bool screen_hidden_ = false;
  // Last, so that the loop calls nothing of a reader half gone.
  loop::EventLoop::Registration readable_;
};

}  // namespace ostravander::terminal
