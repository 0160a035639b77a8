#pragma once

#include <string>
#include <system_error>

namespace ostravander::loop {

// The loop's wait failed for a reason other than a signal (no memory for it,
// a limit passed): the loop cannot go on waiting, so the round says so
// rather than spin or sleep through what it should have served.
class LoopFailure : public std::system_error {
 public:
  LoopFailure(int error, const std::string& what)
      : std::system_error(error, std::generic_category(), what) {}
};

}  // namespace ostravander::loop
