#include "terminal/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

#include "terminal/terminal_capabilities.h"
#include "terminal/terminal_io.h"
#include "terminal/terminal_signals.h"
#include "terminal/terminfo_entry.h"

namespace ostravander::terminal {

using platform::kScreenColumns;
using platform::kScreenRows;

namespace {

// What the terminal sends on its own, bracketed pastes and mouse reports,
// goes off first.
constexpr std::string_view kInputModesOff = "\x1b[?2004l\x1b[?1006l\x1b[?1002l\x1b[?1000l";
// Then colours reset and the cursor shown; then, once the normal character
// set is selected, the alternate screen left, which on most terminals also
// puts back the character sets the user had.
constexpr std::string_view kResetLook = "\x1b[0m\x1b[?25h";
constexpr std::string_view kLeaveScreen = "\x1b[?1049l";
// Asks for the terminal's status, which it answers with ESC [ 0 n.
constexpr std::string_view kStatusRequest = "\x1b[5n";
// The Linux console has no alternate screen: the last frame would stay under
// the lines that follow.
constexpr std::string_view kClearConsole = "\x1b[H\x1b[2J";

// The modes a frame cut short may leave on go off with the rest.
std::string RestoreBytes(const ScreenRenderer& renderer, bool linux_console) {
  std::string bytes(kInputModesOff);
  bytes += kResetLook;
  bytes += renderer.LeaveInsertMode();
  bytes += renderer.LeaveLineSet();
  bytes += kLeaveScreen;
  if (linux_console) bytes += kClearConsole;
  return bytes;
}

// Raw input: every byte as it comes, no signals from Ctrl-C or Ctrl-Z, no
// flow control, no translation of CR. Output processing stays as it was: the
// screen is drawn with cursor moves alone, and console lines want the
// terminal's own line ends.
termios RawSettings(const termios& saved) {
  termios raw = saved;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR |
                                        ICRNL | IXON | IXOFF);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

std::string ErrorText(int error_number) { return std::strerror(error_number); }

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
  settings.capabilities =
      RendererCapabilitiesOf(terminfo, MultiplexerOf(std::getenv("TMUX"), std::getenv("STY")));
  settings.linux_console = IsLinuxConsole(term_name);
  settings.esc_timeout = EscTimeoutFrom(std::getenv("ESCDELAY"));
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
    : tty_fd_(tty_fd),
      loop_(loop),
      saved_(saved),
      raw_(RawSettings(saved)),
      settings_(settings),
      console_is_terminal_(::isatty(settings.console_fd) == 1),
      renderer_(settings.colour_depth, settings.encoding, settings.line_drawing,
                WithOutputProcessing(settings.capabilities, raw_.c_oflag)),
      output_(tty_fd, loop, std::chrono::milliseconds(kWritePatienceMs)),
      decoder_(settings.esc_timeout) {
  // A closed standard output must not end the program; its writes just fail.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, &previous_pipe_action_);
}

bool Terminal::Start(std::string& error) {
  if (!loop_.Usable()) {
    error = "cannot wait for the terminal (" + ErrorText(errno) + ")";
    return false;
  }
  // Writes that cannot wait for ever: what the terminal has no room for
  // waits for it in the loop, and only so long.
  saved_file_flags_ = ::fcntl(tty_fd_, F_GETFL);
  if (saved_file_flags_ < 0 || ::fcntl(tty_fd_, F_SETFL, saved_file_flags_ | O_NONBLOCK) != 0) {
    error = "the terminal cannot be used (" + ErrorText(errno) + ")";
    return false;
  }
  auto refusal = signals::Arm(tty_fd_, saved_, RestoreBytes(), loop_.WakeFd());
  if (refusal) {
    error = std::move(*refusal);
    return false;
  }
  armed_ = true;
  // At once, not after a drain: a terminal that has stopped reading would
  // hold the program here, outside its loop. Raw mode keeps the output
  // processing, so what is still queued comes out the same.
  if (::tcsetattr(tty_fd_, TCSANOW, &raw_) != 0) {
    error = "the terminal cannot be switched to raw input (" + ErrorText(errno) + ")";
    return false;
  }
  input_taken_ = true;
  MeasureTerminal();
  WatchInput();
  return true;
}

Terminal::~Terminal() {
  RestoreTerminal();
  if (saved_file_flags_ >= 0) ::fcntl(tty_fd_, F_SETFL, saved_file_flags_);
  ::sigaction(SIGPIPE, &previous_pipe_action_, nullptr);
  input_ready_ = {};
  ::close(tty_fd_);
}

// The restore goes through the queue like every other byte, after what is
// queued of the screen being left, or in its place where the terminal has
// stopped taking it; then the settings, and the signals as they were.
// A loop that can no longer wait leaves the restore bytes to the signals'
// own routine, which writes them without it.
void Terminal::RestoreTerminal() {
  if (released_) return;
  try {
    DropInputInFlight();
    released_ = true;
    WatchInput();
    if (screen_up_ && !lent_) {
      // A terminal that has stopped taking bytes holds them still: thrown
      // away, they let the restore through at once.
      if (!output_.Flush() || output_.TakeDiscarded()) output_.Drop();
      output_.Append(RestoreBytes());
      if (!output_.Flush()) output_.Drop();
      screen_up_ = false;
      signals::SetScreenShown(false);
    }
  } catch (const std::system_error&) {
    released_ = true;
    output_.Drop();
  }
  if (armed_) signals::Disarm();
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
  if (!input_taken_ || lent_ || input_lost_) return;
  if (screen_up_ && output_.Flush()) {
    ending_ = true;
    output_.Append(std::string(kInputModesOff) + std::string(kStatusRequest));
    if (output_.Flush()) AwaitStatusAnswer(SteadyClock::now() + settings_.input_in_flight_limit);
  }
  ::tcflush(tty_fd_, TCIFLUSH);
  events_.clear();
}

std::string Terminal::RestoreBytes() const {
  return terminal::RestoreBytes(renderer_, settings_.linux_console);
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
  if (noticed.interrupted) break_pending_ = true;
  if (released_ || ending_ || !(noticed.continued || noticed.resized)) return;
  if (noticed.continued) {
    RetakeTerminal();
  } else {
    MeasureTerminal();
    RedrawWhole();
  }
}

// Raw mode and the screen again, drawn whole: whoever had the terminal
// meanwhile may have changed both.
void Terminal::RetakeTerminal() {
  ::tcsetattr(tty_fd_, TCSANOW, &raw_);
  // Shown again with the next frame, which a terminal that shrank meanwhile
  // replaces with the notice.
  screen_up_ = false;
  MeasureTerminal();
  // The release of a press held before went to whoever had the terminal.
  if (auto lost = mouse_.LoseButton()) events_.push_back(*lost);
  RedrawWhole();
}

void Terminal::RedrawWhole() {
  renderer_.Invalidate();
  notice_up_ = false;
  frame_due_ = has_frame_;
}

// The borrower shares the program's open terminal, so it gets the file
// flags the terminal came with too, once the program's own bytes are out: a
// password is read with waits that block. Nothing is drawn or read
// meanwhile.
void Terminal::LendTerminal(std::function<void()> lent) {
  lent_ = true;
  WatchInput();
  loan_begun_ = std::move(lent);
  const unsigned loan = ++loan_number_;
  if (screen_up_) output_.Append(RestoreBytes());
  output_.WhenOut([this, loan](bool all_out) {
    if (loan == loan_number_ && lent_) BeginLoan(all_out);
  });
}

// A terminal that took nothing for the write's patience is given the
// restore once more, for what it is worth.
void Terminal::BeginLoan(bool restore_out) {
  if (screen_up_ && !restore_out) {
    const std::string restore = RestoreBytes();
    ::tcflush(tty_fd_, TCOFLUSH);
    if (::write(tty_fd_, restore.data(), restore.size()) < 0) {
      // Nothing more can be done for a terminal that takes nothing.
    }
  }
  screen_up_ = false;
  signals::SetScreenShown(false);
  signals::SetTerminalLent(true);
  ::tcsetattr(tty_fd_, TCSANOW, &saved_);
  ::fcntl(tty_fd_, F_SETFL, saved_file_flags_);
  if (auto begun = std::exchange(loan_begun_, nullptr)) begun();
}

void Terminal::TakeTerminalBack() {
  if (!lent_) return;
  ++loan_number_;
  loan_begun_ = nullptr;
  lent_ = false;
  signals::SetTerminalLent(false);
  signals::ForgetInterrupt();
  ::fcntl(tty_fd_, F_SETFL, saved_file_flags_ | O_NONBLOCK);
  ForgetInput();
  WatchInput();
  RetakeTerminal();
}

void Terminal::MeasureTerminal() {
  winsize size{};
  // A terminal that does not know its size (a bare pseudo-terminal reports
  // zero) is taken to be as large as the screen.
  if (::ioctl(tty_fd_, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    columns_ = size.ws_col;
    rows_ = size.ws_row;
  } else {
    columns_ = kScreenColumns;
    rows_ = kScreenRows;
  }
  const bool was_too_small = too_small_;
  too_small_ = columns_ < kScreenColumns || rows_ < kScreenRows;
  if (too_small_ != was_too_small) RedrawWhole();
  if (too_small_) {
    // Typed for the screen that is now hidden. A press held on it ends here:
    // its release, should it come, is thrown away with the rest.
    events_.clear();
    if (auto lost = mouse_.LoseButton()) events_.push_back(*lost);
    return;
  }
  const int col_offset = (columns_ - kScreenColumns) / 2;
  const int row_offset = (rows_ - kScreenRows) / 2;
  renderer_.SetOrigin(col_offset, row_offset,
                      col_offset + kScreenColumns == columns_ && row_offset + kScreenRows == rows_);
  mouse_.SetOrigin(col_offset, row_offset);
}

}  // namespace ostravander::terminal
