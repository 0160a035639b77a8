#pragma once

#include <cstdint>

namespace ostravander::toolkit {

enum class FrameStyle { kBlanks, kSingle, kDouble };

// The characters of a window frame in code page 437. A separator line across
// the window is a single line in every style; the tees are where it meets the
// frame's sides, and with no frame to meet it runs on to the window's edges.
struct FrameChars {
  std::uint8_t top_left;
  std::uint8_t top_right;
  std::uint8_t bottom_left;
  std::uint8_t bottom_right;
  std::uint8_t horizontal;
  std::uint8_t vertical;
  std::uint8_t separator;
  std::uint8_t tee_left;   // a separator line meeting the left side
  std::uint8_t tee_right;  // a separator line meeting the right side
};

FrameChars FrameCharsFor(FrameStyle style);

}  // namespace ostravander::toolkit
