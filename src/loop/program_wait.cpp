/*
 * Makes one poll on one descriptor, a minute long at most.
 */
#include "loop/program_wait.h"

#include <poll.h>

#include <algorithm>
#include <cstdint>

namespace ostravander::loop {

void PlainWait::WaitForFd(int fd, short events, Clock::time_point until) {
  // Rounded up, so 0.4 ms left waits 1, not 0; the clamp keeps a passed deadline from blocking
  // forever.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
  pollfd watched{fd, events, 0};
  ::poll(&watched, 1, static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, 60'000)));
}

}  // namespace ostravander::loop
