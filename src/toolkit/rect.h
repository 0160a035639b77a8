#pragma once

namespace ostravander::toolkit {

// A rectangle of screen cells, corners included, positions from 1.
struct Rect {
  int x1 = 1;
  int y1 = 1;
  int x2 = 1;
  int y2 = 1;

  int Width() const { return x2 - x1 + 1; }
  int Height() const { return y2 - y1 + 1; }
  bool Contains(int col, int row) const {
    return col >= x1 && col <= x2 && row >= y1 && row <= y2;
  }
  Rect Shifted(int dx, int dy) const { return {x1 + dx, y1 + dy, x2 + dx, y2 + dy}; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace ostravander::toolkit
