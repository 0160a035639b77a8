#pragma once

#include <stdexcept>

namespace ostravander::toolkit {

inline constexpr const char* kWindowMemoryError =
    "Window error: Not enough memory to create window";
inline constexpr const char* kScreenInitMemoryError =
    "Screen error: Not enough memory to initialize screen";
inline constexpr const char* kScreenCopyMemoryError =
    "Screen error: Not enough memory for screen move/copy";

// The toolkit could not get memory; what() is the one line the program prints
// before it ends.
class ToolkitFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Ctrl-Break arrived during a key wait.
class BreakRequested : public std::exception {
 public:
  const char* what() const noexcept override { return "break"; }
};

}  // namespace ostravander::toolkit
