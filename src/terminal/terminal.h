#pragma once

#include <signal.h>
#include <termios.h>

#include <chrono>
#include <cstdint>
#include <deque>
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

  // Keys and the mouse.
  std::optional<platform::InputEvent> NextEvent(std::chrono::milliseconds timeout);
  // Whether an event is ready, without waiting.
  bool InputReady();
  void DrainInput();

  // The console.
  void RestoreConsole();
  void WriteConsoleLine(std::string_view text, platform::ConsoleColour colour = std::nullopt);
  void WriteErrorLine(std::string_view text);

  // The loan: the borrower shares the program's open terminal.
  int TerminalFd() const { return tty_fd_; }
  void LendTerminal();
  void TakeTerminalBack();

 private:
  using SteadyClock = InputDecoder::Clock;

  Terminal(int tty_fd, const termios& saved, const Settings& settings, loop::EventLoop& loop);
  bool Start(std::string& error);

  void ShowScreen();
  void RetakeTerminal();
  void HandleSignals();
  void MeasureTerminal();
  void Redraw();
  void DrawTooSmallNotice();
  void WriteToTerminal(std::string_view bytes);
  void WriteQueued();
  void DiscardQueued();
  // Runs the loop until what is queued for the terminal is out, or until its
  // patience has run out and it was thrown away; whether it got out.
  bool FlushOutput();
  // For a restore or a loan: what a terminal that has stopped reading still
  // holds of the screen being left is thrown away, so that what follows it
  // gets through.
  void LetOutputOut();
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
  void Queue(const std::vector<platform::InputEvent>& events);
  std::optional<platform::InputEvent> TakeEvent();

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
  // The last frame presented; the screen is up from the first.
  platform::ScreenCells frame_{};
  platform::TextCursor frame_cursor_{};
  bool has_frame_ = false;
  int columns_ = platform::kScreenColumns;
  int rows_ = platform::kScreenRows;
  bool too_small_ = false;

  // What the terminal had no room for yet, written as the loop finds room;
  // the handled signals are held back until it is out or thrown away, so
  // that no handler writes into the middle of an escape sequence.
  std::string queued_;
  bool queue_discarded_ = false;
  std::optional<signals::HeldSignals> held_while_queued_;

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
  loop::EventLoop::Registration signalled_;
  loop::EventLoop::Registration room_;
  loop::EventLoop::Registration patience_;
};

}  // namespace ostravander::terminal
