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
#include "terminal/renderer_capabilities.h"
#include "terminal/repeat_probe.h"
#include "terminal/text_encoding.h"
#include "platform/text_screen.h"

namespace ostravander::terminal {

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

  // How far the terminal repeats glyphs; a change shows in the next frame's
  // bytes and leaves what the terminal shows as it is.
  Repeats repeats() const {
    return {capabilities_.repeat, capabilities_.repeat && capabilities_.repeat_ascii_only};
  }
  void SetRepeats(Repeats repeats) {
    capabilities_.repeat = repeats.repeat;
    capabilities_.repeat_ascii_only = repeats.ascii_only;
  }
  // A glyph of the screen's code page written on its own, for a probe of
  // the terminal; and the one the frame repeats that is not ASCII in the
  // normal set (the shade in UTF-8, a line of the line-drawing set), where
  // there is one.
  RepeatProbe::Glyph LoneGlyph(std::uint8_t byte) const;
  std::optional<RepeatProbe::Glyph> LoneGlyphBeyondAscii() const;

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
