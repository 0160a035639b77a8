#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/text_screen.h"
#include "support/headless_platform.h"
#include "support/printers.h"
#include "support/screen_diff.h"
#include "toolkit/rect.h"

namespace ostravander::testing {

// An expected screen, built up from a starting screen by painting what should
// have changed. Text is given in code page 437 bytes.
class Golden {
 public:
  Golden() = default;
  explicit Golden(const platform::ScreenCells& start) : cells_(start) {}

  // Characters from col on row; without an attribute the cells keep theirs.
  Golden& Text(int col, int row, std::string_view text, std::optional<platform::Attr> attr = {});
  // Rows of text from (col, row) down, written as the glyphs the screen shows
  // ("┌─ Main Menu ─┐", "░"), in UTF-8; without an attribute the cells keep
  // theirs.
  Golden& Rows(int col, int row, std::initializer_list<std::string_view> rows,
               std::optional<platform::Attr> attr = {});
  // Attributes from (col, row) down as a map: each character names an
  // attribute in the legend; a blank keeps the cell's.
  Golden& AttrRows(int col, int row, std::initializer_list<std::string_view> rows,
                   const std::map<char, platform::Attr>& legend);
  Golden& Fill(const toolkit::Rect& rect, std::uint8_t ch, platform::Attr attr);
  // Recolours the cells, keeping their characters.
  Golden& Colour(const toolkit::Rect& rect, platform::Attr attr);
  // A single-line frame with a blank interior, as a window draws it.
  Golden& Frame(const toolkit::Rect& rect, platform::Attr border, platform::Attr body);
  // The close icon "[■]" at x1 + 2 to x1 + 4 of a window's top border.
  Golden& CloseIcon(const toolkit::Rect& window, platform::Attr border, platform::Attr icon);
  // A button's face with its shadow: a lower half block after it, upper half
  // blocks beneath it one cell to the right, in the colours of what lies
  // beneath the button.
  Golden& Button(int col, int row, std::string_view caption, platform::Attr face,
                 platform::Attr beneath);
  // The lower-right shadow of a window with these corners.
  Golden& Shadow(const toolkit::Rect& window,
                 platform::Attr attr = platform::Attribute(platform::PcColour::kDarkGrey));

  // Where the cursor should stand: a screen compared with a host's then
  // compares the cursor too.
  Golden& Cursor(int col, int row, bool visible = true) {
    cursor_ = platform::TextCursor{col, row, visible};
    return *this;
  }

  platform::Cell At(int col, int row) const;
  const platform::ScreenCells& Cells() const { return cells_; }
  const std::optional<platform::TextCursor>& Cursor() const { return cursor_; }

 private:
  platform::ScreenCells cells_{};
  std::optional<platform::TextCursor> cursor_;
};

// Passes when the screens are equal; otherwise shows how they differ
// (ScreenDifference): both screens as rows of glyphs, the colours of the
// rows that differ, the differing cells, and the cursors where both are
// known.
::testing::AssertionResult SameScreen(const ScreenView& expected, const ScreenView& found);
inline ::testing::AssertionResult SameScreen(const platform::ScreenCells& expected,
                                             const platform::ScreenCells& found) {
  return SameScreen(ScreenView::Of(expected), ScreenView::Of(found));
}
inline ::testing::AssertionResult SameScreen(const Golden& expected,
                                             const platform::ScreenCells& found) {
  return SameScreen(expected.Cells(), found);
}
// The host's screen, and its cursor where the golden screen names one.
::testing::AssertionResult SameScreen(const Golden& expected,
                                      const platform::HeadlessPlatform& host);

// Characters and attribute of a run of cells on one row; without an
// attribute, the characters only.
::testing::AssertionResult RunIs(const platform::ScreenCells& found, int col, int row,
                                 std::string_view text, std::optional<platform::Attr> attr);

}  // namespace ostravander::testing
