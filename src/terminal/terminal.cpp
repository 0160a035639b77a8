#include "terminal/terminal.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

#include "terminal/terminal_capabilities.h"
#include "terminal/write_all.h"
#include "terminal/terminal_signals.h"
#include "terminal/terminfo_entry.h"

namespace ostravander::terminal {

using platform::InputEvent;

namespace {

constexpr std::chrono::hours kLongestWait{24};

std::string ErrorText(int error_number) { return std::strerror(error_number); }

// When a wait of this timeout ends, from now.
InputReader::Clock::time_point GiveUpAfter(std::chrono::milliseconds timeout) {
  return InputReader::Clock::now() + std::clamp<std::chrono::milliseconds>(
                                         timeout, std::chrono::milliseconds::zero(), kLongestWait);
}

}  // namespace

// The terminal type is looked at before the terminal is opened: one that
// cannot be drawn on is left exactly as it is.
std::unique_ptr<Terminal> Terminal::Open(loop::EventLoop& loop, std::string& error) {
  const char* term = std::getenv("TERM");
  const char* colorterm = std::getenv("COLORTERM");
  const std::string_view term_name = term ? term : "";
  TerminfoEntry terminfo = ReadTerminfoEntry(std::string(term_name));
  if (auto refusal = WhyNotDrivable(term_name, terminfo)) {
    error = std::move(*refusal);
    return nullptr;
  }
  const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = "no controlling terminal to run in (/dev/tty: " + ErrorText(errno) + ")";
    return nullptr;
  }
  Settings settings;
  settings.colour_depth = ColourDepthFor(term_name, colorterm ? colorterm : "",
                                         {terminfo.colour_count, terminfo.direct_colour});
  settings.encoding =
      IsUtf8Console(fd) ? TextEncoding::kUtf8 : EncodingOfCodeset(EnvironmentCodeset());
  if (settings.encoding == TextEncoding::kSingleByte) {
    settings.line_drawing = std::move(terminfo.line_drawing);
  }
  const Multiplexer multiplexer = MultiplexerOf(std::getenv("TMUX"), std::getenv("STY"));
  settings.capabilities = RendererCapabilitiesOf(terminfo, multiplexer);
  settings.linux_console = IsLinuxConsole(term_name);
  settings.mouse_encoding = MouseEncodingOf(terminfo, term_name, multiplexer);
  settings.esc_timeout = EscTimeoutFrom(std::getenv("ESCDELAY"));
  settings.f5_as_ctrl_f5 = F5StandsForCtrlF5(terminfo);
  return OpenOn(fd, settings, loop, error);
}

std::unique_ptr<Terminal> Terminal::OpenOn(int tty_fd, const Settings& settings,
                                           loop::EventLoop& loop, std::string& error) {
  termios saved{};
  if (::tcgetattr(tty_fd, &saved) != 0) {
    error = "the terminal cannot be used (" + ErrorText(errno) + ")";
    ::close(tty_fd);
    return nullptr;
  }
  std::unique_ptr<Terminal> terminal(new Terminal(tty_fd, saved, settings, loop));
  if (!terminal->Start(error)) return nullptr;
  return terminal;
}

Terminal::Terminal(int tty_fd, const termios& saved, const Settings& settings,
                   loop::EventLoop& loop)
    : loop_(loop),
      linux_console_(settings.linux_console),
      input_in_flight_limit_(settings.input_in_flight_limit),
      session_(tty_fd, saved),
      output_(tty_fd, loop, std::chrono::milliseconds(kWritePatienceMs)),
      screen_(tty_fd,
              ScreenRenderer(settings.colour_depth, settings.encoding, settings.line_drawing,
                             WithOutputProcessing(settings.capabilities,
                                                  session_.RawOutputFlags())),
              settings.capabilities, settings.linux_console, settings.mouse_encoding),
      console_lines_(settings.console_fd, settings.error_fd, settings.colour_depth, loop),
      input_(tty_fd, loop, {settings.esc_timeout, settings.f5_as_ctrl_f5},
             [this] { return !lent_ && !restored_; }) {}

bool Terminal::Start(std::string& error) {
  if (!loop_.Usable()) {
    error = "cannot wait for the terminal (" + ErrorText(errno) + ")";
    return false;
  }
  if (!session_.Begin(screen_.RestoreBytes(), loop_.WakeFd(), error)) return false;
  MeasureTerminal();
  input_.Watch();
  return true;
}

Terminal::~Terminal() { RestoreTerminal(); }

// The restore goes through the queue like every other byte, after what is
// queued of the screen being left, or in its place where the terminal has
// stopped taking it; then the settings, and the signals as they were.
// A loop that can no longer wait leaves the restore bytes to the signals'
// own routine, which writes them without it.
void Terminal::RestoreTerminal() {
  if (restored_) return;
  try {
    DropInputInFlight();
    restored_ = true;
    input_.Watch();
    if (screen_.Up() && !lent_) {
      // A terminal that has stopped taking bytes holds them still: thrown
      // away, they let the restore through at once.
      if (!output_.Flush() || output_.TakeDiscarded()) output_.Drop();
      output_.Append(screen_.RestoreBytes());
      if (!output_.Flush()) output_.Drop();
      screen_.TakenDown();
    }
  } catch (const std::system_error&) {
    restored_ = true;
    output_.Drop();
  }
  session_.Disarm();
}

// Input still on its way when the program ends (the reports of a drag or a
// wheel, keys typed meanwhile) would land on the shell's prompt as text.
// Once the modes that send reports are off, the terminal's answer to a
// status request comes after all it sent before: what comes until then is
// read and dropped, in the loop and for a second at most (a slow link's
// round trip fits in it), and what is left unread then is flushed. A
// terminal whose output is stuck is asked nothing. One whose input the
// program never took (its opening failed) keeps what was typed for the shell.
void Terminal::DropInputInFlight() {
  if (!session_.RawInputTaken() || lent_ || input_.Lost()) return;
  if (screen_.Up() && output_.Flush()) {
    ending_ = true;
    output_.Append(std::string(TerminalScreen::kInputModesOff) +
                   std::string(InputReader::kStatusRequest));
    if (output_.Flush()) input_.AwaitStatusAnswer(SteadyClock::now() + input_in_flight_limit_);
  }
  input_.DropUnread();
}

// SIGCONT: whoever had the terminal meanwhile may have changed its settings
// and screen, so both are set up again. SIGWINCH: the screen moves to the
// centre of the new size. Both are only recorded here; the next Settle
// draws.
// While the terminal is lent, the signals wait: its settings and screen are
// the borrower's until it comes back, and is then set up again anyway.
void Terminal::HandleSignals() {
  if (lent_) return;
  const signals::Noticed noticed = signals::TakeNoticed();
  if (noticed.interrupted) input_.Break();
  if (restored_ || ending_ || !(noticed.continued || noticed.resized)) return;
  if (noticed.continued) {
    RetakeTerminal();
  } else {
    MeasureTerminal();
    screen_.RedrawWhole();
  }
}

// Raw mode and the screen again, drawn whole: whoever had the terminal
// meanwhile may have changed both.
void Terminal::RetakeTerminal() {
  session_.RetakeRawInput();
  // Shown again with the next frame, which a terminal that shrank meanwhile
  // replaces with the notice.
  screen_.ShowAgain();
  MeasureTerminal();
  // The release of a press held before went to whoever had the terminal.
  input_.LoseButton();
  screen_.RedrawWhole();
}

void Terminal::MeasureTerminal() {
  if (const auto origin = screen_.Measure()) {
    input_.ShowScreenAt(origin->col_offset, origin->row_offset);
  } else {
    input_.HideScreen();
  }
}

// The frame is kept; its bytes are worked out at once from straight-line
// code, and from a callback of the loop's only at the next wait, which never
// runs inside one.
void Terminal::Present(const platform::ScreenCells& cells, const platform::TextCursor& cursor) {
  if (restored_) return;
  screen_.Keep(cells, cursor);
  if (!loop_.InCallback()) Settle();
}

bool Terminal::ShowsLineDrawing() const { return screen_.ShowsLineDrawing(); }

void Terminal::Settle() {
  HandleSignals();
  if (restored_ || lent_) return;
  screen_.Hear(input_.TakeCursorReports(), output_.Empty(), SteadyClock::now());
  if (!screen_.FrameDue() || !output_.Empty()) return;
  screen_.Draw(output_);
}

// The Linux console is given its defaults back after the bell.
void Terminal::Tone(int frequency_hz, int duration_ms) {
  if (restored_ || lent_) return;
  if (linux_console_ && frequency_hz > 0 && duration_ms > 0) {
    output_.Append("\x1b[10;" + std::to_string(frequency_hz) + "]\x1b[11;" +
                   std::to_string(duration_ms) + "]\a\x1b[10]\x1b[11]");
  } else {
    output_.Append("\a");
  }
}

bool Terminal::WriteConsoleLine(std::string_view text, platform::ConsoleColour colour) {
  return console_lines_.WriteConsoleLine(text, colour);
}

bool Terminal::WriteErrorLine(std::string_view text) { return console_lines_.WriteErrorLine(text); }

// Waits in the loop until input, a signal or the time given; each round's
// records are acted on here, between the rounds.
std::optional<InputEvent> Terminal::NextEvent(std::chrono::milliseconds timeout) {
  std::optional<InputEvent> event;
  WaitUntil([this, &event] { return (event = input_.Take()).has_value(); }, timeout);
  return event;
}

bool Terminal::WaitUntil(const platform::Input::Condition& done,
                         std::chrono::milliseconds timeout) {
  const auto give_up = GiveUpAfter(timeout);
  for (;;) {
    Settle();
    if (done && done()) return true;
    if (SteadyClock::now() >= give_up) return false;
    RunRound(give_up);
  }
}

// No later than a lone Esc's end. One whose end has come goes to the events
// first: a deadline already past would end every round at once.
void Terminal::RunRound(SteadyClock::time_point until) {
  input_.ExpireDue();
  if (const auto esc_deadline = input_.EscDeadline()) until = std::min(until, *esc_deadline);
  loop_.RunOnce(until);
}

bool Terminal::InputReady() {
  input_.Read();
  HandleSignals();
  return input_.Ready();
}

void Terminal::DrainInput() {
  input_.ReadAllSent();
  Settle();
  input_.DropEvents();
}

// The borrower shares the program's open terminal, so it gets the file
// flags the terminal came with too, once the program's own bytes are out: a
// password is read with waits that block. Nothing is drawn or read
// meanwhile.
void Terminal::LendTerminal(std::function<void()> lent) {
  lent_ = true;
  input_.Watch();
  loan_begun_ = std::move(lent);
  const unsigned loan = ++loan_number_;
  if (screen_.Up()) output_.Append(screen_.RestoreBytes());
  output_.WhenOut([this, loan](bool all_out) {
    if (loan == loan_number_ && lent_) BeginLoan(all_out);
  });
}

// A terminal that took nothing for the write's patience is given the
// restore once more, for what it is worth.
void Terminal::BeginLoan(bool restore_out) {
  if (screen_.Up() && !restore_out) {
    const std::string restore_bytes = screen_.RestoreBytes();
    ::tcflush(session_.Fd(), TCOFLUSH);
    if (::write(session_.Fd(), restore_bytes.data(), restore_bytes.size()) < 0) {
      // Nothing more can be done for a terminal that takes nothing.
    }
  }
  screen_.TakenDown();
  session_.Lend();
  if (auto begun = std::exchange(loan_begun_, nullptr)) begun();
}

void Terminal::TakeTerminalBack() {
  if (!lent_) return;
  ++loan_number_;
  loan_begun_ = nullptr;
  lent_ = false;
  session_.TakeBack();
  input_.Forget();
  input_.Watch();
  RetakeTerminal();
}

}  // namespace ostravander::terminal
