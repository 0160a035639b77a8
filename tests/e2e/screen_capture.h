#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/pc_colour.h"
#include "support/screen_diff.h"

namespace ostravander::e2e {

// One character cell read back from the terminal: its glyph and, when the
// capture kept colours, the PC attribute its SGR colours stand for
// (background * 16 + foreground; a colour the terminal left at its default
// counts as light grey on black).
struct CapturedCell {
  char32_t glyph = U' ';
  platform::Attr attr;
  // The renditions as the terminal was told them, colours aside.
  bool bold = false;
  bool reverse = false;
  // Both colours came as 24-bit values, each exactly one of the PC's.
  bool pc_rgb = false;
  // Both colours came as entries 16 to 255 of the 256-colour palette: its
  // cube and greys, not the terminal's own sixteen.
  bool palette_256 = false;
  // Drawn from the terminal's line-drawing set; the glyph is the one the set
  // shows for the letter sent.
  bool line_drawing = false;
  // A background colour was set, not left as the terminal's own.
  bool background_set = false;
  friend bool operator==(const CapturedCell&, const CapturedCell&) = default;
};

// A terminal's visible screen, row 1 to rows and column 1 to columns.
class CapturedScreen {
 public:
  // From the text of tmux capture-pane -p, with -e or without. With -e,
  // tmux puts SO and SI around the cells drawn from the line-drawing set.
  // Without colours the cells keep the default look whatever SGR says.
  static CapturedScreen Parse(const std::string& capture, int columns, int rows,
                              bool colours = true);

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  const CapturedCell& At(int col, int row) const;
  // The glyphs of columns first to first + length - 1 of a row, as UTF-8.
  std::string Text(int col, int row, int length) const;
  // A whole row, as UTF-8, trailing blanks removed.
  std::string Row(int row) const;
  // Whether the text stands anywhere on the screen.
  bool Contains(const std::string& text) const;
  // The column where text starts on a row; 0 when it is not there.
  int Find(const std::string& text, int row) const;
  // Whether the capture kept the colours.
  bool colours() const { return colours_; }
  // Every row and, where the capture kept them, the colours of each row as
  // runs: for failure messages (testing::ScreenShown).
  std::string Dump() const;
  // The screen for a comparison with another (testing::ScreenDifference).
  testing::ScreenView View() const;

 private:
  int columns_ = 0;
  int rows_ = 0;
  bool colours_ = false;
  std::vector<CapturedCell> cells_;
};

std::string ToUtf8(const std::u32string& text);
std::u32string FromUtf8(const std::string& text);

}  // namespace ostravander::e2e
