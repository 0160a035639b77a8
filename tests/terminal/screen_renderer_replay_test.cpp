// The renderer's bytes replayed into a small model of a terminal, for random
// frames, origins and cursors: whatever moves and colour changes it chose,
// the terminal must end up showing the frame.

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/cp437.h"
#include "terminal/screen_renderer.h"
#include "support/cp437_text.h"

namespace ostravander::platform {
namespace {

constexpr int kDefaultColour = -1;  // the terminal's own, after SGR 0

struct Rgb {
  int red, green, blue;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

constexpr std::array<Rgb, 16> kPcPalette = {{
    {0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},  {170, 0, 0},    {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
    {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255},
}};

// A terminal of the kind the renderer writes for: absolute and same-row
// moves, a whole-screen clear, SGR colours of 16 or 24 bits, cursor
// visibility, UTF-8 glyphs, the line-drawing set as G0 or G1 (ESC ( 0, ESC
// ) 0, SO, SI) and the pending wrap after the last column. It fails on
// anything else, and on a write that would wrap or scroll.
class ModelTerminal {
 public:
  struct TermCell {
    char32_t glyph = U' ';
    int fg = kDefaultColour;  // PC colour numbers 0 to 15
    int bg = kDefaultColour;
  };

  ModelTerminal(int columns, int rows)
      : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns * rows)) {}

  ::testing::AssertionResult Feed(std::string_view bytes) {
    error_.clear();
    for (std::size_t at = 0; at < bytes.size() && error_.empty();) {
      if (bytes[at] == '\x1b') {
        at = Escape(bytes, at);
      } else {
        const std::size_t end = std::min(bytes.find('\x1b', at), bytes.size());
        for (char32_t glyph : testing::DecodeUtf8(bytes.substr(at, end - at))) Print(glyph);
        at = end;
      }
    }
    if (error_.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << error_;
  }

  const TermCell& At(int col, int row) const {
    return cells_[static_cast<std::size_t>((row - 1) * columns_ + (col - 1))];
  }
  int CursorCol() const { return col_; }
  int CursorRow() const { return row_; }
  bool CursorVisible() const { return cursor_visible_; }
  // Whether letters would now come out as lines.
  bool InLineSet() const { return shifted_out_ ? g1_lines_ : g0_lines_; }

 private:
  std::size_t Escape(std::string_view bytes, std::size_t at) {
    if (at + 2 < bytes.size() && (bytes[at + 1] == '(' || bytes[at + 1] == ')')) {
      Designate(bytes[at + 1] == '(' ? g0_lines_ : g1_lines_, bytes[at + 2]);
      return at + 3;
    }
    if (at + 1 >= bytes.size() || bytes[at + 1] != '[') {
      error_ = "an escape that is no CSI";
      return bytes.size();
    }
    std::size_t end = at + 2;
    while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7E)) ++end;
    if (end == bytes.size()) {
      error_ = "a CSI without its final byte";
      return end;
    }
    Csi(bytes.substr(at + 2, end - at - 2), bytes[end]);
    return end + 1;
  }

  void Designate(bool& lines, char set) {
    if (set != '0' && set != 'B') {
      error_ = std::string("a character set the model does not know: ") + set;
      return;
    }
    lines = set == '0';
  }

  static std::vector<int> Parameters(std::string_view text) {
    std::vector<int> numbers{0};
    for (char ch : text) {
      if (ch == ';') {
        numbers.push_back(0);
      } else {
        numbers.back() = numbers.back() * 10 + (ch - '0');
      }
    }
    return numbers;
  }

  void Csi(std::string_view parameters, char final_byte) {
    if (parameters == "?25" && (final_byte == 'h' || final_byte == 'l')) {
      cursor_visible_ = final_byte == 'h';
      return;
    }
    const std::vector<int> p = Parameters(parameters);
    const auto count = [&](std::size_t i) { return i < p.size() && p[i] > 0 ? p[i] : 1; };
    switch (final_byte) {
      case 'H': MoveTo(count(1), count(0)); return;
      case 'C': MoveTo(col_ + count(0), row_); return;
      case 'D': MoveTo(col_ - count(0), row_); return;
      case 'J':
        if (p[0] != 2) break;
        for (TermCell& cell : cells_) cell = TermCell{U' ', fg_, bg_};
        return;
      case 'm': Sgr(p); return;
      default: break;
    }
    error_ = "an unknown CSI " + std::string(parameters) + final_byte;
  }

  void MoveTo(int col, int row) {
    if (col < 1 || col > columns_ || row < 1 || row > rows_) {
      error_ = "a move off the terminal, to " + std::to_string(col) + "," + std::to_string(row);
      return;
    }
    col_ = col;
    row_ = row;
    wrap_pending_ = false;
  }

  void Sgr(const std::vector<int>& p) {
    for (std::size_t i = 0; i < p.size(); ++i) {
      const int n = p[i];
      if (n == 0) {
        fg_ = bg_ = kDefaultColour;
      } else if (n >= 30 && n <= 37) {
        fg_ = AnsiColour(n - 30);
      } else if (n >= 90 && n <= 97) {
        fg_ = 8 + AnsiColour(n - 90);
      } else if (n >= 40 && n <= 47) {
        bg_ = AnsiColour(n - 40);
      } else if (n >= 100 && n <= 107) {
        bg_ = 8 + AnsiColour(n - 100);
      } else if ((n == 38 || n == 48) && i + 4 < p.size() && p[i + 1] == 2) {
        const auto colour = PaletteColour({p[i + 2], p[i + 3], p[i + 4]});
        if (!colour) error_ = "a colour outside the PC palette";
        (n == 38 ? fg_ : bg_) = colour.value_or(kDefaultColour);
        i += 4;
      } else {
        error_ = "an SGR parameter the model does not know: " + std::to_string(n);
      }
    }
  }

  static std::optional<int> PaletteColour(const Rgb& rgb) {
    for (std::size_t i = 0; i < kPcPalette.size(); ++i) {
      if (kPcPalette[i] == rgb) return static_cast<int>(i);
    }
    return std::nullopt;
  }

  void Print(char32_t glyph) {
    if (glyph == U'\x0e' || glyph == U'\x0f') {
      shifted_out_ = glyph == U'\x0e';
      return;
    }
    if (shifted_out_ ? g1_lines_ : g0_lines_) {
      if (const char32_t line = testing::LineDrawingGlyph(glyph)) glyph = line;
    }
    if (glyph < U' ' || glyph == U'\x7f') {
      error_ = "a control character in the text";
      return;
    }
    if (wrap_pending_) {
      error_ = "a glyph after the last column, which wraps";
      return;
    }
    cells_[static_cast<std::size_t>((row_ - 1) * columns_ + (col_ - 1))] = {glyph, fg_, bg_};
    if (col_ < columns_) {
      ++col_;
    } else {
      wrap_pending_ = true;
    }
  }

  int columns_;
  int rows_;
  std::vector<TermCell> cells_;
  int col_ = 1;
  int row_ = 1;
  bool wrap_pending_ = false;
  bool cursor_visible_ = true;
  int fg_ = kDefaultColour;
  int bg_ = kDefaultColour;
  bool g0_lines_ = false;
  bool g1_lines_ = false;
  bool shifted_out_ = false;
  std::string error_;
};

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
std::string Difference(const ModelTerminal& terminal, const Drawing& drawing,
                       const ScreenCells& frame, const TextCursor& cursor, int col_offset,
                       int row_offset) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int col = 1; col <= kScreenColumns; ++col) {
      const Cell& want = frame[static_cast<std::size_t>(CellIndex(col, row))];
      const ModelTerminal::TermCell& got = terminal.At(col + col_offset, row + row_offset);
      if (got.glyph != drawing.GlyphOf(want.ch) || got.fg != (want.attr & 0x0F) ||
          got.bg != (want.attr >> 4)) {
        std::string shown;
        AppendUtf8(shown, got.glyph);
        return "cell " + std::to_string(col) + "," + std::to_string(row) + " shows '" + shown +
               "' in colour " + std::to_string(got.fg) + " on " + std::to_string(got.bg) +
               ", not '" + testing::GlyphText(std::string(1, static_cast<char>(want.ch))) +
               "' in attribute " + std::to_string(want.attr);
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
    return Cell{static_cast<std::uint8_t>(pick(0, 255)), static_cast<std::uint8_t>(pick(0, 255))};
  };
  if (pick(0, 9) == 0) {
    for (Cell& cell : frame) cell = random_cell();
    return;
  }
  for (int run = pick(0, 4); run > 0; --run) {
    const int row = pick(1, kScreenRows);
    const int first = pick(1, kScreenColumns);
    const int last = pick(first, kScreenColumns);
    const auto attr = static_cast<std::uint8_t>(pick(0, 255));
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

TEST(ScreenRendererReplayTest, ATerminalFedTheBytesShowsEveryFrameAtEveryOrigin) {
  constexpr int kTerminals = 12;
  constexpr int kFramesEach = 40;
  std::mt19937 random(20240611);
  const auto pick = [&random](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  for (int terminal_number = 0; terminal_number < kTerminals; ++terminal_number) {
    const auto depth = terminal_number / 4 % 2 == 0 ? ColourDepth::k16 : ColourDepth::kTrueColour;
    // Now and then exactly the screen's size, where the last column wraps.
    const int columns = kScreenColumns + (terminal_number % 3 == 0 ? 0 : pick(1, 30));
    const int rows = kScreenRows + (terminal_number % 3 == 0 ? 0 : pick(1, 10));
    ModelTerminal terminal(columns, rows);
    const Drawing drawing = DrawingOf(terminal_number);
    ScreenRenderer renderer(depth, drawing.encoding, drawing.lines);
    int col_offset = 0;
    int row_offset = 0;
    ScreenCells frame;
    frame.fill(Cell{});
    for (int step = 0; step < kFramesEach; ++step) {
      const std::string where = "terminal " + std::to_string(terminal_number) + " (" +
                                std::to_string(columns) + "x" + std::to_string(rows) +
                                "), frame " + std::to_string(step);
      if (pick(0, 9) == 0) {
        col_offset = pick(0, columns - kScreenColumns);
        row_offset = pick(0, rows - kScreenRows);
        renderer.SetOrigin(col_offset, row_offset);
      }
      if (pick(0, 19) == 0) renderer.Invalidate();
      Change(frame, random);
      const TextCursor cursor{pick(0, kScreenColumns + 1), pick(0, kScreenRows + 1), pick(0, 3) > 0};
      ASSERT_TRUE(terminal.Feed(renderer.Render(frame, cursor))) << where;
      ASSERT_EQ(Difference(terminal, drawing, frame, cursor, col_offset, row_offset), "") << where;
      ASSERT_FALSE(terminal.InLineSet()) << where << ": the frame left the line-drawing set on";
      ASSERT_TRUE(BlankAroundTheScreen(terminal, columns, rows, col_offset, row_offset)) << where;
    }
  }
}

}  // namespace
}  // namespace ostravander::platform
