#include "terminal/console_lines.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

#include "terminal/control_sequence.h"
#include "terminal/write_all.h"

namespace ostravander::terminal {

ConsoleLines::ConsoleLines(int console_fd, int error_fd, ColourDepth colour_depth,
                           loop::EventLoop& loop)
    : console_fd_(console_fd),
      error_fd_(error_fd),
      colour_depth_(colour_depth),
      console_is_terminal_(::isatty(console_fd) == 1),
      loop_(loop) {}

bool ConsoleLines::WriteConsoleLine(std::string_view text, platform::ConsoleColour colour) {
  // The colours end before the line end: a terminal that fills a line
  // scrolled in with the current background would paint the next one too.
  std::string line = colour && console_is_terminal_ ? AttributeSgr(*colour, colour_depth_) : "";
  const bool coloured = !line.empty();
  line += text;
  if (coloured) line += kResetColours;
  line += '\n';
  return Write(console_fd_, line);
}

bool ConsoleLines::WriteErrorLine(std::string_view text) {
  std::string line(text);
  line += '\n';
  return Write(error_fd_, line);
}

bool ConsoleLines::Write(int fd, std::string_view bytes) {
  const auto give_up =
      loop::EventLoop::Clock::now() + std::chrono::milliseconds(kWritePatienceMs);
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
