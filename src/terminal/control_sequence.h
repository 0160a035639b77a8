#pragma once

#include <charconv>
#include <iterator>
#include <string>
#include <string_view>

namespace ostravander::terminal {

inline constexpr char kCsi[] = "\x1b[";

// SGR 0: the terminal's own colours, and no bold, blink or reverse video.
inline constexpr std::string_view kResetColours = "\x1b[0m";

// A decimal parameter of a control sequence.
inline void AppendNumber(std::string& out, int number) {
  char digits[12];
  const auto result = std::to_chars(std::begin(digits), std::end(digits), number);
  out.append(digits, result.ptr);
}

// "CSI n" and a final byte; the count 1 is left out, which the sequences
// take for it.
inline void AppendCountedCsi(std::string& out, int count, char final_byte) {
  out += kCsi;
  if (count != 1) AppendNumber(out, count);
  out += final_byte;
}

// "CSI row ; col H", leaving out the parameters that are 1.
inline void AppendCursorPosition(std::string& out, int row, int col) {
  out += kCsi;
  if (row != 1 || col != 1) AppendNumber(out, row);
  if (col != 1) {
    out += ';';
    AppendNumber(out, col);
  }
  out += 'H';
}

}  // namespace ostravander::terminal
