#pragma once

#include <string_view>

#include "loop/event_loop.h"
#include "platform/console.h"
#include "terminal/colour_depth.h"

namespace ostravander::terminal {

// The lines written beside the screen: to standard output, coloured only
// where it is a terminal, and to standard error. Apart from the terminal's
// own output, because they go to descriptors shared with the shell, which
// may block and may belong to a reader that has stopped: each line waits for
// room in the loop, and no longer than the write's patience.
class ConsoleLines {
 public:
  ConsoleLines(int console_fd, int error_fd, ColourDepth colour_depth, loop::EventLoop& loop);
  ConsoleLines(const ConsoleLines&) = delete;
  ConsoleLines& operator=(const ConsoleLines&) = delete;

  // Each followed by a line end; whether it got out whole.
  bool WriteConsoleLine(std::string_view text, platform::ConsoleColour colour);
  bool WriteErrorLine(std::string_view text);

 private:
  bool Write(int fd, std::string_view bytes);

  int console_fd_;
  int error_fd_;
  ColourDepth colour_depth_;
  bool console_is_terminal_;
  loop::EventLoop& loop_;
};

}  // namespace ostravander::terminal
