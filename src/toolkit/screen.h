#pragma once

#include "platform/text_screen.h"
#include "toolkit/colour_scheme.h"
#include "toolkit/rect.h"

namespace ostravander::toolkit {

using platform::Cell;

// The toolkit's copy of the text screen: its cells at absolute positions from
// (1, 1), and the text cursor. Drawing goes through a Surface.
class Screen {
 public:
  static constexpr Rect kWholeScreen{1, 1, platform::kScreenColumns, platform::kScreenRows};

  // The part of the rectangle that lies on the screen.
  static Rect Clip(const Rect& rect);

  const platform::ScreenCells& Cells() const { return cells_; }
  // A cell off the screen reads as a default cell.
  Cell At(int col, int row) const;
  // A cell off the screen is ignored.
  void Put(int col, int row, Cell cell);

  void SetCursorPosition(int col, int row) { cursor_.col = col, cursor_.row = row; }
  void HideCursor() { cursor_.visible = false; }
  void ShowCursor() { cursor_.visible = true; }
  const platform::TextCursor& Cursor() const { return cursor_; }
  void SetCursor(const platform::TextCursor& cursor) { cursor_ = cursor; }

 private:
  platform::ScreenCells cells_{};
  platform::TextCursor cursor_{};
};

}  // namespace ostravander::toolkit
