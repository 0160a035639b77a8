/*
 * Turns drawing in a surface's own positions into changes of screen cells. Text, fills,
 * recolouring and frames all end in Put, which shifts the position by the area's origin and drops
 * it when it falls outside the clip rectangle. Callers may therefore pass positions beyond the
 * edges. The cursor is handled differently: it is pulled to the nearest visible cell.
 */
#include "toolkit/surface.h"

#include <algorithm>
#include <string>

#include "toolkit/text.h"

namespace ostravander::toolkit {

namespace {

// A row of a frame: the middle character between the two ends. A row one
// cell wide shows its right end, as the corner drawn last.
std::string FrameRow(int width, std::uint8_t left, std::uint8_t middle, std::uint8_t right) {
  // front() and back() below need at least one character.
  if (width < 1) return {};
  std::string row(static_cast<std::size_t>(width), static_cast<char>(middle));
  row.front() = static_cast<char>(left);
  row.back() = static_cast<char>(right);
  return row;
}

}  // namespace

Cell Surface::At(int col, int row) const { return screen_->At(ScreenCol(col), ScreenRow(row)); }

void Surface::Put(int col, int row, Cell cell) {
  const int screen_col = ScreenCol(col);
  const int screen_row = ScreenRow(row);
  if (clip_.Contains(screen_col, screen_row)) screen_->Put(screen_col, screen_row, cell);
}

Rect Surface::WithinArea(const Rect& rect) const {
  // A rectangle outside the area comes back with a start past its end, so the loops in Fill and
  // Recolour do not run.
  return {std::max(rect.x1, 1), std::max(rect.y1, 1), std::min(rect.x2, Width()),
          std::min(rect.y2, Height())};
}

void Surface::Write(int col, int row, Direction direction, std::string_view text,
                    std::optional<Attr> attr) {
  const bool across = direction == Direction::kAcross;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int at_col = across ? col + static_cast<int>(i) : col;
    const int at_row = across ? row : row + static_cast<int>(i);
    // With no attribute given, the cell's present one is read and written back.
    Put(at_col, at_row,
        {static_cast<std::uint8_t>(text[i]), attr.value_or(At(at_col, at_row).attr)});
  }
}

void Surface::WriteCentred(int left, int right, int row, Attr attr, std::string_view text) {
  // Columns 2 to 9 make a room of 8, so a text of 3 starts at 2 + 2 = 4.
  WriteAt(left + CentringOffset(right - left + 1, static_cast<int>(text.size())), row, attr, text);
}

void Surface::Fill(const Rect& rect, Cell cell) {
  const Rect cells = WithinArea(rect);
  for (int row = cells.y1; row <= cells.y2; ++row) {
    for (int col = cells.x1; col <= cells.x2; ++col) Put(col, row, cell);
  }
}

void Surface::Recolour(const Rect& rect, Attr attr) {
  const Rect cells = WithinArea(rect);
  for (int row = cells.y1; row <= cells.y2; ++row) {
    for (int col = cells.x1; col <= cells.x2; ++col) Put(col, row, {At(col, row).ch, attr});
  }
}

void Surface::DrawFrame(const Rect& rect, FrameStyle style, Attr attr) {
  if (rect.Width() < 1 || rect.Height() < 1) return;
  const FrameChars frame = FrameCharsFor(style);
  const int width = rect.Width();
  WriteAt(rect.x1, rect.y1, attr,
          FrameRow(width, frame.top_left, frame.horizontal, frame.top_right));
  // Height 5 leaves 3 side cells. At height 1 there are none, and the bottom row replaces the top
  // one.
  const std::string side(static_cast<std::size_t>(std::max(rect.Height() - 2, 0)),
                         static_cast<char>(frame.vertical));
  WriteDownAt(rect.x1, rect.y1 + 1, attr, side);
  WriteDownAt(rect.x2, rect.y1 + 1, attr, side);
  WriteAt(rect.x1, rect.y2, attr,
          FrameRow(width, frame.bottom_left, frame.horizontal, frame.bottom_right));
}

void Surface::DrawSeparator(int row, FrameStyle style, Attr attr) {
  const FrameChars frame = FrameCharsFor(style);
  // The tees land on columns 1 and Width(), where a frame drawn on Local() has its sides.
  WriteAt(1, row, attr, FrameRow(Width(), frame.tee_left, frame.separator, frame.tee_right));
}

void Surface::MoveCursor(int col, int row) {
  // A surface wholly off the screen leaves the cursor off it, where no
  // cursor is shown.
  const auto within = [](int at, int low, int high) {
    // std::clamp needs low <= high, which an empty clip rectangle does not give.
    return low <= high ? std::clamp(at, low, high) : at;
  };
  screen_->SetCursorPosition(within(ScreenCol(col), clip_.x1, clip_.x2),
                             within(ScreenRow(row), clip_.y1, clip_.y2));
}

}  // namespace ostravander::toolkit
