#pragma once

#include <charconv>
#include <iterator>
#include <string>

namespace ostravander::terminal {

inline constexpr char kCsi[] = "\x1b[";

// A decimal parameter of a control sequence.
inline void AppendNumber(std::string& out, int number) {
  char digits[12];
  const auto result = std::to_chars(std::begin(digits), std::end(digits), number);
  out.append(digits, result.ptr);
}

}  // namespace ostravander::terminal
