#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "terminal/terminal.h"
#include "terminal/terminal_io.h"
#include "terminal/terminal_signals.h"
#include "terminal/too_small_notice.h"

// What the terminal writes: the screen, the too-small notice, the bell, and
// the console lines beside it.
namespace ostravander::terminal {

namespace {

// The alternate screen, then mouse reports of presses, releases and drags in
// the SGR form, which has no limit on the column.
constexpr std::string_view kShowScreen = "\x1b[?1049h\x1b[?1000h\x1b[?1002h\x1b[?1006h";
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
  if (!too_small_) WriteToTerminal(renderer_.Render(frame_, frame_cursor_));
}

bool Terminal::ShowsLineDrawing() const { return renderer_.DrawsLines(); }

void Terminal::ShowScreen() {
  signals::HeldSignals held;
  signals::SetScreenShown(true);
  WriteAll(tty_fd_, kShowScreen);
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
    if (i > 0) bytes += "\x1b[" + std::to_string(i + 1) + "H";
    bytes += lines[i];
  }
  WriteToTerminal(bytes);
  // Whatever the notice did to the terminal, the next frame is drawn in full.
  renderer_.Invalidate();
}

void Terminal::WriteToTerminal(std::string_view bytes) {
  if (bytes.empty()) return;
  signals::HeldSignals held;
  // What did not reach a terminal that stopped taking bytes is drawn again
  // in full, should it come back.
  if (!WriteAll(tty_fd_, bytes)) renderer_.Invalidate();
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
  std::string line;
  if (colour && console_is_terminal_) {
    line = ForegroundSgr(static_cast<int>(*colour), settings_.colour_depth);
    line += text;
    line += kResetColours;
  } else {
    line = text;
  }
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
