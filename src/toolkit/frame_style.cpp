/*
 * Supplies the characters that make up a window's frame and the separators inside it.
 */
#include "toolkit/frame_style.h"

#include "platform/glyphs.h"

namespace ostravander::toolkit {

namespace glyphs = platform::glyphs;

FrameChars FrameCharsFor(FrameStyle style) {
  switch (style) {
    case FrameStyle::kSingle:
      return {.top_left = glyphs::kTopLeftCorner,
              .top_right = glyphs::kTopRightCorner,
              .bottom_left = glyphs::kBottomLeftCorner,
              .bottom_right = glyphs::kBottomRightCorner,
              .horizontal = glyphs::kHorizontalLine,
              .vertical = glyphs::kVerticalLine,
              .separator = glyphs::kHorizontalLine,
              .tee_left = glyphs::kVerticalAndRight,
              .tee_right = glyphs::kVerticalAndLeft};
    // The separator stays single inside a double frame, so the tees must join a double vertical to
    // a single horizontal.
    case FrameStyle::kDouble:
      return {.top_left = glyphs::kDoubleTopLeft,
              .top_right = glyphs::kDoubleTopRight,
              .bottom_left = glyphs::kDoubleBottomLeft,
              .bottom_right = glyphs::kDoubleBottomRight,
              .horizontal = glyphs::kDoubleHorizontal,
              .vertical = glyphs::kDoubleVertical,
              .separator = glyphs::kHorizontalLine,
              .tee_left = glyphs::kDoubleVerticalSingleRight,
              .tee_right = glyphs::kDoubleVerticalSingleLeft};
    // Breaks to the return below the switch, which also gives a result for a value outside the
    // enumerators.
    case FrameStyle::kBlanks:
      break;
  }
  // The sides are blank, so the tees are plain horizontal line pieces and a separator runs
  // unbroken from edge to edge.
  return {.top_left = ' ',
          .top_right = ' ',
          .bottom_left = ' ',
          .bottom_right = ' ',
          .horizontal = ' ',
          .vertical = ' ',
          .separator = glyphs::kHorizontalLine,
          .tee_left = glyphs::kHorizontalLine,
          .tee_right = glyphs::kHorizontalLine};
}

}  // namespace ostravander::toolkit
