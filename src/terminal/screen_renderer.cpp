#include "terminal/screen_renderer.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "terminal/control_sequence.h"
#include "terminal/cp437.h"

namespace ostravander::terminal {

using platform::Attr;
using platform::Cell;
using platform::CellIndex;
using platform::Cp437Glyph;
using platform::ScreenCells;
using platform::TextCursor;
using platform::kScreenColumns;
using platform::kScreenRows;

namespace {

// A relative move on one row: "CSI n C" forwards, "CSI n D" backwards.
void AppendRowMove(std::string& out, int delta) {
  AppendCountedCsi(out, delta > 0 ? delta : -delta, delta > 0 ? 'C' : 'D');
}

// "CSI n B" downwards, "CSI n A" upwards.
void AppendRowsMove(std::string& out, int delta) {
  AppendCountedCsi(out, delta > 0 ? delta : -delta, delta > 0 ? 'B' : 'A');
}

// Where the cursor stands after a glyph in the screen's last column: on its
// row, waiting to wrap or beyond the screen, so that only a move to a column
// of its own takes it on from there.
constexpr int kPastLastColumn = kScreenColumns + 1;

// No move to the next row costs less than an LF sent as CR LF.
constexpr std::size_t kCheapestMoveDown = 2;

// The longest move, "CSI 25;80H", and one byte more.
constexpr std::size_t kLongerThanAnyMove = 9;

std::size_t Index(int col, int row) { return static_cast<std::size_t>(CellIndex(col, row)); }

bool CursorShown(const TextCursor& cursor) {
  return cursor.visible && cursor.col >= 1 && cursor.col <= kScreenColumns && cursor.row >= 1 &&
         cursor.row <= kScreenRows;
}

}  // namespace

void ScreenRenderer::SetOrigin(int col_offset, int row_offset, bool ends_in_corner) {
  if (col_offset == col_offset_ && row_offset == row_offset_ && ends_in_corner == ends_in_corner_) {
    return;
  }
  col_offset_ = col_offset;
  row_offset_ = row_offset;
  ends_in_corner_ = ends_in_corner;
  Invalidate();
}

// Whoever had the terminal meanwhile may have shown or hidden its cursor and
// left the line-drawing set on. Its colours and the cursor's place are
// forgotten where the full redraw clears the terminal.
void ScreenRenderer::Invalidate() {
  full_redraw_ = true;
  cursor_visible_.reset();
  in_line_set_.reset();
}

const std::string& ScreenRenderer::Render(const ScreenCells& cells, const TextCursor& cursor) {
  out_.clear();
  if (full_redraw_) ClearTerminal();
  const bool cursor_shown = CursorShown(cursor);
  // Hidden before drawing so that it does not flit across the changed cells.
  if (!cursor_shown) SetCursorVisible(false);
  DrawChangedCells(cells);
  // Whatever writes to the terminal next, a console line or a password
  // prompt, writes letters.
  SwitchLineSet(out_, false);
  if (cursor_shown) {
    MoveTo({cursor.col, cursor.row}, cells);
    SetCursorVisible(true);
  }
  return out_;
}

void ScreenRenderer::ClearTerminal() {
  // Reset first, so that the terminal clears to its own background, also
  // around a screen that does not fill it.
  out_ += "\x1b[0m\x1b[2J";
  out_ += capabilities_.reset_scroll_region;
  // Again with every redraw: whoever had the terminal meanwhile may have
  // made the set unreachable.
  out_ += line_set_.enable();
  // The terminal's own colours now, which no attribute names; the cursor
  // where the clear left it, which differs from one terminal to another.
  attr_.reset();
  position_.reset();
}

// Row by row, except where the run that starts below the one just drawn is
// cheaper to move to than the next on the row: the edges of a window that
// grows go down its sides.
void ScreenRenderer::DrawChangedCells(const ScreenCells& cells) {
  runs_.clear();
  bool corner = false;
  for (int row = 1; row <= kScreenRows; ++row) corner = CollectRuns(row, cells) || corner;
  run_at_.fill(kNoRun);
  for (std::size_t i = 0; i < runs_.size(); ++i) {
    run_at_[Index(runs_[i].at.col, runs_[i].at.row)] = static_cast<int>(i);
  }
  drawn_.assign(runs_.size(), false);
  std::size_t next = 0;
  const Run* last = nullptr;
  for (;;) {
    while (next < runs_.size() && drawn_[next]) ++next;
    if (next == runs_.size()) break;
    std::size_t chosen = next;
    if (last != nullptr && last->at.row < kScreenRows) {
      const int below = run_at_[Index(last->at.col, last->at.row + 1)];
      if (below != kNoRun && !drawn_[static_cast<std::size_t>(below)]) {
        const std::size_t along = MoveCost(runs_[next].at, cells);
        if (along > kCheapestMoveDown &&
            MoveCost(runs_[static_cast<std::size_t>(below)].at, cells) < along) {
          chosen = static_cast<std::size_t>(below);
        }
      }
    }
    drawn_[chosen] = true;
    last = &runs_[chosen];
    DrawRun(last->at, cells[Index(last->at.col, last->at.row)], last->count, cells);
  }
  if (corner) DrawCornerCell(cells);
  shown_ = cells;
  full_redraw_ = false;
}

bool ScreenRenderer::CornerWrapsAtOnce() const {
  return capabilities_.wraps_at_once && ends_in_corner_;
}

// The changed cells of a row as runs of the same cell; whether the
// bottom-right cell is to be drawn apart.
bool ScreenRenderer::CollectRuns(int row, const ScreenCells& cells) {
  const auto changed = [&](int col) {
    return full_redraw_ || cells[Index(col, row)] != shown_[Index(col, row)];
  };
  int last = kScreenColumns;
  bool corner = false;
  if (row == kScreenRows && CornerWrapsAtOnce()) {
    corner = capabilities_.CanInsert() && changed(kScreenColumns);
    last = corner ? kScreenColumns - 2 : kScreenColumns - 1;
  }
  for (int col = 1; col <= last;) {
    if (!changed(col)) {
      ++col;
      continue;
    }
    const Cell& cell = cells[Index(col, row)];
    int count = 1;
    while (col + count <= last && changed(col + count) && cells[Index(col + count, row)] == cell) {
      ++count;
    }
    runs_.push_back({{col, row}, count});
    col += count;
  }
  return corner;
}

// A repeat goes right after the glyph it repeats, where every terminal that
// has one knows which glyph that is.
void ScreenRenderer::DrawRun(Position at, const Cell& cell, int count, const ScreenCells& cells) {
  MoveTo(at, cells);
  AppendSgr(cell.attr);
  AppendGlyph(out_, cell.ch);
  int left = count - 1;
  if (left > 0 && capabilities_.repeat) {
    std::string glyph;
    AppendGlyph(glyph, cell.ch);
    std::string repeat;
    AppendCountedCsi(repeat, left, 'b');
    const bool ascii = glyph.size() == 1 && static_cast<unsigned char>(glyph[0]) < 0x80 &&
                       !InLineSet(cell.ch);
    if ((ascii || !capabilities_.repeat_ascii_only) &&
        repeat.size() < glyph.size() * static_cast<std::size_t>(left)) {
      out_ += repeat;
      left = 0;
    }
  }
  for (; left > 0; --left) AppendGlyph(out_, cell.ch);
  AfterGlyphs({at.col + count - 1, at.row});
}

// On a terminal that wraps at once, the bottom-right cell's glyph is written
// in the cell beside it, then pushed into its place by the glyph of that
// cell, inserted in front of it: no glyph is ever written in the last
// column, which would scroll the terminal.
void ScreenRenderer::DrawCornerCell(const ScreenCells& cells) {
  const Cell& corner = cells[Index(kScreenColumns, kScreenRows)];
  const Cell& beside = cells[Index(kScreenColumns - 1, kScreenRows)];
  const Position before{kScreenColumns - 1, kScreenRows};
  MoveTo(before, cells);
  AppendSgr(corner.attr);
  AppendGlyph(out_, corner.ch);
  position_ = Position{kScreenColumns, kScreenRows};
  MoveTo(before, cells);
  out_ += capabilities_.BeforeInserted();
  AppendSgr(beside.attr);
  AppendGlyph(out_, beside.ch);
  out_ += capabilities_.AfterInserted();
  position_ = Position{kScreenColumns, kScreenRows};
}

const std::string& ScreenRenderer::LeaveInsertMode() const {
  static const std::string kNothing;
  return capabilities_.wraps_at_once ? capabilities_.AfterInserted() : kNothing;
}

// After a glyph in the last column the terminal may hold the cursor in its
// pending wrap, where a relative move or the next glyph lands elsewhere; one
// that wraps at once has taken it to the next row, or not, where the screen
// ends before the terminal does.
void ScreenRenderer::AfterGlyphs(Position last) {
  if (last.col < kScreenColumns) {
    position_ = Position{last.col + 1, last.row};
  } else if (capabilities_.stays_on_row) {
    position_ = Position{kPastLastColumn, last.row};
  } else {
    position_.reset();
  }
}

void ScreenRenderer::MoveTo(Position to, const ScreenCells& cells) {
  out_ += PlanMove(to, cells);
  position_ = to;
}

std::size_t ScreenRenderer::MoveCost(Position to, const ScreenCells& cells) {
  return WireCost(PlanMove(to, cells));
}

// LF goes out as CR LF where the tty sends it so.
std::size_t ScreenRenderer::WireCost(const std::string& bytes) const {
  if (!capabilities_.line_feed_returns) return bytes.size();
  return bytes.size() + static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
}

// The shortest of the moves the terminal takes, in best_move_: absolute; up
// or down, then along the row; or from its first column, reached with CR
// and a row down with each LF.
const std::string& ScreenRenderer::PlanMove(Position to, const ScreenCells& cells) {
  best_move_.clear();
  if (position_ == to) return best_move_;
  AppendCursorPosition(best_move_, to.row + row_offset_, to.col + col_offset_);
  if (position_) {
    const int rows = to.row - position_->row;
    if (rows == 0 || (capabilities_.row_moves && position_->col != kPastLastColumn)) {
      move_.clear();
      if (rows != 0) AppendRowsMove(move_, rows);
      ConsiderMove(position_->col, to, cells);
    }
    if (capabilities_.carriage_return && (rows <= 0 || capabilities_.line_feed) &&
        (rows >= 0 || capabilities_.row_moves)) {
      move_.clear();
      // Where the tty sends each LF as CR LF, the CR is in the first.
      if (rows <= 0 || !capabilities_.line_feed_returns) move_ += '\r';
      if (rows > 0) move_.append(static_cast<std::size_t>(rows), '\n');
      if (rows < 0) AppendRowsMove(move_, rows);
      ConsiderMove(1 - col_offset_, to, cells);
    }
  }
  return best_move_;
}

// The move begun in move_, on to the row's column to.col from from_col,
// taken where it is the shortest so far.
void ScreenRenderer::ConsiderMove(int from_col, Position to, const ScreenCells& cells) {
  if (AppendAlongRow(move_, from_col, to, cells) && WireCost(move_) < WireCost(best_move_)) {
    std::swap(best_move_, move_);
  }
}

// The shortest way along the row: to the column, relative, or over cells
// the terminal already shows; false where there is none.
bool ScreenRenderer::AppendAlongRow(std::string& out, int from_col, Position to,
                                    const ScreenCells& cells) {
  if (from_col == to.col) return true;
  along_.clear();
  const auto consider = [this](const std::string& way) {
    if (along_.empty() || way.size() < along_.size()) along_ = way;
  };
  if (capabilities_.column_address) {
    std::string way;
    AppendCountedCsi(way, to.col + col_offset_, 'G');
    consider(way);
  }
  if (from_col != kPastLastColumn) {
    std::string way;
    AppendRowMove(way, to.col - from_col);
    consider(way);
    if (capabilities_.backspace && to.col < from_col) {
      consider(std::string(static_cast<std::size_t>(from_col - to.col), '\b'));
    }
  }
  const std::size_t most = along_.empty() ? kLongerThanAnyMove : along_.size();
  if (std::string way; AppendShownCells(way, from_col, to, cells, most)) consider(way);
  out += along_;
  return !along_.empty();
}

// The cells from from_col up to to.col written again as the terminal shows
// them, where that takes no colour or line-set change and fewer than most
// bytes: over a few cells, cheaper than a move.
bool ScreenRenderer::AppendShownCells(std::string& out, int from_col, Position to,
                                      const ScreenCells& cells, std::size_t most) {
  if (from_col < 1 || from_col >= to.col || !attr_) return false;
  for (int col = from_col; col < to.col; ++col) {
    const Cell& cell = cells[Index(col, to.row)];
    if (Drawable(cell.attr) != *attr_) return false;
    if (!line_set_.empty() && in_line_set_ != InLineSet(cell.ch)) return false;
    AppendGlyph(out, cell.ch);
    if (out.size() >= most) return false;
  }
  return true;
}

std::uint8_t ScreenRenderer::Drawable(Attr attr) const { return DrawableLook(depth_, attr.Byte()); }

void ScreenRenderer::AppendSgr(Attr attr) {
  const std::uint8_t drawn = Drawable(attr);
  if (attr_ == drawn) return;
  AppendLookChange(out_, depth_, attr_, drawn);
  attr_ = drawn;
}

void ScreenRenderer::AppendGlyph(std::string& out, std::uint8_t byte) {
  if (encoding_ == TextEncoding::kSingleByte) {
    AppendSingleByteGlyph(out, byte);
  } else {
    AppendUtf8(out, Cp437Glyph(byte));
  }
}

RepeatProbe::Glyph ScreenRenderer::LoneGlyph(std::uint8_t byte) const {
  RepeatProbe::Glyph glyph;
  if (encoding_ == TextEncoding::kUtf8) {
    AppendUtf8(glyph.written, Cp437Glyph(byte));
  } else if (InLineSet(byte)) {
    glyph.written = line_set_.enable() + line_set_.enter();
    glyph.written += line_set_.CharacterFor(Cp437LineDrawingLetter(byte));
    glyph.after = line_set_.exit();
  } else {
    glyph.written = Cp437AsciiFallback(byte);
  }
  return glyph;
}

std::optional<RepeatProbe::Glyph> ScreenRenderer::LoneGlyphBeyondAscii() const {
  constexpr std::uint8_t kLightShade = 0xB0;
  constexpr std::uint8_t kHorizontalLine = 0xC4;
  if (encoding_ == TextEncoding::kUtf8) return LoneGlyph(kLightShade);
  if (InLineSet(kHorizontalLine)) return LoneGlyph(kHorizontalLine);
  return std::nullopt;
}

bool ScreenRenderer::InLineSet(std::uint8_t byte) const {
  const char letter = Cp437LineDrawingLetter(byte);
  return letter != '\0' && line_set_.CharacterFor(letter) != '\0';
}

void ScreenRenderer::AppendSingleByteGlyph(std::string& out, std::uint8_t byte) {
  if (InLineSet(byte)) {
    SwitchLineSet(out, true);
    out += line_set_.CharacterFor(Cp437LineDrawingLetter(byte));
    return;
  }
  SwitchLineSet(out, false);
  out += Cp437AsciiFallback(byte);
}

// The switch is sent only where the state changes, or is not known.
void ScreenRenderer::SwitchLineSet(std::string& out, bool on) {
  if (line_set_.empty() || in_line_set_ == on) return;
  out += on ? line_set_.enter() : line_set_.exit();
  in_line_set_ = on;
}

void ScreenRenderer::SetCursorVisible(bool visible) {
  if (cursor_visible_ == visible) return;
  out_ += visible ? "\x1b[?25h" : "\x1b[?25l";
  cursor_visible_ = visible;
}

std::string BottomRowText(std::string_view line, int columns,
                          const RendererCapabilities& capabilities) {
  if (!capabilities.wraps_at_once || line.empty() ||
      line.size() != static_cast<std::size_t>(columns)) {
    return std::string(line);
  }
  const std::string_view before_last = line.substr(0, line.size() - 1);
  if (line.size() < 2 || !capabilities.CanInsert()) return std::string(before_last);
  std::string text(line.substr(0, line.size() - 2));
  text += line.back();
  AppendCountedCsi(text, 1, 'D');
  text += capabilities.BeforeInserted();
  text += before_last.back();
  text += capabilities.AfterInserted();
  return text;
}

}  // namespace ostravander::terminal
