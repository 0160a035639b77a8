#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace ostravander::testing {

// A terminal of the kind the renderer writes for: absolute and same-row
// moves, a whole-screen clear, SGR colours of 16 or 24 bits, cursor
// visibility, UTF-8 glyphs, the line-drawing set as G0 or G1 (ESC ( 0, ESC
// ) 0, SO, SI) and the pending wrap after the last column. It fails on
// anything else, and on a write that would wrap or scroll.
class ModelTerminal {
 public:
  static constexpr int kDefaultColour = -1;  // the terminal's own, after SGR 0

  struct TermCell {
    char32_t glyph = U' ';
    int fg = kDefaultColour;  // PC colour numbers 0 to 15
    int bg = kDefaultColour;
  };

  ModelTerminal(int columns, int rows);

  ::testing::AssertionResult Feed(std::string_view bytes);

  const TermCell& At(int col, int row) const {
    return cells_[static_cast<std::size_t>((row - 1) * columns_ + (col - 1))];
  }
  int CursorCol() const { return col_; }
  int CursorRow() const { return row_; }
  bool CursorVisible() const { return cursor_visible_; }
  // Whether letters would now come out as lines.
  bool InLineSet() const { return shifted_out_ ? g1_lines_ : g0_lines_; }

 private:
  std::size_t Escape(std::string_view bytes, std::size_t at);
  void Designate(bool& lines, char set);
  void Csi(std::string_view parameters, char final_byte);
  void MoveTo(int col, int row);
  void Sgr(const std::vector<int>& p);
  void Print(char32_t glyph);

  int columns_;
  int rows_;
  std::vector<TermCell> cells_;
  int col_ = 1;
  int row_ = 1;
  bool wrap_pending_ = false;
  bool cursor_visible_ = true;
  int fg_ = kDefaultColour;
  int bg_ = kDefaultColour;
  bool g0_lines_ = false;
  bool g1_lines_ = false;
  bool shifted_out_ = false;
  std::string error_;
};

}  // namespace ostravander::testing
