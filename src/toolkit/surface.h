#pragma once

#include <optional>
#include <string_view>

#include "toolkit/colour_scheme.h"
#include "toolkit/frame_style.h"
#include "toolkit/rect.h"
#include "toolkit/screen.h"

namespace ostravander::toolkit {

// A part of the screen to draw on. Positions count from its top-left cell as
// (1, 1), and writes are cut at its edges and at the screen's. A window's
// interior is one; the whole screen is another.
class Surface {
 public:
  // The whole screen.
  explicit Surface(Screen& screen) : Surface(screen, Screen::kWholeScreen) {}
  // The area of the screen, which may reach past the screen's edges.
  Surface(Screen& screen, const Rect& area)
      : screen_(&screen), area_(area), clip_(Screen::Clip(area)) {}

  int Width() const { return area_.Width(); }
  int Height() const { return area_.Height(); }
  // Every cell of the surface, in its own positions.
  Rect Local() const { return {1, 1, Width(), Height()}; }
  // The local position of a screen cell, such as where a click landed.
  int LocalCol(int screen_col) const { return screen_col - area_.x1 + 1; }
  int LocalRow(int screen_row) const { return screen_row - area_.y1 + 1; }

  // Reads the screen there, inside the surface or not; a cell off the screen
  // reads as a default cell.
  Cell At(int col, int row) const;
  void Put(int col, int row, Cell cell);
  void WriteAt(int col, int row, Attr attr, std::string_view text) {
    Write(col, row, Direction::kAcross, text, attr);
  }
  // Writes the text down the column, a character a row.
  void WriteDownAt(int col, int row, Attr attr, std::string_view text) {
    Write(col, row, Direction::kDown, text, attr);
  }
  // Writes the characters only, keeping each cell's attribute.
  void WritePlain(int col, int row, std::string_view text) {
    Write(col, row, Direction::kAcross, text, std::nullopt);
  }
  // The text centred between columns left and right, or starting at left if
  // it does not fit.
  void WriteCentred(int left, int right, int row, Attr attr, std::string_view text);
  void Fill(const Rect& rect, Cell cell);
  // Gives the cells the attribute, keeping their characters.
  void Recolour(const Rect& rect, Attr attr);
  // The frame's lines around the rectangle, its corners included.
  void DrawFrame(const Rect& rect, FrameStyle style, Attr attr);
  // A separator line across the whole width at the row, meeting the sides of
  // a frame of the style drawn around the surface.
  void DrawSeparator(int row, FrameStyle style, Attr attr);
  // Puts the screen's text cursor at the position, or at the nearest cell of
  // the surface that is on the screen, so that a shown cursor never stands on
  // what lies around the surface.
  void MoveCursor(int col, int row);

 private:
  enum class Direction { kAcross, kDown };

  int ScreenCol(int col) const { return area_.x1 + col - 1; }
  int ScreenRow(int row) const { return area_.y1 + row - 1; }
  // The part of a rectangle that lies within the surface's area.
  Rect WithinArea(const Rect& rect) const;
  void Write(int col, int row, Direction direction, std::string_view text,
             std::optional<Attr> attr);

  Screen* screen_;
  Rect area_;
  Rect clip_;
};

}  // namespace ostravander::toolkit
