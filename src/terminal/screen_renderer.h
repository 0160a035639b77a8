#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "terminal/colour_depth.h"
#include "terminal/line_drawing_set.h"
#include "terminal/text_encoding.h"
#include "platform/text_screen.h"

namespace ostravander::terminal {

// What a terminal takes beyond the ANSI moves along a row, colours and clear
// that the renderer always uses; all off is what every terminal takes.
struct RendererCapabilities {
  bool repeat = false;          // "CSI n b" writes the glyph just written n more times
  bool repeat_ascii_only = false;  // ... where that glyph is an ASCII byte, as tmux has it
  bool column_address = false;  // "CSI n G" moves to a column of the row
  bool row_moves = false;       // "CSI n A" and "CSI n B" move up and down
  bool backspace = false;       // BS moves a column back
  // CR reaches the terminal as it is and moves to its first column, also
  // out of a pending wrap.
  bool carriage_return = false;
  bool line_feed = false;          // LF moves a row down
  bool line_feed_returns = false;  // the tty sends LF as CR LF
  // What sets the scroll region back to the whole terminal, sent with each
  // clear: a region another program left behind would stop the moves down
  // and scroll at a line feed. Empty where the terminal has no regions.
  std::string reset_scroll_region;
  // A glyph in the last column wraps at once (am without xenl): one in the
  // bottom-right cell scrolls the terminal.
  bool wraps_at_once = false;
  // A glyph in the last column leaves the cursor on its row: the terminal
  // waits to wrap, or never wraps.
  bool stays_on_row = false;
  // How a terminal that wraps at once is given its bottom-right cell without
  // a scroll: the glyph written beside it and pushed into it by inserting one
  // character, or by one written in insert mode. With neither, that cell is
  // left as it is.
  std::string insert_character;
  std::string enter_insert;
  std::string exit_insert;

  bool CanInsert() const { return !insert_character.empty() || InsertsInInsertMode(); }
  // Only where no character can be inserted: insert mode is a state that a
  // frame cut short leaves behind.
  bool InsertsInInsertMode() const {
    return insert_character.empty() && !enter_insert.empty() && !exit_insert.empty();
  }
  // What goes before and after a glyph to insert it.
  const std::string& BeforeInserted() const {
    return InsertsInInsertMode() ? enter_insert : insert_character;
  }
  const std::string& AfterInserted() const {
    static const std::string kNothing;
    return InsertsInInsertMode() ? exit_insert : kNothing;
  }
};

// A line of text for the bottom row that fills it, written so that no glyph
// lands in the last column of a terminal that wraps at once, which would
// scroll it: its last glyph written beside that cell and pushed into it by
// the one before, inserted in front of it; without a way to insert, the
// last glyph left out. Elsewhere the line as it is.
std::string BottomRowText(std::string_view line, int columns,
                          const RendererCapabilities& capabilities);

// Turns a sequence of screen frames into the bytes that bring a terminal from
// one to the next. It remembers the last frame written and what it left the
// terminal's cursor, colours and cursor visibility as, and sends only changed
// cells with only the moves and colour changes they need, each move the
// cheapest in bytes the terminal's capabilities allow.
class ScreenRenderer {
 public:
  ScreenRenderer(ColourDepth depth, TextEncoding encoding, LineDrawingSet line_set = {},
                 RendererCapabilities capabilities = {})
      : depth_(depth),
        encoding_(encoding),
        line_set_(encoding == TextEncoding::kSingleByte ? std::move(line_set) : LineDrawingSet{}),
        capabilities_(std::move(capabilities)) {}

  // Whether lines and corners come out as lines: in UTF-8, or from a set
  // that has them all.
  bool DrawsLines() const {
    return encoding_ == TextEncoding::kUtf8 || line_set_.DrawsLines();
  }
  // What selects the terminal's normal character set again; empty where
  // the line-drawing set is never used.
  const std::string& LeaveLineSet() const { return line_set_.exit(); }
  // What ends the insert mode the bottom-right cell may be drawn in; empty
  // where it is never used.
  const std::string& LeaveInsertMode() const;

  // Where the screen stands in the terminal: the number of terminal columns to
  // the left of screen column 1 and of rows above screen row 1, and whether
  // the screen's bottom-right cell is the terminal's. A change redraws
  // everything.
  void SetOrigin(int col_offset, int row_offset, bool ends_in_corner);
  // Forgets what the terminal shows: the next frame clears it and is drawn in
  // full.
  void Invalidate();

  // The bytes for the next frame, in a buffer reused from call to call; empty
  // when the terminal already shows it.
  const std::string& Render(const platform::ScreenCells& cells, const platform::TextCursor& cursor);

 private:
  struct Position {
    int col;
    int row;
    friend bool operator==(const Position&, const Position&) = default;
  };

  void ClearTerminal();
  void DrawChangedCells(const platform::ScreenCells& cells);
  bool CollectRuns(int row, const platform::ScreenCells& cells);
  void DrawRun(Position at, const platform::Cell& cell, int count,
               const platform::ScreenCells& cells);
  void DrawCornerCell(const platform::ScreenCells& cells);
  bool CornerWrapsAtOnce() const;
  void AfterGlyphs(Position last);
  void MoveTo(Position to, const platform::ScreenCells& cells);
  const std::string& PlanMove(Position to, const platform::ScreenCells& cells);
  std::size_t MoveCost(Position to, const platform::ScreenCells& cells);
  std::size_t WireCost(const std::string& bytes) const;
  void ConsiderMove(int from_col, Position to, const platform::ScreenCells& cells);
  bool AppendAlongRow(std::string& out, int from_col, Position to,
                      const platform::ScreenCells& cells);
  bool AppendShownCells(std::string& out, int from_col, Position to,
                        const platform::ScreenCells& cells, std::size_t most);
  void AppendSgr(platform::Attr attr);
  void AppendGlyph(std::string& out, std::uint8_t byte);
  void AppendSingleByteGlyph(std::string& out, std::uint8_t byte);
  // Whether a glyph needs the line-drawing set, in a single-byte encoding.
  bool InLineSet(std::uint8_t byte) const;
  void SwitchLineSet(std::string& out, bool on);
  void SetCursorVisible(bool visible);
  // The attribute as this terminal can draw it, as an attribute byte.
  std::uint8_t Drawable(platform::Attr attr) const;

  ColourDepth depth_;
  TextEncoding encoding_;
  LineDrawingSet line_set_;
  RendererCapabilities capabilities_;
  int col_offset_ = 0;
  int row_offset_ = 0;
  bool ends_in_corner_ = true;

  bool full_redraw_ = true;
  platform::ScreenCells shown_{};
  // What the terminal is known to be in; nothing where it is not known.
  // In screen cells; the column kPastLastColumn after a glyph in the last
  // column, where the terminal may wait to wrap or stand beyond the screen.
  std::optional<Position> position_;
  std::optional<std::uint8_t> attr_;  // as Drawable gives it
  std::optional<bool> cursor_visible_;
  std::optional<bool> in_line_set_;

  // The changed cells of the frame being drawn, as runs of the same cell,
  // where each starts, and which are drawn.
  struct Run {
    Position at;
    int count;
  };
  static constexpr int kNoRun = -1;
  std::vector<Run> runs_;
  std::array<int, platform::kScreenColumns * platform::kScreenRows> run_at_{};
  std::vector<bool> drawn_;

  std::string out_;
  // Scratch for comparing moves by their length.
  std::string best_move_;
  std::string move_;
  std::string along_;
};

}  // namespace ostravander::terminal
