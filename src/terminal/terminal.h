#pragma once

#include <signal.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "loop/event_loop.h"
#include "platform/console.h"
#include "platform/input_event.h"
#include "platform/text_screen.h"
#include "terminal/input_decoder.h"
#include "terminal/line_drawing_set.h"
#include "terminal/mouse_mapper.h"
#include "terminal/output_queue.h"
#include "terminal/screen_renderer.h"
#include "terminal/terminal_roles.h"
#include "terminal/terminal_signals.h"
#include "terminal/text_encoding.h"

namespace ostravander::terminal {

// The controlling terminal as the program uses it: the screen drawn on it,
// keys and clicks read from it, its signals, the bell, and console lines on
// standard output and standard error. It plays the host's display, input,
// sound and console, each a role object of its own (display() and so on),
// and lends itself to another program (loan()).
//
// The terminal is put in raw mode at once; the alternate screen and mouse
// reporting come with the first frame, so console lines written before it
// land on the user's own screen.
//
// Drawing is pulled: a frame presented is kept, and its bytes go to the
// output queue once the terminal has taken the last frame's, so a terminal
// that reads slowly gets the latest frame and never a backlog. The waits
// (NextEvent, WaitUntil) do that between the loop's rounds, in their own
// code, with what the loop's callbacks recorded: a resize, a continue, input
// read, bytes written. No callback draws, and nothing here waits inside one.
class Terminal {
 public:
  // The longest an orderly end waits for the input still in flight: the
  // round trip to the terminal and back, which over ssh to another
  // continent alone takes a few tenths of a second. An answer later than
  // this would land on the shell's prompt.
  static constexpr std::chrono::milliseconds kInputInFlightLimit{1000};

  struct Settings {
    ColourDepth colour_depth = ColourDepth::k16;
    TextEncoding encoding = TextEncoding::kUtf8;
    // Used where the encoding is not UTF-8.
    LineDrawingSet line_drawing;
    // Beyond the ANSI moves and colours, from the terminal's entry.
    RendererCapabilities capabilities;
    bool linux_console = false;
    // How long a lone Esc waits for the rest of a sequence.
    std::chrono::milliseconds esc_timeout = InputDecoder::kDefaultEscTimeout;
    // How long an orderly end waits for the input still in flight.
    std::chrono::milliseconds input_in_flight_limit = kInputInFlightLimit;
    int console_fd = 1;  // where console lines go: standard output
    int error_fd = 2;    // and error lines: standard error
  };

  // The controlling terminal, set up for the TERM and locale of the
  // environment, waited on in the loop. Nothing when there is no controlling
  // terminal, with the reason in error.
  static std::unique_ptr<Terminal> Open(loop::EventLoop& loop, std::string& error);
  // An open terminal, which it then owns.
  static std::unique_ptr<Terminal> OpenOn(int tty_fd, const Settings& settings,
                                          loop::EventLoop& loop, std::string& error);

  ~Terminal();
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // The host's roles it plays.
  platform::Display& display() { return display_; }
  platform::Input& input() { return input_; }
  platform::Sound& sound() { return sound_; }
  platform::Console& console() { return console_; }
  platform::TerminalLoan& loan() { return loan_; }

  // The screen.
  void Present(const platform::ScreenCells& cells, const platform::TextCursor& cursor);
  bool ShowsLineDrawing() const;
  // The terminal bell; the Linux console is told its pitch and length.
  void Tone(int frequency_hz, int duration_ms);

  // Keys and the mouse, and the waits.
  std::optional<platform::InputEvent> NextEvent(std::chrono::milliseconds timeout);
  bool WaitUntil(const platform::Input::Condition& done, std::chrono::milliseconds timeout);
  // Whether an event is ready, without waiting.
  bool InputReady();
  void DrainInput();

  // The console.
  void RestoreTerminal();
  bool WriteConsoleLine(std::string_view text, platform::ConsoleColour colour = std::nullopt);
  bool WriteErrorLine(std::string_view text);

  // The loan: the borrower shares the program's open terminal.
  int TerminalFd() const { return tty_fd_; }
  void LendTerminal(std::function<void()> lent);
  void TakeTerminalBack();

 private:
  using SteadyClock = InputDecoder::Clock;

  Terminal(int tty_fd, const termios& saved, const Settings& settings, loop::EventLoop& loop);
  bool Start(std::string& error);

  // What every wait does between the loop's rounds: the signals' effects,
  // then the latest frame, once the terminal has taken the last one.
  void Settle();
  void HandleSignals();
  void RetakeTerminal();
  void MeasureTerminal();
  // The frame drawn whole at the next Settle.
  void RedrawWhole();
  std::string ScreenBytes();
  std::string TooSmallNoticeBytes();
  std::string RestoreBytes() const;
  // The loan begins once the restore is out, or thrown away.
  void BeginLoan(bool restore_out);
  bool WriteConsole(int fd, std::string_view bytes);

  void DropInputInFlight();
  // Reads and drops input until the terminal answers a status request, or
  // until give_up.
  void AwaitStatusAnswer(SteadyClock::time_point give_up);
  // Reads what the terminal has, without waiting; whether any bytes came.
  bool ReadInput();
  // Watches the terminal in the loop while it is the program's to read.
  void WatchInput();
  void LoseInput();
  void ForgetInput();
  void Queue(const std::vector<platform::InputEvent>& events);
  std::optional<platform::InputEvent> TakeEvent();
  // Runs one round of the loop, no later than until or a lone Esc's end.
  void RunRound(SteadyClock::time_point until);

  int tty_fd_;
  loop::EventLoop& loop_;
  termios saved_;
  termios raw_;
  Settings settings_;
  bool console_is_terminal_;
  struct sigaction previous_pipe_action_ {};
  int saved_file_flags_ = -1;
  bool armed_ = false;
  // Raw input is on: what the terminal sends is the program's.
  bool input_taken_ = false;
  bool released_ = false;
  // The input in flight is being dropped: the screen is not set up again.
  bool ending_ = false;
  // Another program has the terminal: nothing is drawn or read meanwhile.
  bool lent_ = false;

  ScreenRenderer renderer_;
  OutputQueue output_;
  // The last frame presented, and whether the terminal has yet to get it.
  platform::ScreenCells frame_{};
  platform::TextCursor frame_cursor_{};
  bool has_frame_ = false;
  bool frame_due_ = false;
  // The alternate screen and the modes are on: the restore is due.
  bool screen_up_ = false;
  int columns_ = platform::kScreenColumns;
  int rows_ = platform::kScreenRows;
  bool too_small_ = false;
  // The too-small notice is on the terminal: frames wait behind it.
  bool notice_up_ = false;
  // What to run once the loan has begun; the number tells a loan called off
  // from one begun since.
  std::function<void()> loan_begun_;
  unsigned loan_number_ = 0;

  InputDecoder decoder_;
  MouseMapper mouse_;
  std::deque<platform::InputEvent> events_;
  bool break_pending_ = false;
  bool input_lost_ = false;

  TerminalDisplay display_{*this};
  TerminalInput input_{*this};
  TerminalSound sound_{*this};
  TerminalConsole console_{*this};
  TerminalLender loan_{*this};

  // Last, so that the loop calls nothing of a terminal half gone.
  loop::EventLoop::Registration input_ready_;
};

}  // namespace ostravander::terminal
