/*
 * Builds the screen a test expects by painting on a grid of cells, and compares screens for the
 * test's assertions. The painting methods return the same Golden, so calls chain and a later one
 * overwrites an earlier one. Larger shapes are put together from Text, Fill and Colour, which skip
 * cells off the screen. SameScreen takes an empty text from ScreenDifference to mean equality,
 * while RunIs compares its cells itself and fails when the run leaves the screen.
 */
#include "support/golden_screen.h"

#include <sstream>

#include "platform/glyphs.h"
#include "support/cp437_text.h"
#include "support/printers.h"

namespace ostravander::testing {

namespace {

namespace glyphs = platform::glyphs;

// Does no range check of its own, so callers test OnScreen first.
platform::Cell& CellAt(platform::ScreenCells& cells, int col, int row) {
  return cells[static_cast<std::size_t>(platform::CellIndex(col, row))];
}

bool OnScreen(int col, int row) {
  return col >= 1 && col <= platform::kScreenColumns && row >= 1 && row <= platform::kScreenRows;
}

}  // namespace

Golden& Golden::Text(int col, int row, std::string_view text, std::optional<platform::Attr> attr) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int at = col + static_cast<int>(i);
    // A skipped cell still uses up its character: text from column 0 loses its first character and
    // the second lands in column 1.
    if (!OnScreen(at, row)) continue;
    platform::Cell& cell = CellAt(cells_, at, row);
    cell.ch = static_cast<std::uint8_t>(text[i]);
    cell.attr = attr.value_or(cell.attr);
  }
  return *this;
}

Golden& Golden::Rows(int col, int row, std::initializer_list<std::string_view> rows,
                     std::optional<platform::Attr> attr) {
  // Converted first, because a glyph may take several UTF-8 bytes but must fill one cell.
  for (std::string_view text : rows) Text(col, row++, Cp437Text(text), attr);
  return *this;
}

Golden& Golden::AttrRows(int col, int row, std::initializer_list<std::string_view> rows,
                         const std::map<char, platform::Attr>& legend) {
  for (std::string_view map : rows) {
    for (std::size_t i = 0; i < map.size(); ++i) {
      const int at = col + static_cast<int>(i);
      // Tested before the lookup, so a blank needs no entry in the legend.
      if (map[i] == ' ' || !OnScreen(at, row)) continue;
      const auto attr = legend.find(map[i]);
      // EXPECT_NE records the failure and goes on, so the next line must still guard against using
      // the end iterator.
      EXPECT_NE(attr, legend.end()) << "no attribute in the legend for '" << map[i] << "'";
      if (attr != legend.end()) CellAt(cells_, at, row).attr = attr->second;
    }
    ++row;
  }
  return *this;
}

Golden& Golden::Fill(const toolkit::Rect& rect, std::uint8_t ch, platform::Attr attr) {
  // Both corners are inclusive: x1 equal to x2 paints one column, and x2 below x1 paints nothing.
  for (int row = rect.y1; row <= rect.y2; ++row) {
    for (int col = rect.x1; col <= rect.x2; ++col) {
      if (OnScreen(col, row)) CellAt(cells_, col, row) = {ch, attr};
    }
  }
  return *this;
}

Golden& Golden::Colour(const toolkit::Rect& rect, platform::Attr attr) {
  for (int row = rect.y1; row <= rect.y2; ++row) {
    for (int col = rect.x1; col <= rect.x2; ++col) {
      if (OnScreen(col, row)) CellAt(cells_, col, row).attr = attr;
    }
  }
  return *this;
}

Golden& Golden::Frame(const toolkit::Rect& r, platform::Attr border, platform::Attr body) {
  // The order matters: the blank body covers the whole rectangle, the edges overwrite its rim from
  // end to end, and the corners replace the cells where two edges meet.
  Fill(r, ' ', body);
  Fill({r.x1, r.y1, r.x2, r.y1}, glyphs::kHorizontalLine, border);
  Fill({r.x1, r.y2, r.x2, r.y2}, glyphs::kHorizontalLine, border);
  Fill({r.x1, r.y1, r.x1, r.y2}, glyphs::kVerticalLine, border);
  Fill({r.x2, r.y1, r.x2, r.y2}, glyphs::kVerticalLine, border);
  Fill({r.x1, r.y1, r.x1, r.y1}, glyphs::kTopLeftCorner, border);
  Fill({r.x2, r.y1, r.x2, r.y1}, glyphs::kTopRightCorner, border);
  Fill({r.x1, r.y2, r.x1, r.y2}, glyphs::kBottomLeftCorner, border);
  return Fill({r.x2, r.y2, r.x2, r.y2}, glyphs::kBottomRightCorner, border);
}

Golden& Golden::CloseIcon(const toolkit::Rect& w, platform::Attr border, platform::Attr icon) {
  // Writes the brackets with a blank between them, which the square then replaces in its own
  // colour. With x1 at 10 the brackets are in columns 12 and 14 and the square in 13.
  Text(w.x1 + 2, w.y1, "[ ]", border);
  return Fill({w.x1 + 3, w.y1, w.x1 + 3, w.y1}, glyphs::kBlackSquare, icon);
}

Golden& Golden::Button(int col, int row, std::string_view caption, platform::Attr face,
                       platform::Attr beneath) {
  const int width = static_cast<int>(caption.size());
  Text(col, row, caption, face);
  // A caption of 6 characters at column 10 fills columns 10 to 15; this half block goes in column
  // 16, and the row below is filled from 11 to 16.
  Fill({col + width, row, col + width, row}, glyphs::kLowerHalfBlock, beneath);
  return Fill({col + 1, row + 1, col + width, row + 1}, glyphs::kUpperHalfBlock, beneath);
}

Golden& Golden::Shadow(const toolkit::Rect& w, platform::Attr attr) {
  // For corners (2, 2) and (12, 4) this colours columns 13 and 14 in rows 3 and 4, and the next
  // call columns 4 to 14 in row 5. The characters under the shadow stay.
  Colour({w.x2 + 1, w.y1 + 1, w.x2 + 2, w.y2}, attr);
  return Colour({w.x1 + 2, w.y2 + 1, w.x2 + 2, w.y2 + 1}, attr);
}

platform::Cell Golden::At(int col, int row) const {
  return cells_[static_cast<std::size_t>(platform::CellIndex(col, row))];
}

::testing::AssertionResult SameScreen(const ScreenView& expected, const ScreenView& found) {
  const std::string difference = ScreenDifference(expected, found);
  if (difference.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << difference;
}

::testing::AssertionResult SameScreen(const Golden& expected,
                                      const platform::HeadlessPlatform& host) {
  return SameScreen(ScreenView::Of(expected.Cells(), expected.Cursor()),
                    ScreenView::Of(host.Cells(), host.Cursor()));
}

::testing::AssertionResult RunIs(const platform::ScreenCells& found, int col, int row,
                                 std::string_view text, std::optional<platform::Attr> attr) {
  std::ostringstream report;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int at = col + static_cast<int>(i);
    // Reading on would index cells outside the row or the screen, so the check ends here.
    if (!OnScreen(at, row)) {
      return ::testing::AssertionFailure() << "run at (" << col << ", " << row << ") leaves the screen";
    }
    const platform::Cell got = found[static_cast<std::size_t>(platform::CellIndex(at, row))];
    // With no attribute given, the found one is taken as wanted, so the character alone can
    // differ.
    const platform::Cell want{static_cast<std::uint8_t>(text[i]), attr.value_or(got.attr)};
    if (want != got) {
      report << "\n  at (" << at << ", " << row << "): expected " << Described(ViewOf(want))
             << ", found " << Described(ViewOf(got));
    }
  }
  if (report.str().empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "run at (" << col << ", " << row << ") differs:"
                                       << report.str();
}

}  // namespace ostravander::testing
