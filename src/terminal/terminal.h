#pragma once

#include <termios.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "loop/event_loop.h"
#include "platform/console.h"
#include "platform/input_event.h"
#include "platform/text_screen.h"
#include "terminal/console_lines.h"
#include "terminal/input_decoder.h"
#include "terminal/input_reader.h"
#include "terminal/line_drawing_set.h"
#include "terminal/mouse_encoding.h"
#include "terminal/output_queue.h"
#include "terminal/screen_renderer.h"
#include "terminal/terminal_console.h"
#include "terminal/terminal_display.h"
#include "terminal/terminal_input.h"
#include "terminal/terminal_lender.h"
#include "terminal/terminal_screen.h"
#include "terminal/terminal_session.h"
#include "terminal/terminal_sound.h"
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
//
// What it holds is in parts, each the owner of its own: the session (raw
// mode, the file flags, the signals armed, the loan's steps), the output
// queue, the screen (the frame, its bytes, the size), the console lines and
// the input reader. This class decides when each acts: the opening, the
// waits, the loan and the restore.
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
    // How the terminal is asked to report the mouse.
    MouseEncoding mouse_encoding = MouseEncoding::kSgr;
    // How long a lone Esc waits for the rest of a sequence.
    std::chrono::milliseconds esc_timeout = InputDecoder::kDefaultEscTimeout;
    // F5 arrives as Ctrl+F5, which the terminal sends as F5 (F5StandsForCtrlF5).
    bool f5_as_ctrl_f5 = false;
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
  platform::Input& input() { return input_role_; }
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

  // Gives the terminal back as the program found it: the input in flight
  // dropped, the screen left, the settings and the signals as they were.
  void RestoreTerminal();

  // The console lines.
  bool WriteConsoleLine(std::string_view text, platform::ConsoleColour colour = std::nullopt);
  bool WriteErrorLine(std::string_view text);

  // The loan: the borrower shares the program's open terminal.
  int TerminalFd() const { return session_.Fd(); }
  void LendTerminal(std::function<void()> lent);
  void TakeTerminalBack();

 private:
  using SteadyClock = InputReader::Clock;

  Terminal(int tty_fd, const termios& saved, const Settings& settings, loop::EventLoop& loop);
  bool Start(std::string& error);

  // What every wait does between the loop's rounds: the signals' effects,
  // then the latest frame, once the terminal has taken the last one.
  void Settle();
  void HandleSignals();
  void RetakeTerminal();
  void MeasureTerminal();
  // Runs one round of the loop, no later than until or a lone Esc's end.
  void RunRound(SteadyClock::time_point until);
  // Reads and drops the input on its way when the program ends.
  void DropInputInFlight();
  // The loan begins once the restore is out, or thrown away.
  void BeginLoan(bool restore_out);

  loop::EventLoop& loop_;
  bool linux_console_;
  std::chrono::milliseconds input_in_flight_limit_;
  // The terminal is given back: the user's again, for good.
  bool restored_ = false;
  // The input in flight is being dropped: the screen is not set up again.
  bool ending_ = false;
  // Another program has the terminal: nothing is drawn or read meanwhile.
  bool lent_ = false;
  // What to run once the loan has begun; the number tells a loan called off
  // from one begun since.
  std::function<void()> loan_begun_;
  unsigned loan_number_ = 0;

  TerminalSession session_;
  OutputQueue output_;
  TerminalScreen screen_;
  ConsoleLines console_lines_;

  TerminalDisplay display_{*this};
  TerminalInput input_role_{*this};
  TerminalSound sound_{*this};
  TerminalConsole console_{*this};
  TerminalLender loan_{*this};

  // Last, so that the loop calls nothing of a terminal half gone.
  InputReader input_;
};

}  // namespace ostravander::terminal
