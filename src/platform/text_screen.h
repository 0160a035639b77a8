#pragma once

#include <array>
#include <cstdint>

#include "platform/pc_colour.h"

namespace ostravander::platform {

constexpr int kScreenColumns = 80;
constexpr int kScreenRows = 25;

// One character cell of the PC text screen: a code page 437 byte and its
// attribute (background * 16 + foreground, bit 7 bright background).
struct Cell {
  std::uint8_t ch = ' ';
  Attr attr = Attribute(PcColour::kLightGrey);
  friend bool operator==(const Cell&, const Cell&) = default;
};

using ScreenCells = std::array<Cell, kScreenColumns * kScreenRows>;

// Index of the cell at column col, row row (both from 1).
constexpr int CellIndex(int col, int row) {
  return (row - 1) * kScreenColumns + (col - 1);
}

struct TextCursor {
  int col = 1;
  int row = 1;
  bool visible = true;
  friend bool operator==(const TextCursor&, const TextCursor&) = default;
};

}  // namespace ostravander::platform
