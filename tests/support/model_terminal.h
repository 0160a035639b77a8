#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace ostravander::testing {

// A terminal of the kind the renderer writes for: absolute, column and
// relative moves, BS, CR and LF, a whole-screen clear, SGR colours of 16 or 24
// bits, cursor visibility, UTF-8 glyphs, the line-drawing set as G0 or G1
// (ESC ( 0, ESC ) 0, SO, SI), the repeat of the glyph just written, inserted
// characters and insert mode, a scroll region, and the pending wrap after the
// last column or, for a terminal that wraps at once, the wrap itself. It
// fails on anything else, on a write that would wrap into a glyph or scroll,
// on a line feed or a move down or up across a scroll region's edge, and on
// a relative move or BS from a pending wrap, where terminals differ.
class ModelTerminal {
 public:
  static constexpr int kDefaultColour = -1;  // the terminal's own, after SGR 0

  struct TermCell {
    char32_t glyph = U' ';
    int fg = kDefaultColour;  // PC colour numbers 0 to 15
    int bg = kDefaultColour;
  };

  struct Behaviour {
    // A glyph in the last column wraps at once (am without xenl); in the
    // bottom-right cell it scrolls.
    bool wraps_at_once = false;
    bool line_feed_returns = false;  // LF arrives as CR LF, as a tty with ONLCR sends it
    bool repeats_ascii_only = false;  // as tmux: a repeat of another glyph does nothing
  };

  ModelTerminal(int columns, int rows) : ModelTerminal(columns, rows, Behaviour{}) {}
  ModelTerminal(int columns, int rows, Behaviour behaviour);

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
  bool Control(char32_t glyph);
  void Repeat(int count);
  void InsertBlanks(int count);
  void SetScrollRegion(const std::vector<int>& p);
  void MoveRows(int delta);

  int columns_;
  int rows_;
  Behaviour behaviour_;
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
  bool insert_mode_ = false;
  // The rows a line feed at the foot of scrolls, and a move down or up stops at.
  int region_top_ = 1;
  int region_bottom_;
  // What a repeat writes: the glyph just written, and nothing after anything else.
  char32_t repeatable_ = 0;
  std::string error_;
  std::vector<int> parameters_;  // of the sequence being read
};

}  // namespace ostravander::testing
