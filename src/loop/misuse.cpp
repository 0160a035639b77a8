#include "loop/misuse.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace ostravander::loop {

// The line is offered once, without waiting for room: stderr may be a
// terminal that has stopped reading, and the program must still end.
void AbortOnMisuse(const char* what) noexcept {
  const std::string line = std::string("ostravander: ") + what + "\n";
  const int flags = ::fcntl(STDERR_FILENO, F_GETFL);
  if (flags >= 0) ::fcntl(STDERR_FILENO, F_SETFL, flags | O_NONBLOCK);
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
  if (flags >= 0) ::fcntl(STDERR_FILENO, F_SETFL, flags);
  std::abort();
}

}  // namespace ostravander::loop
