// The renderer's bytes replayed into a small model of a terminal, for random
// frames, origins and cursors: whatever moves and colour changes it chose,
// the terminal must end up showing the frame.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/cp437_text.h"
#include "support/model_terminal.h"
#include "support/printers.h"
#include "terminal/cp437.h"
#include "terminal/screen_renderer.h"

namespace ostravander::terminal {

using platform::Attr;
using platform::Attribute;
using platform::PcColour;
using platform::Cell;
using platform::CellIndex;
using platform::Cp437Glyph;
using platform::ScreenCells;
using platform::TextCursor;
using platform::kScreenColumns;
using platform::kScreenRows;

namespace {

using testing::ModelTerminal;
constexpr int kDefaultColour = ModelTerminal::kDefaultColour;

// How a terminal with the renderer's encoding and line-drawing set shows a
// byte: its glyph in UTF-8; else its line from the set, or its stand-in.
struct Drawing {
  TextEncoding encoding = TextEncoding::kUtf8;
  LineDrawingSet lines;

  char32_t GlyphOf(std::uint8_t byte) const {
    if (encoding == TextEncoding::kUtf8) return Cp437Glyph(byte);
    const char letter = Cp437LineDrawingLetter(byte);
    if (letter != '\0' && lines.CharacterFor(letter) != '\0') {
      return testing::LineDrawingGlyph(static_cast<unsigned char>(lines.CharacterFor(letter)));
    }
    return static_cast<unsigned char>(Cp437AsciiFallback(byte));
  }
};

// Where the model differs from the frame drawn at the origin, and whether the
// cursor stands where the frame has it; nothing when all is as it should be.
// A terminal that cannot be given its bottom-right cell without a scroll
// keeps what it showed there: corner_left.
std::string Difference(const ModelTerminal& terminal, const Drawing& drawing,
                       const ScreenCells& frame, const TextCursor& cursor, int col_offset,
                       int row_offset, bool corner_left = false) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kScreenColumns; ++col) {
      if (corner_left && col == kScreenColumns && row == kScreenRows) continue;
      const Cell& want = frame[static_cast<std::size_t>(CellIndex(col, row))];
      const ModelTerminal::TermCell& got = terminal.At(col + col_offset, row + row_offset);
      if (got.glyph != drawing.GlyphOf(want.ch) ||
          got.fg != static_cast<int>(want.attr.Foreground()) ||
          got.bg != static_cast<int>(want.attr.Background())) {
        std::string shown;
        AppendUtf8(shown, got.glyph);
        return "cell " + std::to_string(col) + "," + std::to_string(row) + " shows '" + shown +
               "' in colour " + std::to_string(got.fg) + " on " + std::to_string(got.bg) +
               ", not '" + testing::GlyphText(std::string(1, static_cast<char>(want.ch))) +
               "' in " + testing::ColoursOf(want.attr);
      }
    }
  }
  const bool shown = cursor.visible && cursor.col >= 1 && cursor.col <= kScreenColumns &&
                     cursor.row >= 1 && cursor.row <= kScreenRows;
  if (terminal.CursorVisible() != shown) return "the cursor's visibility is wrong";
  if (shown && (terminal.CursorCol() != cursor.col + col_offset ||
                terminal.CursorRow() != cursor.row + row_offset)) {
    return "the cursor is not at " + std::to_string(cursor.col) + "," + std::to_string(cursor.row);
  }
  return {};
}

// The terminal around the screen keeps its own blank, in its own colours.
bool BlankAroundTheScreen(const ModelTerminal& terminal, int columns, int rows, int col_offset,
                          int row_offset) {
  for (int row = 1; row <= rows; ++row) {
    for (int col = 1; col <= columns; ++col) {
      const bool on_screen = col > col_offset && col <= col_offset + kScreenColumns &&
                             row > row_offset && row <= row_offset + kScreenRows;
      const ModelTerminal::TermCell& cell = terminal.At(col, row);
      if (!on_screen && (cell.glyph != U' ' || cell.fg != kDefaultColour ||
                         cell.bg != kDefaultColour)) {
        return false;
      }
    }
  }
  return true;
}

// The next frame: a few runs of random cells, mostly of one attribute as
// windows have, some cells alone, now and then a whole new screen.
void Change(ScreenCells& frame, std::mt19937& random) {
  const auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  const auto random_cell = [&] {
    return Cell{static_cast<std::uint8_t>(pick(0, 255)),
                Attr::FromByte(static_cast<std::uint8_t>(pick(0, 255)))};
  };
  if (pick(0, 9) == 0) {
    for (Cell& cell : frame) cell = random_cell();
    return;
  }
  for (int run = pick(0, 4); run > 0; --run) {
    const int row = pick(1, kScreenRows);
    const int first = pick(1, kScreenColumns);
    const int last = pick(first, kScreenColumns);
    const auto attr = Attr::FromByte(static_cast<std::uint8_t>(pick(0, 255)));
    for (int col = first; col <= last; ++col) {
      frame[static_cast<std::size_t>(CellIndex(col, row))] =
          Cell{static_cast<std::uint8_t>(pick(0, 255)), attr};
    }
  }
  for (int single = pick(0, 6); single > 0; --single) {
    frame[static_cast<std::size_t>(CellIndex(pick(1, kScreenColumns), pick(1, kScreenRows)))] =
        random_cell();
  }
}

// xterm's set, designated as G0 and back; tmux's, made G1 once and shifted
// in and out.
const LineDrawingSet kXtermLines = LineDrawingSet::FromTerminfo(
    "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~", "\x1b(0", "\x1b(B", "");
const LineDrawingSet kTmuxLines = LineDrawingSet::FromTerminfo(
    "++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~", "\x0e", "\x0f",
    "\x1b(B\x1b)0");

// Terminals in turn: UTF-8, xterm's set, tmux's set, no set.
Drawing DrawingOf(int terminal_number) {
  switch (terminal_number % 4) {
    case 0: return {};
    case 1: return {TextEncoding::kSingleByte, kXtermLines};
    case 2: return {TextEncoding::kSingleByte, kTmuxLines};
    default: return {TextEncoding::kSingleByte, {}};
  }
}

// Terminals as their entries and ttys describe them to the renderer, and the
// model that behaves as each of them does.
struct TerminalKind {
  const char* name;
  RendererCapabilities capabilities;
  ModelTerminal::Behaviour behaviour;
  // Its bottom-right cell is left as it is, wherever it is the terminal's.
  bool corner_left = false;
};

RendererCapabilities Moving(RendererCapabilities capabilities) {
  capabilities.column_address = capabilities.row_moves = capabilities.backspace = true;
  capabilities.carriage_return = capabilities.line_feed = true;
  return capabilities;
}

const TerminalKind kTerminalKinds[] = {
    {"ANSI moves along the row alone", {}, {}},
    {"xterm's entry, LF sent as CR LF",
     [] {
       RendererCapabilities xterm = Moving({});
       xterm.repeat = xterm.stays_on_row = xterm.line_feed_returns = true;
       return xterm;
     }(),
     {.line_feed_returns = true}},
    {"xterm's entry, LF sent as it is",
     [] {
       RendererCapabilities xterm = Moving({});
       xterm.repeat = xterm.stays_on_row = true;
       return xterm;
     }(),
     {}},
    {"tmux under xterm's entry, which repeats only ASCII",
     [] {
       RendererCapabilities tmux = Moving({});
       tmux.repeat = tmux.repeat_ascii_only = tmux.stays_on_row = tmux.line_feed_returns = true;
       return tmux;
     }(),
     {.line_feed_returns = true, .repeats_ascii_only = true}},
    {"wraps at once, inserts a character",
     [] {
       RendererCapabilities ansi = Moving({});
       ansi.repeat = ansi.wraps_at_once = true;
       ansi.insert_character = "\x1b[1@";
       return ansi;
     }(),
     {.wraps_at_once = true}},
    {"wraps at once, insert mode",
     [] {
       RendererCapabilities insert_mode = Moving({});
       insert_mode.wraps_at_once = insert_mode.line_feed_returns = true;
       insert_mode.enter_insert = "\x1b[4h";
       insert_mode.exit_insert = "\x1b[4l";
       return insert_mode;
     }(),
     {.wraps_at_once = true, .line_feed_returns = true}},
    {"wraps at once, nothing to insert with",
     [] {
       RendererCapabilities bare;
       bare.wraps_at_once = bare.carriage_return = bare.line_feed = true;
       return bare;
     }(),
     {.wraps_at_once = true},
     true},
};

TEST(ScreenRendererReplayTest, ATerminalFedTheBytesShowsEveryFrameAtEveryOrigin) {
  constexpr int kTerminals = 12;
  constexpr int kFramesEach = 40;
  std::mt19937 random(20240611);
  const auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  for (const TerminalKind& kind : kTerminalKinds) {
    for (int terminal_number = 0; terminal_number < kTerminals; ++terminal_number) {
      const auto depth =
          terminal_number / 4 % 2 == 0 ? ColourDepth::k16 : ColourDepth::kTrueColour;
      // Now and then exactly the screen's size, where the last column wraps.
      const int columns = kScreenColumns + (terminal_number % 3 == 0 ? 0 : pick(1, 30));
      const int rows = kScreenRows + (terminal_number % 3 == 0 ? 0 : pick(1, 10));
      ModelTerminal terminal(columns, rows, kind.behaviour);
      const Drawing drawing = DrawingOf(terminal_number);
      ScreenRenderer renderer(depth, drawing.encoding, drawing.lines, kind.capabilities);
      int col_offset = 0;
      int row_offset = 0;
      bool in_corner = columns == kScreenColumns && rows == kScreenRows;
      renderer.SetOrigin(col_offset, row_offset, in_corner);
      ScreenCells frame;
      frame.fill(Cell{});
      for (int step = 0; step < kFramesEach; ++step) {
        const std::string where = std::string(kind.name) + ", terminal " +
                                  std::to_string(terminal_number) + " (" +
                                  std::to_string(columns) + "x" + std::to_string(rows) +
                                  "), frame " + std::to_string(step);
        if (pick(0, 9) == 0) {
          // Now and then in the terminal's bottom-right corner.
          const bool to_corner = pick(0, 2) == 0;
          col_offset = to_corner ? columns - kScreenColumns : pick(0, columns - kScreenColumns);
          row_offset = to_corner ? rows - kScreenRows : pick(0, rows - kScreenRows);
          in_corner = col_offset + kScreenColumns == columns && row_offset + kScreenRows == rows;
          renderer.SetOrigin(col_offset, row_offset, in_corner);
        }
        if (pick(0, 19) == 0) renderer.Invalidate();
        Change(frame, random);
        const TextCursor cursor{pick(0, kScreenColumns + 1), pick(0, kScreenRows + 1),
                                pick(0, 3) > 0};
        ASSERT_TRUE(terminal.Feed(renderer.Render(frame, cursor))) << where;
        ASSERT_EQ(Difference(terminal, drawing, frame, cursor, col_offset, row_offset,
                             kind.corner_left && in_corner),
                  "")
            << where;
        ASSERT_FALSE(terminal.InLineSet()) << where << ": the frame left the line-drawing set on";
        ASSERT_TRUE(BlankAroundTheScreen(terminal, columns, rows, col_offset, row_offset)) << where;
      }
    }
  }
}

// Every kind of full redraw, with what the terminal was left showing before
// it: the frame comes back whole, in its own colours from its first cell on,
// with the cursor and the character set as the frame wants them. A frame of
// one attribute, last changed in its first cell, is the hard case: the
// colours last sent are those of that cell, which the clear has just reset to
// the terminal's own, and the cursor stood beside it before the redraw.
struct FullRedraw {
  const char* kind;
  // What another program wrote meanwhile, in place of this one's frame.
  std::string meanwhile;
  // Where the screen stands afterwards; it moved when the terminal resized.
  int col_offset;
  int row_offset;
};

const FullRedraw kFullRedraws[] = {
    {"the terminal resized, the screen centred anew", "", 5, 2},
    {"continued after a stop, over the shell's prompt and its colours",
     "\x1b[33;44m\x1b[26;1Hyou$ fg\x1b[?25h", 0, 0},
    {"taken back from the password agent, which showed the cursor in the line set",
     "\x1b[31m\x1b[1;1HPassword: \x0e\x1b[?25h", 0, 0},
    {"made unsure of its terminal, with nothing written meanwhile", "", 0, 0},
    {"continued after a stop, with a scroll region another program left behind",
     "\x1b[3;10r", 0, 0},
};

// With the ANSI moves along the row alone, and with every move xterm's
// entry gives, lines feeds and moves down among them.
const RendererCapabilities kRedrawCapabilities[] = {
    {},
    [] {
      RendererCapabilities xterm = Moving({});
      xterm.repeat = xterm.stays_on_row = xterm.line_feed_returns = true;
      xterm.reset_scroll_region = "\x1b[r";
      return xterm;
    }(),
};

TEST(ScreenRendererReplayTest, EveryFullRedrawShowsTheFrameInItsOwnColoursFromItsFirstCell) {
  for (const int terminal_number : {0, 2}) {  // UTF-8; tmux's set, shifted in and out
    const Drawing drawing = DrawingOf(terminal_number);
    for (const FullRedraw& redraw : kFullRedraws) {
     for (const RendererCapabilities& capabilities : kRedrawCapabilities) {
      SCOPED_TRACE(std::string(redraw.kind) + ", terminal " + std::to_string(terminal_number) +
                   (capabilities.row_moves ? ", every move" : ", moves along the row"));
      ModelTerminal terminal(kScreenColumns + 10, kScreenRows + 5,
                             {.line_feed_returns = capabilities.line_feed_returns});
      ScreenRenderer renderer(ColourDepth::k16, drawing.encoding, drawing.lines, capabilities);
      ScreenCells frame;
      frame.fill(Cell{'A', Attribute(PcColour::kWhite, PcColour::kBlue)});
      const TextCursor hidden{1, 1, false};
      ASSERT_TRUE(terminal.Feed(renderer.Render(frame, hidden)));
      // Its cursor now just after the first cell, in the colours of every one.
      frame[0].ch = 'B';
      ASSERT_TRUE(terminal.Feed(renderer.Render(frame, hidden)));
      ASSERT_TRUE(terminal.Feed(redraw.meanwhile));
      if (redraw.col_offset != 0 || redraw.row_offset != 0) {
        renderer.SetOrigin(redraw.col_offset, redraw.row_offset, false);
      } else {
        renderer.Invalidate();
      }
      ASSERT_TRUE(terminal.Feed(renderer.Render(frame, hidden)));
      EXPECT_EQ(Difference(terminal, drawing, frame, hidden, redraw.col_offset, redraw.row_offset),
                "");
      EXPECT_FALSE(terminal.InLineSet());
      EXPECT_TRUE(BlankAroundTheScreen(terminal, kScreenColumns + 10, kScreenRows + 5,
                                       redraw.col_offset, redraw.row_offset));
     }
    }
  }
}

}  // namespace
}  // namespace ostravander::terminal
