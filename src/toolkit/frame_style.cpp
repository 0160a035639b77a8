#include "toolkit/frame_style.h"

namespace ostravander::toolkit {

FrameChars FrameCharsFor(FrameStyle style) {
  switch (style) {
    case FrameStyle::kSingle:
      return {218, 191, 192, 217, 196, 179, 196, 195, 180};
    case FrameStyle::kDouble:
      return {201, 187, 200, 188, 205, 186, 196, 199, 182};
    case FrameStyle::kBlanks:
      break;
  }
  return {' ', ' ', ' ', ' ', ' ', ' ', 196, 196, 196};
}

}  // namespace ostravander::toolkit
