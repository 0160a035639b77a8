#include "toolkit/screen.h"

#include <algorithm>
#include <string>

#include "toolkit/frame_style.h"

namespace ostravander::toolkit {

Cell Screen::At(int col, int row) const {
  if (!kWholeScreen.Contains(col, row)) return {};
  return cells_[static_cast<std::size_t>(platform::CellIndex(col, row))];
}

void Screen::Put(int col, int row, Cell cell) {
  if (!kWholeScreen.Contains(col, row)) return;
  cells_[static_cast<std::size_t>(platform::CellIndex(col, row))] = cell;
}

Rect Screen::ActiveArea() const {
  if (write_area_ && !whole_screen_writes_) return *write_area_;
  return kWholeScreen;
}

Rect Screen::Clip(const Rect& rect) {
  return {std::max(rect.x1, kWholeScreen.x1), std::max(rect.y1, kWholeScreen.y1),
          std::min(rect.x2, kWholeScreen.x2), std::min(rect.y2, kWholeScreen.y2)};
}

void Screen::Write(int col, int row, std::string_view text, Attr attr) {
  const Rect area = ActiveArea();
  // A window may reach past the screen's edges; its writes stop there too.
  const Rect visible = Clip(area);
  const int abs_row = area.y1 + row - 1;
  if (abs_row < visible.y1 || abs_row > visible.y2) return;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int abs_col = area.x1 + col - 1 + static_cast<int>(i);
    if (abs_col < visible.x1) continue;
    if (abs_col > visible.x2) break;
    auto& cell = cells_[static_cast<std::size_t>(platform::CellIndex(abs_col, abs_row))];
    cell.ch = static_cast<std::uint8_t>(text[i]);
    if (attr != 0) cell.attr = attr;
  }
}

void Screen::WriteAt(int col, int row, Attr attr, std::string_view text) {
  Write(col, row, text, attr);
}

void Screen::WritePlain(int col, int row, std::string_view text) { Write(col, row, text, 0); }

void Screen::WriteCentred(int left, int right, int row, Attr attr, std::string_view text) {
  const int room = right - left + 1;
  const int length = static_cast<int>(text.size());
  const int start = length > room ? left : left + (room - length) / 2;
  WriteAt(start, row, attr, text);
}

void Screen::FillScreen(Attr attr, std::uint8_t ch) { cells_.fill(Cell{ch, attr}); }

void Screen::DrawFilledBox(int x1, int y1, int x2, int y2, Attr attr, FrameStyle frame_style) {
  if (x2 < x1 || y2 < y1) return;
  const FrameChars frame = FrameCharsFor(frame_style);
  const auto inner = static_cast<std::size_t>(x2 - x1 > 0 ? x2 - x1 - 1 : 0);
  auto row_of = [&](std::uint8_t left, char middle, std::uint8_t right) {
    std::string line(1, static_cast<char>(left));
    if (x2 > x1) line += std::string(inner, middle) + static_cast<char>(right);
    return line;
  };
  const std::string top = row_of(frame.top_left, static_cast<char>(frame.horizontal), frame.top_right);
  const std::string middle = row_of(frame.vertical, ' ', frame.vertical);
  const std::string bottom =
      row_of(frame.bottom_left, static_cast<char>(frame.horizontal), frame.bottom_right);
  WriteAt(x1, y1, attr, top);
  for (int row = y1 + 1; row < y2; ++row) WriteAt(x1, row, attr, middle);
  WriteAt(x1, y2, attr, bottom);
}

void Screen::GotoXY(int col, int row) {
  const Rect area = ActiveArea();
  SetCursorPosition(area.x1 + col - 1, area.y1 + row - 1);
}

}  // namespace ostravander::toolkit
