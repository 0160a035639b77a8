#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/pc_colour.h"
#include "platform/text_screen.h"

// One way to show how two screens differ, for the golden screens, the
// program fuzzer and the screens read back from a real terminal alike.
namespace ostravander::testing {

struct ViewCell {
  char32_t glyph = U' ';
  platform::Attr attr;
  // The code page 437 byte the glyph was drawn from, where it is known.
  std::optional<std::uint8_t> byte;
  // Cells are the same when they show the same glyph in the same colours.
  friend bool operator==(const ViewCell& a, const ViewCell& b) {
    return a.glyph == b.glyph && a.attr == b.attr;
  }
};

// A screen as a test sees it: its cells row by row, and the cursor where it
// is known.
struct ScreenView {
  int columns = platform::kScreenColumns;
  int rows = platform::kScreenRows;
  std::vector<ViewCell> cells;
  std::optional<platform::TextCursor> cursor;

  static ScreenView Of(const platform::ScreenCells& cells,
                       std::optional<platform::TextCursor> cursor = std::nullopt);
  const ViewCell& At(int col, int row) const {
    return cells[static_cast<std::size_t>((row - 1) * columns + (col - 1))];
  }
  ViewCell& At(int col, int row) {
    return cells[static_cast<std::size_t>((row - 1) * columns + (col - 1))];
  }
};

// A cell of the PC screen as the test sees it.
ViewCell ViewOf(const platform::Cell& cell);

// "yellow on blue"
std::string ColoursOf(platform::Attr attr);
// "'A' (byte 65) yellow on blue"
std::string Described(const ViewCell& cell);
// "(7, 9)", "(7, 9), hidden"
std::string Described(const platform::TextCursor& cursor);

// Cells left out of a comparison, such as a clock that runs on.
using SkippedCells = std::function<bool(int col, int row)>;

// A screen on its own, for a failure with nothing to compare it with: its
// rows of glyphs and, with colours, the colours of each row as runs.
std::string ScreenShown(const ScreenView& screen, bool colours = true);

// Nothing when the screens agree in every cell not skipped and, where both
// have one, in the cursor. Otherwise: how many cells differ, both screens as
// rows of glyphs with the rows that differ marked, the colours of those rows
// as runs, each cell that differs (the first 40), and the cursors.
std::string ScreenDifference(const ScreenView& expected, const ScreenView& found,
                             const SkippedCells& skipped = nullptr);

}  // namespace ostravander::testing
