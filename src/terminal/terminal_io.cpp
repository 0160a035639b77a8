/*
 * Writes a whole buffer to a descriptor within a time limit, using only async-signal-safe calls:
 * poll waits for room, then write sends what fits.
 */
#include "terminal/terminal_io.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace ostravander::terminal {

namespace {

// clock_gettime, unlike the standard clocks, is async-signal-safe.
long long MonotonicMs() noexcept {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

}  // namespace

bool WriteAll(int fd, const char* data, std::size_t size) noexcept {
  // One deadline covers the whole buffer, so a trickle of short writes cannot extend it.
  const long long give_up = MonotonicMs() + kWritePatienceMs;
  while (size > 0) {
    pollfd room{fd, POLLOUT, 0};
    const long long left = give_up - MonotonicMs();
    // Clamped at 0, since a negative timeout would make poll wait without end.
    const int ready = ::poll(&room, 1, left > 0 ? static_cast<int>(left) : 0);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    const ssize_t written = ::write(fd, data, size);
    if (written < 0) {
      // On a non-blocking descriptor the room may be gone again by now; poll waits anew.
      if (errno == EINTR || errno == EAGAIN) continue;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace ostravander::terminal
