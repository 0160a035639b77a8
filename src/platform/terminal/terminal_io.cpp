/*
 * Repeats the raw write call until the buffer is used up or a write fails.
 */
#include "platform/terminal/terminal_io.h"

#include <unistd.h>

#include <cerrno>

namespace ostravander::platform {

void WriteAll(int fd, const char* data, std::size_t size) noexcept {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // If 30 of 100 bytes went out, the next call starts at byte 30 with 70 left.
    data += written;
    size -= static_cast<std::size_t>(written);
  }
}

}  // namespace ostravander::platform
