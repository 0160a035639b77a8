#include "terminal/terminal_platform.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

#include "terminal/host_clock.h"
#include "terminal/host_memory.h"
#include "terminal/terminal_capabilities.h"
#include "terminal/terminal_io.h"
#include "terminal/terminal_signals.h"
#include "terminal/terminfo_entry.h"
#include "terminal/too_small_notice.h"

namespace ostravander::platform {

namespace {

// The alternate screen, then mouse reports of presses, releases and drags in
// the SGR form, which has no limit on the column.
constexpr std::string_view kShowScreen = "\x1b[?1049h\x1b[?1000h\x1b[?1002h\x1b[?1006h";
// Mouse off, colours reset, cursor shown; then, once the normal character
// set is selected, the alternate screen left, which on most terminals also
// puts back the character sets the user had.
constexpr std::string_view kRestoreModes = "\x1b[?1006l\x1b[?1002l\x1b[?1000l\x1b[0m\x1b[?25h";
constexpr std::string_view kLeaveScreen = "\x1b[?1049l";
// The Linux console has no alternate screen: the last frame would stay under
// the lines that follow.
constexpr std::string_view kClearConsole = "\x1b[H\x1b[2J";

constexpr std::string_view kResetColours = "\x1b[0m";
constexpr std::chrono::hours kLongestWait{24};
constexpr std::size_t kReadSize = 4096;
// Woken a little after the second turns, so that the clock reads the new one.
constexpr std::chrono::milliseconds kSecondMargin{2};

std::string RestoreSequence(std::string_view leave_line_set, bool linux_console) {
  std::string sequence(kRestoreModes);
  sequence += leave_line_set;
  sequence += kLeaveScreen;
  if (linux_console) sequence += kClearConsole;
  return sequence;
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

int MillisecondsUntil(InputDecoder::Clock::time_point until) {
  const auto left = until - InputDecoder::Clock::now();
  if (left <= left.zero()) return 0;
  // Rounded up: waking a little early would only mean another wait.
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

std::string ErrorText(int error_number) { return std::strerror(error_number); }

// The too-small notice hides the screen: what acts on it would act blind.
// A user who sees only the notice and presses Ctrl+C means to leave, so it
// is a break there, as Ctrl-Break (which never waits in the queue) is.
bool IsCtrlC(const InputEvent& event) { return event.IsKey() && event.key == keys::kCtrlC; }

}  // namespace

// The terminal type is looked at before the terminal is opened: one that
// cannot be drawn on is left exactly as it is.
std::unique_ptr<TerminalPlatform> TerminalPlatform::Open(std::string& error) {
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
  settings.linux_console = IsLinuxConsole(term_name);
  return OpenOn(fd, settings, error);
}

std::unique_ptr<TerminalPlatform> TerminalPlatform::OpenOn(int tty_fd, const Settings& settings,
                                                           std::string& error) {
  termios saved{};
  if (::tcgetattr(tty_fd, &saved) != 0) {
    error = "the terminal cannot be used (" + ErrorText(errno) + ")";
    ::close(tty_fd);
    return nullptr;
  }
  std::unique_ptr<TerminalPlatform> platform(new TerminalPlatform(tty_fd, saved, settings));
  if (!platform->Start(error)) return nullptr;
  return platform;
}

TerminalPlatform::TerminalPlatform(int tty_fd, const termios& saved, const Settings& settings)
    : tty_fd_(tty_fd),
      saved_(saved),
      raw_(RawSettings(saved)),
      settings_(settings),
      console_is_terminal_(::isatty(settings.console_fd) == 1),
      renderer_(settings.colour_depth, settings.encoding, settings.line_drawing) {
  inherited_signals_ = terminal_signals::ReadStartingSignals();
  int wake[2];
  if (::pipe2(wake, O_NONBLOCK | O_CLOEXEC) == 0) {
    wake_read_fd_ = wake[0];
    wake_write_fd_ = wake[1];
  }
  // A closed standard output must not end the program; its writes just fail.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGPIPE, &ignore, &previous_pipe_action_);
}

bool TerminalPlatform::Start(std::string& error) {
  if (wake_read_fd_ < 0) {
    error = "cannot wait for the terminal (" + ErrorText(errno) + ")";
    return false;
  }
  // Writes that cannot wait for ever: WriteAll waits for room itself, and
  // only so long.
  saved_file_flags_ = ::fcntl(tty_fd_, F_GETFL);
  if (saved_file_flags_ < 0 || ::fcntl(tty_fd_, F_SETFL, saved_file_flags_ | O_NONBLOCK) != 0) {
    error = "the terminal cannot be used (" + ErrorText(errno) + ")";
    return false;
  }
  auto refusal = terminal_signals::Arm(tty_fd_, saved_, RestoreSequence(renderer_.LeaveLineSet(), settings_.linux_console),
                                       wake_write_fd_);
  if (refusal) {
    error = std::move(*refusal);
    return false;
  }
  armed_ = true;
  if (::tcsetattr(tty_fd_, TCSADRAIN, &raw_) != 0) {
    error = "the terminal cannot be switched to raw input (" + ErrorText(errno) + ")";
    return false;
  }
  MeasureTerminal();
  return true;
}

TerminalPlatform::~TerminalPlatform() {
  RestoreConsole();
  if (saved_file_flags_ >= 0) ::fcntl(tty_fd_, F_SETFL, saved_file_flags_);
  ::sigaction(SIGPIPE, &previous_pipe_action_, nullptr);
  for (int fd : {wake_read_fd_, wake_write_fd_, tty_fd_}) {
    if (fd >= 0) ::close(fd);
  }
}

void TerminalPlatform::RestoreConsole() {
  if (released_) return;
  released_ = true;
  if (armed_) terminal_signals::Release();
}

void TerminalPlatform::Present(const ScreenCells& cells, const TextCursor& cursor) {
  if (released_) return;
  HandleSignals();
  frame_ = cells;
  frame_cursor_ = cursor;
  // Drawn whole when the terminal comes back.
  if (lent_) return;
  if (!has_frame_) {
    has_frame_ = true;
    ShowScreen();
    Redraw();
    return;
  }
  if (!too_small_) WriteToTerminal(renderer_.Render(frame_, frame_cursor_));
}

bool TerminalPlatform::ShowsLineDrawing() const {
  return renderer_.DrawsLines();
}

void TerminalPlatform::ShowScreen() {
  terminal_signals::HeldSignals held;
  terminal_signals::SetScreenShown(true);
  WriteAll(tty_fd_, kShowScreen);
  renderer_.Invalidate();
}

// SIGCONT: whoever had the terminal meanwhile may have changed its settings
// and screen, so both are set up again. SIGWINCH: the screen moves to the
// centre of the new size.
// While the terminal is lent, the signals wait: its settings and screen are
// the borrower's until it comes back, and is then set up again anyway.
void TerminalPlatform::HandleSignals() {
  if (lent_) return;
  const terminal_signals::Pending pending = terminal_signals::TakePending();
  if (pending.interrupted) break_pending_ = true;
  if (released_ || !(pending.continued || pending.resized)) return;
  if (pending.continued) {
    RetakeTerminal();
  } else {
    MeasureTerminal();
    renderer_.Invalidate();
    Redraw();
  }
}

// Raw mode and the screen again, drawn whole: whoever had the terminal
// meanwhile may have changed both.
void TerminalPlatform::RetakeTerminal() {
  ::tcsetattr(tty_fd_, TCSADRAIN, &raw_);
  if (has_frame_) ShowScreen();
  // Measured first: a terminal that shrank meanwhile throws away what was
  // queued for the screen, and tells of a held press itself.
  MeasureTerminal();
  // The release of a press held before went to whoever had the terminal.
  if (auto lost = mouse_.LoseButton()) events_.push_back(*lost);
  renderer_.Invalidate();
  Redraw();
}

// The borrower shares the program's open terminal, so it gets the file
// flags the terminal came with too: a password is read with waits that block.
void TerminalPlatform::LendTerminal() {
  terminal_signals::HeldSignals held;
  terminal_signals::Restore();
  terminal_signals::SetTerminalLent(true);
  lent_ = true;
  ::fcntl(tty_fd_, F_SETFL, saved_file_flags_);
}

void TerminalPlatform::TakeTerminalBack() {
  lent_ = false;
  terminal_signals::SetTerminalLent(false);
  terminal_signals::ForgetInterrupt();
  ::fcntl(tty_fd_, F_SETFL, saved_file_flags_ | O_NONBLOCK);
  ::tcflush(tty_fd_, TCIFLUSH);
  RetakeTerminal();
  DrainInput();
}

void TerminalPlatform::MeasureTerminal() {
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
  too_small_ = columns_ < kScreenColumns || rows_ < kScreenRows;
  if (too_small_) {
    // Typed for the screen that is now hidden. A press held on it ends here:
    // its release, should it come, is thrown away with the rest.
    events_.clear();
    if (auto lost = mouse_.LoseButton()) events_.push_back(*lost);
    return;
  }
  const int col_offset = (columns_ - kScreenColumns) / 2;
  const int row_offset = (rows_ - kScreenRows) / 2;
  renderer_.SetOrigin(col_offset, row_offset);
  mouse_.SetOrigin(col_offset, row_offset);
}

void TerminalPlatform::Redraw() {
  if (!has_frame_) return;
  if (too_small_) {
    DrawTooSmallNotice();
  } else {
    WriteToTerminal(renderer_.Render(frame_, frame_cursor_));
  }
}

void TerminalPlatform::DrawTooSmallNotice() {
  std::string bytes =
      std::string(kResetColours) + renderer_.LeaveLineSet() + "\x1b[2J\x1b[H\x1b[?25l";
  const std::vector<std::string> lines = TooSmallNotice(columns_, rows_);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) bytes += "\x1b[" + std::to_string(i + 1) + "H";
    bytes += lines[i];
  }
  WriteToTerminal(bytes);
  // Whatever the notice did to the terminal, the next frame is drawn in full.
  renderer_.Invalidate();
}

void TerminalPlatform::WriteToTerminal(std::string_view bytes) {
  if (bytes.empty()) return;
  terminal_signals::HeldSignals held;
  // What did not reach a terminal that stopped taking bytes is drawn again
  // in full, should it come back.
  if (!WriteAll(tty_fd_, bytes)) renderer_.Invalidate();
}

std::optional<InputEvent> TerminalPlatform::NextEvent(std::chrono::milliseconds timeout) {
  const auto give_up = SteadyClock::now() + std::clamp<std::chrono::milliseconds>(
                                          timeout, std::chrono::milliseconds::zero(), kLongestWait);
  for (;;) {
    if (auto event = TakeEvent()) return event;
    WaitForInput(give_up);
    if (SteadyClock::now() >= give_up) return TakeEvent();
  }
}

bool TerminalPlatform::InputReady() {
  ReadInput(0);
  HandleSignals();
  Queue(decoder_.Expire(SteadyClock::now()));
  return break_pending_ || !events_.empty();
}

// Waits in poll until input, a signal or the time given, but no longer than
// the decoder wants to hold a lone Esc.
void TerminalPlatform::WaitForInput(SteadyClock::time_point until) {
  if (const auto esc_deadline = decoder_.Deadline()) until = std::min(until, *esc_deadline);
  ReadInput(MillisecondsUntil(until));
}

bool TerminalPlatform::ReadInput(int timeout_ms, pollfd* extra) {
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
void TerminalPlatform::DrainInput() {
  for (;;) {
    if (ReadInput(0)) continue;
    const auto begun = decoder_.Deadline();
    if (!begun) break;
    if (!ReadInput(MillisecondsUntil(*begun))) Queue(decoder_.Expire(*begun));
  }
  HandleSignals();
  events_.clear();
}

std::uint64_t TerminalPlatform::FreeMemoryBytes() { return ReadHostMemory().FreeBytes(); }

bool TerminalPlatform::ExpandedMemoryManagerPresent() {
  return ReadHostMemory().ExpandedManagerPresent();
}

std::uint16_t TerminalPlatform::ExtendedMemoryKb() { return ReadHostMemory().ExtendedKb(); }

std::uint32_t TerminalPlatform::FreeExpandedMemoryKb() {
  return ReadHostMemory().FreeExpandedKb();
}

// The terminal has hung up or failed: nothing more can come from it, and the
// program is told as if interrupted, so that it ends instead of waiting on.
void TerminalPlatform::LoseInput() {
  input_lost_ = true;
  break_pending_ = true;
}

void TerminalPlatform::Queue(const std::vector<InputEvent>& events) {
  for (const InputEvent& event : events) {
    if (too_small_) {
      if (IsCtrlC(event)) break_pending_ = true;
      continue;
    }
    mouse_.Map(event, events_);
  }
}

std::optional<InputEvent> TerminalPlatform::TakeEvent() {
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

TimeOfDay TerminalPlatform::LocalTime() { return ReadLocalTime(); }

ClockSetResult TerminalPlatform::SetLocalTime(const TimeOfDay& time,
                                              const WhileWaiting& while_waiting) {
  while_waiting_ = &while_waiting;
  ClockSetResult result;
  try {
    result = SetSystemClockToday(time, *this, *this);
  } catch (...) {
    while_waiting_ = nullptr;
    throw;
  }
  while_waiting_ = nullptr;
  // Typed before the answer came: not an answer to it.
  DrainInput();
  return result;
}

// The one wait, with the descriptor given beside the terminal and the
// signals: a resize or a continue is redrawn, keys and clicks are thrown
// away, and while_waiting runs as the wall clock's second turns. An
// interrupt is kept for the next key wait; none ends this one early.
void TerminalPlatform::WaitForFd(int fd, short events, ProgramWait::Clock::time_point until) {
  const timespec now = WallClockNow();
  const auto next_second = SteadyClock::now() +
                           std::chrono::nanoseconds(1'000'000'000 - now.tv_nsec) +
                           kSecondMargin;
  pollfd extra{fd, events, 0};
  ReadInput(MillisecondsUntil(std::min<SteadyClock::time_point>(until, next_second)), &extra);
  HandleSignals();
  Queue(decoder_.Expire(SteadyClock::now()));
  events_.clear();
  if (SteadyClock::now() >= next_second && while_waiting_ != nullptr && *while_waiting_) {
    (*while_waiting_)();
  }
}

std::uint32_t TerminalPlatform::TickCount() { return ReadTickCount(); }

// The terminal bell; the Linux console can be told its pitch and length
// first, and is given its defaults back after.
void TerminalPlatform::Tone(int frequency_hz, int duration_ms) {
  if (settings_.linux_console && frequency_hz > 0 && duration_ms > 0) {
    WriteToTerminal("\x1b[10;" + std::to_string(frequency_hz) + "]\x1b[11;" +
                    std::to_string(duration_ms) + "]\a\x1b[10]\x1b[11]");
  } else {
    WriteToTerminal("\a");
  }
}

void TerminalPlatform::Sleep(int milliseconds) {
  if (milliseconds <= 0) return;
  timespec left{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1'000'000};
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

void TerminalPlatform::WriteLine(std::string_view text, ConsoleColour colour) {
  std::string line;
  if (colour && console_is_terminal_) {
    line = ForegroundSgr(static_cast<int>(*colour), settings_.colour_depth);
    line += text;
    line += kResetColours;
  } else {
    line = text;
  }
  line += '\n';
  WriteAll(settings_.console_fd, line);
}

void TerminalPlatform::WriteErrorLine(std::string_view text) {
  std::string line(text);
  line += '\n';
  WriteAll(settings_.error_fd, line);
}

}  // namespace ostravander::platform
