#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/text_screen.h"
#include "toolkit/colour_scheme.h"
#include "toolkit/frame_style.h"
#include "toolkit/rect.h"

namespace ostravander::toolkit {

using platform::Cell;

// The toolkit's copy of the text screen. Writes take positions from 1; while a
// write area (a window's interior) is set they count from its top-left cell
// and are cut at its edges, unless whole-screen writes are on.
class Screen {
 public:
  static constexpr Rect kWholeScreen{1, 1, platform::kScreenColumns, platform::kScreenRows};

  // The part of the rectangle that lies on the screen.
  static Rect Clip(const Rect& rect);

  const platform::ScreenCells& Cells() const { return cells_; }
  Cell At(int col, int row) const;
  // Absolute position; a cell off the screen is ignored.
  void Put(int col, int row, Cell cell);

  void SetWriteArea(std::optional<Rect> interior) { write_area_ = interior; }
  std::optional<Rect> WriteArea() const { return write_area_; }
  void SetWholeScreenWrites(bool on) { whole_screen_writes_ = on; }
  bool WholeScreenWrites() const { return whole_screen_writes_; }

  // Attribute 0 writes the characters only.
  void WriteAt(int col, int row, Attr attr, std::string_view text);
  // Keeps each cell's attribute.
  void WritePlain(int col, int row, std::string_view text);
  // Starts at left + (right - left + 1 - length) div 2, or at left if the text
  // does not fit.
  void WriteCentred(int left, int right, int row, Attr attr, std::string_view text);
  // Every cell of the screen, whatever the write area.
  void FillScreen(Attr attr, std::uint8_t ch);
  void DrawFilledBox(int x1, int y1, int x2, int y2, Attr attr, FrameStyle frame_style);

  // Cursor position in write positions, like the writes.
  void GotoXY(int col, int row);
  void SetCursorPosition(int col, int row) { cursor_.col = col, cursor_.row = row; }
  void HideCursor() { cursor_.visible = false; }
  void ShowCursor() { cursor_.visible = true; }
  const platform::TextCursor& Cursor() const { return cursor_; }
  void SetCursor(const platform::TextCursor& cursor) { cursor_ = cursor; }

 private:
  void Write(int col, int row, std::string_view text, Attr attr);
  Rect ActiveArea() const;

  platform::ScreenCells cells_{};
  std::optional<Rect> write_area_;
  bool whole_screen_writes_ = false;
  platform::TextCursor cursor_{};
};

}  // namespace ostravander::toolkit
