#include "platform/terminal/screen_renderer.h"

#include <charconv>
#include <cstddef>

#include "platform/terminal/cp437.h"

namespace ostravander::platform {

namespace {

constexpr char kCsi[] = "\x1b[";

void AppendNumber(std::string& out, int number) {
  char digits[12];
  const auto result = std::to_chars(std::begin(digits), std::end(digits), number);
  out.append(digits, result.ptr);
}

// A relative move on one row: "CSI n C" forwards, "CSI n D" backwards; the
// count 1 may be left out.
void AppendRowMove(std::string& out, int delta) {
  out += kCsi;
  const int distance = delta > 0 ? delta : -delta;
  if (distance > 1) AppendNumber(out, distance);
  out += delta > 0 ? 'C' : 'D';
}

class SgrParameters {
 public:
  explicit SgrParameters(std::string& out) : out_(out) { out_ += kCsi; }
  ~SgrParameters() { out_ += 'm'; }
  SgrParameters(const SgrParameters&) = delete;
  SgrParameters& operator=(const SgrParameters&) = delete;

  void Add(int parameter) {
    if (!first_) out_ += ';';
    AppendNumber(out_, parameter);
    first_ = false;
  }

 private:
  std::string& out_;
  bool first_ = true;
};

// "CSI row ; col H", leaving out the parameters that are 1.
void AppendCursorPosition(std::string& out, int row, int col) {
  out += kCsi;
  if (row != 1 || col != 1) AppendNumber(out, row);
  if (col != 1) {
    out += ';';
    AppendNumber(out, col);
  }
  out += 'H';
}

bool CursorShown(const TextCursor& cursor) {
  return cursor.visible && cursor.col >= 1 && cursor.col <= kScreenColumns && cursor.row >= 1 &&
         cursor.row <= kScreenRows;
}

}  // namespace

std::string ForegroundSgr(int pc_colour, ColourDepth depth) {
  std::string out;
  {
    SgrParameters sgr(out);
    const bool bright = (pc_colour & 8) != 0;
    if (depth == ColourDepth::k8) {
      if (bright) sgr.Add(1);
      sgr.Add(30 + AnsiColour(pc_colour));
    } else {
      sgr.Add((bright ? 90 : 30) + AnsiColour(pc_colour));
    }
  }
  return out;
}

void ScreenRenderer::SetOrigin(int col_offset, int row_offset) {
  if (col_offset == col_offset_ && row_offset == row_offset_) return;
  col_offset_ = col_offset;
  row_offset_ = row_offset;
  Invalidate();
}

void ScreenRenderer::Invalidate() {
  full_redraw_ = true;
  position_.reset();
  attr_.reset();
  cursor_visible_.reset();
}

const std::string& ScreenRenderer::Render(const ScreenCells& cells, const TextCursor& cursor) {
  out_.clear();
  if (full_redraw_) ClearTerminal();
  const bool cursor_shown = CursorShown(cursor);
  // Hidden before drawing so that it does not flit across the changed cells.
  if (!cursor_shown) SetCursorVisible(false);
  DrawChangedCells(cells);
  if (cursor_shown) {
    MoveTo({cursor.col, cursor.row});
    SetCursorVisible(true);
  }
  return out_;
}

void ScreenRenderer::ClearTerminal() {
  // Reset first, so that the terminal clears to its own background, also
  // around a screen that does not fill it.
  out_ += "\x1b[0m\x1b[2J";
  attr_.reset();
  position_.reset();
}

void ScreenRenderer::DrawChangedCells(const ScreenCells& cells) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kScreenColumns; ++col) {
      const auto index = static_cast<std::size_t>(CellIndex(col, row));
      if (full_redraw_ || cells[index] != shown_[index]) DrawCell({col, row}, cells[index]);
    }
  }
  shown_ = cells;
  full_redraw_ = false;
}

void ScreenRenderer::DrawCell(Position at, const Cell& cell) {
  MoveTo(at);
  AppendSgr(cell.attr);
  AppendGlyph(cell.ch);
  // After the last column the terminal may hold the cursor in its pending
  // wrap state, where a relative move or the next character lands elsewhere.
  if (at.col < kScreenColumns) {
    position_ = Position{at.col + 1, at.row};
  } else {
    position_.reset();
  }
}

void ScreenRenderer::MoveTo(Position to) {
  if (position_ == to) return;
  move_.clear();
  AppendCursorPosition(move_, to.row + row_offset_, to.col + col_offset_);
  if (position_ && position_->row == to.row) {
    const std::size_t start = out_.size();
    AppendRowMove(out_, to.col - position_->col);
    if (out_.size() - start > move_.size()) {
      out_.resize(start);
      out_ += move_;
    }
  } else {
    out_ += move_;
  }
  position_ = to;
}

std::uint8_t ScreenRenderer::Drawable(std::uint8_t attr) const {
  return depth_ == ColourDepth::k8 ? static_cast<std::uint8_t>(attr & 0x7F) : attr;
}

void ScreenRenderer::AppendSgr(std::uint8_t attr) {
  const std::uint8_t drawn = Drawable(attr);
  if (attr_ == drawn) return;
  // Only the parts that changed; all of them when the terminal's are unknown.
  const int changed = attr_ ? (*attr_ ^ drawn) : 0xFF;
  const int fg = drawn & 0x0F;
  const int bg = drawn >> 4;
  {
    SgrParameters sgr(out_);
    if (depth_ == ColourDepth::k8) {
      if (changed & 0x08) sgr.Add((fg & 8) ? 1 : 22);
      if (changed & 0x07) sgr.Add(30 + AnsiColour(fg));
      if (changed & 0x70) sgr.Add(40 + AnsiColour(bg));
    } else {
      if (changed & 0x0F) sgr.Add(((fg & 8) ? 90 : 30) + AnsiColour(fg));
      if (changed & 0xF0) sgr.Add(((bg & 8) ? 100 : 40) + AnsiColour(bg));
    }
  }
  attr_ = drawn;
}

void ScreenRenderer::AppendGlyph(std::uint8_t byte) {
  if (glyphs_ == GlyphMode::kAscii) {
    out_ += Cp437AsciiFallback(byte);
  } else {
    AppendUtf8(out_, Cp437Glyph(byte));
  }
}

void ScreenRenderer::SetCursorVisible(bool visible) {
  if (cursor_visible_ == visible) return;
  out_ += visible ? "\x1b[?25h" : "\x1b[?25l";
  cursor_visible_ = visible;
}

}  // namespace ostravander::platform
