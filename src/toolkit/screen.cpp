/*
 * Guards the cell grid against positions off the screen and cuts rectangles to it.
 */
#include "toolkit/screen.h"

#include <algorithm>

namespace ostravander::toolkit {

Cell Screen::At(int col, int row) const {
  if (!kWholeScreen.Contains(col, row)) return {};
  return cells_[static_cast<std::size_t>(platform::CellIndex(col, row))];
}

void Screen::Put(int col, int row, Cell cell) {
  if (!kWholeScreen.Contains(col, row)) return;
  cells_[static_cast<std::size_t>(platform::CellIndex(col, row))] = cell;
}

Rect Screen::Clip(const Rect& rect) {
  // A rectangle wholly off the screen comes back with a start past its end, so loops over it do
  // nothing.
  return {std::max(rect.x1, kWholeScreen.x1), std::max(rect.y1, kWholeScreen.y1),
          std::min(rect.x2, kWholeScreen.x2), std::min(rect.y2, kWholeScreen.y2)};
}

}  // namespace ostravander::toolkit
