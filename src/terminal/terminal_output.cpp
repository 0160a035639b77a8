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

// The frame is kept; its bytes are worked out at once from straight-line
// code, and from a callback of the loop's only at the next wait, which never
// runs inside one.
void Terminal::Present(const platform::ScreenCells& cells, const platform::TextCursor& cursor) {
  if (released_) return;
  frame_ = cells;
  frame_cursor_ = cursor;
  has_frame_ = true;
  frame_due_ = true;
  if (!loop_.InCallback()) Settle();
}

bool Terminal::ShowsLineDrawing() const { return renderer_.DrawsLines(); }

void Terminal::Settle() {
  HandleSignals();
  if (released_ || lent_ || !frame_due_ || !output_.Empty()) return;
  frame_due_ = false;
  if (too_small_ && notice_up_) return;
  // What did not reach a terminal that stopped taking bytes is drawn again
  // in full.
  if (output_.TakeDiscarded()) renderer_.Invalidate();
  // The signals are held back from the moment the restore is due until the
  // screen's bytes are out: a restore between the two would be undone by
  // them.
  output_.Hold();
  std::string bytes;
  if (!screen_up_) {
    screen_up_ = true;
    signals::SetScreenShown(true);
    bytes = kShowScreen;
    renderer_.Invalidate();
  }
  bytes += too_small_ ? TooSmallNoticeBytes() : ScreenBytes();
  output_.Append(bytes);
}

std::string Terminal::ScreenBytes() { return renderer_.Render(frame_, frame_cursor_); }

// Whatever the notice does to the terminal, the next frame is drawn in full.
std::string Terminal::TooSmallNoticeBytes() {
  notice_up_ = true;
  std::string bytes =
      std::string(kResetColours) + renderer_.LeaveLineSet() + "\x1b[2J\x1b[H\x1b[?25l";
  const std::vector<std::string> lines = TooSmallNotice(columns_, rows_);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) AppendCursorPosition(bytes, static_cast<int>(i) + 1, 1);
    const bool bottom_row = i + 1 == static_cast<std::size_t>(rows_);
    bytes += bottom_row ? BottomRowText(lines[i], columns_, settings_.capabilities) : lines[i];
  }
  renderer_.Invalidate();
  return bytes;
}

// The Linux console is given its defaults back after the bell.
void Terminal::Tone(int frequency_hz, int duration_ms) {
  if (released_ || lent_) return;
  if (settings_.linux_console && frequency_hz > 0 && duration_ms > 0) {
    output_.Append("\x1b[10;" + std::to_string(frequency_hz) + "]\x1b[11;" +
                   std::to_string(duration_ms) + "]\a\x1b[10]\x1b[11]");
  } else {
    output_.Append("\a");
  }
}

bool Terminal::WriteConsoleLine(std::string_view text, platform::ConsoleColour colour) {
  // The colours end before the line end: a terminal that fills a line
  // scrolled in with the current background would paint the next one too.
  std::string line =
      colour && console_is_terminal_ ? AttributeSgr(*colour, settings_.colour_depth) : "";
  const bool coloured = !line.empty();
  line += text;
  if (coloured) line += kResetColours;
  line += '\n';
  return WriteConsole(settings_.console_fd, line);
}

bool Terminal::WriteErrorLine(std::string_view text) {
  std::string line(text);
  line += '\n';
  return WriteConsole(settings_.error_fd, line);
}

// Standard output and standard error may be descriptors that block, shared
// with the shell: each write waits for room in the loop first, for a reader
// that has stopped reading no longer than the write's patience.
bool Terminal::WriteConsole(int fd, std::string_view bytes) {
  const auto give_up = SteadyClock::now() + std::chrono::milliseconds(kWritePatienceMs);
  while (!bytes.empty()) {
    bool room = false;
    const auto watched = loop_.Watch(fd, POLLOUT, [&room](short) { room = true; });
    // An error or a hang-up shows as room: the write then tells which.
    if (!loop_.RunUntil([&room] { return room; }, give_up)) return false;
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace ostravander::terminal
