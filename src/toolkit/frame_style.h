#pragma once

#include <cstdint>

namespace ostravander::toolkit {

// The characters of a window frame in code page 437.
struct FrameChars {
  std::uint8_t top_left;
  std::uint8_t top_right;
  std::uint8_t bottom_left;
  std::uint8_t bottom_right;
  std::uint8_t horizontal;
  std::uint8_t vertical;
  std::uint8_t tee_left;   // a separator line meeting the left side
  std::uint8_t tee_right;  // a separator line meeting the right side
};

// Style 0 is all blanks, 1 a single line, 2 a double line; others read as 0.
FrameChars FrameCharsFor(int style);

}  // namespace ostravander::toolkit
