#include "toolkit/frame_style.h"

namespace ostravander::toolkit {

FrameChars FrameCharsFor(int style) {
  switch (style) {
    case 1:
      return {218, 191, 192, 217, 196, 179, 195, 180};
    case 2:
      return {201, 187, 200, 188, 205, 186, 204, 185};
    default:
      return {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  }
}

}  // namespace ostravander::toolkit
