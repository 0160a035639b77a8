#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "terminal/control_sequence.h"
#include "terminal/terminal.h"
#include "terminal/terminal_io.h"
#include "terminal/terminal_signals.h"
#include "terminal/too_small_notice.h"

// What the terminal writes: the screen, the too-small notice, the bell, and
// the console lines beside it.
namespace ostravander::terminal {

namespace {

// The alternate screen, then mouse reports of presses, releases and drags in
// the SGR form, which has no limit on the column, and pastes bracketed, so
// that a line end pasted is not an Enter.
constexpr std::string_view kShowScreen =
    "\x1b[?1049h\x1b[?1000h\x1b[?1002h\x1b[?1006h\x1b[?2004h";
constexpr std::string_view kResetColours = "\x1b[0m";

}  // namespace

void Terminal::Present(const platform::ScreenCells& cells, const platform::TextCursor& cursor) {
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
  if (too_small_) return;
  // Before the changes are worked out: a frame cut short is drawn in full.
  FlushOutput();
  WriteToTerminal(renderer_.Render(frame_, frame_cursor_));
}

bool Terminal::ShowsLineDrawing() const { return renderer_.DrawsLines(); }

// The signals are held back from the moment the restore is due until the
// screen's bytes are out: a restore between the two would be undone by them.
void Terminal::ShowScreen() {
  FlushOutput();
  held_while_queued_.emplace();
  signals::SetScreenShown(true);
  WriteToTerminal(kShowScreen);
  renderer_.Invalidate();
}

void Terminal::Redraw() {
  if (!has_frame_) return;
  if (too_small_) {
    DrawTooSmallNotice();
  } else {
    WriteToTerminal(renderer_.Render(frame_, frame_cursor_));
  }
}

void Terminal::DrawTooSmallNotice() {
  std::string bytes =
      std::string(kResetColours) + renderer_.LeaveLineSet() + "\x1b[2J\x1b[H\x1b[?25l";
  const std::vector<std::string> lines = TooSmallNotice(columns_, rows_);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) AppendCursorPosition(bytes, static_cast<int>(i) + 1, 1);
    const bool bottom_row = i + 1 == static_cast<std::size_t>(rows_);
    bytes += bottom_row ? BottomRowText(lines[i], columns_, settings_.capabilities) : lines[i];
  }
  WriteToTerminal(bytes);
  // Whatever the notice did to the terminal, the next frame is drawn in full.
  renderer_.Invalidate();
}

// The bytes go out whole or not at all, with the handled signals held back
// until they have. A terminal that reads what it is sent takes them at once;
// what it has no room for is queued and written as the loop finds room, for
// no longer than kWritePatienceMs, and then thrown away. Whoever needs it out
// runs the loop for it (FlushOutput): the next bytes, a restore, a loan.
void Terminal::WriteToTerminal(std::string_view bytes) {
  if (bytes.empty()) return;
  FlushOutput();
  if (!held_while_queued_) held_while_queued_.emplace();
  queued_ = bytes;
  queue_discarded_ = false;
  WriteQueued();
  if (queued_.empty()) return;
  room_ = loop_.Watch(tty_fd_, POLLOUT, [this](short) { WriteQueued(); });
  patience_ = loop_.At(SteadyClock::now() + std::chrono::milliseconds(kWritePatienceMs),
                       [this] { DiscardQueued(); });
}

void Terminal::WriteQueued() {
  while (!queued_.empty()) {
    const ssize_t written = ::write(tty_fd_, queued_.data(), queued_.size());
    if (written > 0) {
      queued_.erase(0, static_cast<std::size_t>(written));
    } else if (written == 0 || (errno != EINTR && errno != EAGAIN)) {
      DiscardQueued();
      return;
    } else if (errno == EAGAIN) {
      return;  // the loop writes more once there is room
    }
  }
  room_ = {};
  patience_ = {};
  held_while_queued_.reset();
}

// What did not reach a terminal that stopped taking bytes is drawn again in
// full, should it come back.
void Terminal::DiscardQueued() {
  queued_.clear();
  queue_discarded_ = true;
  room_ = {};
  patience_ = {};
  renderer_.Invalidate();
  held_while_queued_.reset();
}

bool Terminal::FlushOutput() {
  if (queued_.empty()) return true;
  loop_.RunUntil([this] { return queued_.empty(); });
  return !queue_discarded_;
}

void Terminal::LetOutputOut() {
  if (!FlushOutput()) ::tcflush(tty_fd_, TCOFLUSH);
}

// The Linux console is given its defaults back after the bell.
void Terminal::Tone(int frequency_hz, int duration_ms) {
  if (settings_.linux_console && frequency_hz > 0 && duration_ms > 0) {
    WriteToTerminal("\x1b[10;" + std::to_string(frequency_hz) + "]\x1b[11;" +
                    std::to_string(duration_ms) + "]\a\x1b[10]\x1b[11]");
  } else {
    WriteToTerminal("\a");
  }
}

void Terminal::WriteConsoleLine(std::string_view text, platform::ConsoleColour colour) {
  // The colours end before the line end: a terminal that fills a line
  // scrolled in with the current background would paint the next one too.
  std::string line =
      colour && console_is_terminal_ ? AttributeSgr(*colour, settings_.colour_depth) : "";
  const bool coloured = !line.empty();
  line += text;
  if (coloured) line += kResetColours;
  line += '\n';
  WriteConsole(settings_.console_fd, line);
}

void Terminal::WriteErrorLine(std::string_view text) {
  std::string line(text);
  line += '\n';
  WriteConsole(settings_.error_fd, line);
}

// Standard output and standard error may be descriptors that block, shared
// with the shell: each write waits for room in the loop first, for a reader
// that has stopped reading no longer than the write's patience.
bool Terminal::WriteConsole(int fd, std::string_view bytes) {
  const auto give_up = SteadyClock::now() + std::chrono::milliseconds(kWritePatienceMs);
  while (!bytes.empty()) {
    bool room = false;
    const auto watched = loop_.Watch(fd, POLLOUT, [&room](short) { room = true; });
    if (!loop_.RunUntil([&room] { return room; }, give_up)) return false;
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace ostravander::terminal
