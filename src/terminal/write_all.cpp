#include "terminal/write_all.h"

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

// The one wait outside the program's loop, and a bounded one: the restore
// goes out whole or not at all, and a signal handler that writes it can wait
// on nothing else. It is reached only while the descriptor has no room; a
// terminal that reads what it is sent never makes the program wait here.
bool WriteAll(int fd, const char* data, std::size_t size) noexcept {
  const long long give_up = MonotonicMs() + kWritePatienceMs;
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written > 0) {
      data += written;
      size -= static_cast<std::size_t>(written);
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written == 0 || errno != EAGAIN) return false;
    pollfd room{fd, POLLOUT, 0};
    const long long left = give_up - MonotonicMs();
    if (left <= 0) return false;
    const int ready = ::poll(&room, 1, static_cast<int>(left));
    if (ready < 0 && errno != EINTR) return false;
    if (ready == 0) return false;
  }
  return true;
}

}  // namespace ostravander::terminal
