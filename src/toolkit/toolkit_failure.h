#pragma once

#include <stdexcept>
#include <string>
#include <utility>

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

// Ctrl-Break arrived during a key wait. A screen whose wait it ended while
// it showed what became of the user's request says so in untold, for the
// program to tell once its screen is gone.
class BreakRequested : public std::exception {
 public:
  BreakRequested() = default;
  explicit BreakRequested(std::string untold) : untold_(std::move(untold)) {}
  const char* what() const noexcept override { return "break"; }
  // One line, or empty when nothing is left to tell.
  const std::string& untold() const { return untold_; }

 private:
  std::string untold_;
};

}  // namespace ostravander::toolkit
