#pragma once

#include "platform/text_screen.h"

namespace ostravander::platform {

// Where the screen is shown: a terminal, or memory in tests.
class Display {
 public:
  virtual ~Display() = default;
  // Shows the screen cells and the cursor.
  virtual void Present(const ScreenCells& cells, const TextCursor& cursor) = 0;
  // Whether lines and corners show as lines. Where they do not, they are
  // drawn with ASCII stand-ins, and what is made of them, such as letters
  // built of box-drawing characters, may not read.
  virtual bool ShowsLineDrawing() const = 0;
};

}  // namespace ostravander::platform
