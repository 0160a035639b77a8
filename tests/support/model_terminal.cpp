#include "support/model_terminal.h"

#include <algorithm>
#include <array>
#include <optional>

#include "support/cp437_text.h"
#include "terminal/screen_renderer.h"

namespace ostravander::testing {
namespace {

struct Rgb {
  int red, green, blue;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

constexpr std::array<Rgb, 16> kPcPalette = {{
    {0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},  {170, 0, 0},    {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
    {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255},
}};

std::optional<int> PaletteColour(const Rgb& rgb) {
  for (std::size_t i = 0; i < kPcPalette.size(); ++i) {
    if (kPcPalette[i] == rgb) return static_cast<int>(i);
  }
  return std::nullopt;
}

// Into a vector kept from one sequence to the next: a frame has thousands.
void ReadParameters(std::string_view text, std::vector<int>& numbers) {
  numbers.assign(1, 0);
  for (char ch : text) {
    if (ch == ';') {
      numbers.push_back(0);
    } else {
      numbers.back() = numbers.back() * 10 + (ch - '0');
    }
  }
}

// The PC colour of an ANSI colour number 0 to 7: the swap of blue and red
// is its own inverse.
int PcOfAnsi(int ansi) { return terminal::AnsiColour(ansi); }

}  // namespace

ModelTerminal::ModelTerminal(int columns, int rows, Behaviour behaviour)
    : columns_(columns),
      rows_(rows),
      behaviour_(behaviour),
      cells_(static_cast<std::size_t>(columns * rows)),
      region_bottom_(rows) {}

::testing::AssertionResult ModelTerminal::Feed(std::string_view bytes) {
  error_.clear();
  for (std::size_t at = 0; at < bytes.size() && error_.empty();) {
    if (bytes[at] == '\x1b') {
      at = Escape(bytes, at);
    } else {
      const std::size_t end = std::min(bytes.find('\x1b', at), bytes.size());
      for (char32_t glyph : DecodeUtf8(bytes.substr(at, end - at))) Print(glyph);
      at = end;
    }
  }
  if (error_.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << error_;
}

std::size_t ModelTerminal::Escape(std::string_view bytes, std::size_t at) {
  const char32_t repeatable = repeatable_;
  repeatable_ = 0;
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
  if (bytes[end] == 'b') {
    repeatable_ = repeatable;
    ReadParameters(bytes.substr(at + 2, end - at - 2), parameters_);
    Repeat(parameters_[0]);
    repeatable_ = 0;
  } else {
    Csi(bytes.substr(at + 2, end - at - 2), bytes[end]);
  }
  return end + 1;
}

void ModelTerminal::Designate(bool& lines, char set) {
  if (set != '0' && set != 'B') {
    error_ = std::string("a character set the model does not know: ") + set;
    return;
  }
  lines = set == '0';
}

void ModelTerminal::Csi(std::string_view parameters, char final_byte) {
  if (parameters == "?25" && (final_byte == 'h' || final_byte == 'l')) {
    cursor_visible_ = final_byte == 'h';
    return;
  }
  if (parameters == "4" && (final_byte == 'h' || final_byte == 'l')) {
    insert_mode_ = final_byte == 'h';
    return;
  }
  ReadParameters(parameters, parameters_);
  const std::vector<int>& p = parameters_;
  const auto count = [&](std::size_t i) { return i < p.size() && p[i] > 0 ? p[i] : 1; };
  if (wrap_pending_ && std::string_view("ABCD").find(final_byte) != std::string_view::npos) {
    error_ = "a relative move from a pending wrap, which terminals take differently";
    return;
  }
  switch (final_byte) {
    case 'H': MoveTo(count(1), count(0)); return;
    case 'C': MoveTo(col_ + count(0), row_); return;
    case 'D': MoveTo(col_ - count(0), row_); return;
    case 'A': MoveRows(-count(0)); return;
    case 'B': MoveRows(count(0)); return;
    case 'r': SetScrollRegion(p); return;
    case 'G': MoveTo(count(0), row_); return;
    case '@': InsertBlanks(count(0)); return;
    case 'J':
      if (p[0] != 2) break;
      for (TermCell& cell : cells_) cell = TermCell{U' ', fg_, bg_};
      return;
    case 'm': Sgr(p); return;
    default: break;
  }
  error_ = "an unknown CSI " + std::string(parameters) + final_byte;
}

void ModelTerminal::MoveTo(int col, int row) {
  if (col < 1 || col > columns_ || row < 1 || row > rows_) {
    error_ = "a move off the terminal, to " + std::to_string(col) + "," + std::to_string(row);
    return;
  }
  col_ = col;
  row_ = row;
  wrap_pending_ = false;
}

// A move down or up stops at the scroll region's edge when it starts within
// the region: a renderer that counts on reaching a row beyond has lost its
// place.
void ModelTerminal::MoveRows(int delta) {
  const int to = row_ + delta;
  if ((row_ <= region_bottom_ && to > region_bottom_) || (row_ >= region_top_ && to < region_top_)) {
    error_ = "a move across the edge of a scroll region, which stops there";
    return;
  }
  MoveTo(col_, to);
}

// "CSI top ; bottom r", either left out for the terminal's edge; it homes the
// cursor.
void ModelTerminal::SetScrollRegion(const std::vector<int>& p) {
  const int top = p[0] > 0 ? p[0] : 1;
  const int bottom = p.size() > 1 && p[1] > 0 ? p[1] : rows_;
  if (top >= bottom || bottom > rows_) {
    error_ = "a scroll region the terminal does not take";
    return;
  }
  region_top_ = top;
  region_bottom_ = bottom;
  MoveTo(1, 1);
}

void ModelTerminal::Sgr(const std::vector<int>& p) {
  for (std::size_t i = 0; i < p.size(); ++i) {
    const int n = p[i];
    if (n == 0) {
      fg_ = bg_ = kDefaultColour;
    } else if (n >= 30 && n <= 37) {
      fg_ = PcOfAnsi(n - 30);
    } else if (n >= 90 && n <= 97) {
      fg_ = 8 + PcOfAnsi(n - 90);
    } else if (n >= 40 && n <= 47) {
      bg_ = PcOfAnsi(n - 40);
    } else if (n >= 100 && n <= 107) {
      bg_ = 8 + PcOfAnsi(n - 100);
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

// The repeat as xterm has it, of the glyph written just before.
void ModelTerminal::Repeat(int count) {
  if (repeatable_ == 0) {
    error_ = "a repeat that does not follow a glyph";
    return;
  }
  const char32_t glyph = repeatable_;
  if (behaviour_.repeats_ascii_only && glyph >= 0x80) {
    error_ = "a repeat of a glyph beyond ASCII, which this terminal ignores";
    return;
  }
  for (int i = 0; i < std::max(count, 1) && error_.empty(); ++i) Print(glyph);
}

// Blanks in the colours now at the cursor, the rest of the row pushed right
// and off its end.
void ModelTerminal::InsertBlanks(int count) {
  const auto row_start = cells_.begin() + (row_ - 1) * columns_;
  const int shifted = std::min(count, columns_ - col_ + 1);
  std::rotate(row_start + (col_ - 1), row_start + (columns_ - shifted), row_start + columns_);
  std::fill(row_start + (col_ - 1), row_start + (col_ - 1) + shifted, TermCell{U' ', fg_, bg_});
  wrap_pending_ = false;
}

// BS, CR, LF and the shifts; false for anything else.
bool ModelTerminal::Control(char32_t glyph) {
  switch (glyph) {
    case U'\x0e':
    case U'\x0f': shifted_out_ = glyph == U'\x0e'; return true;
    case U'\b':
      if (col_ == 1) error_ = "a backspace in the first column";
      if (wrap_pending_) error_ = "a backspace from a pending wrap, which terminals take differently";
      col_ = std::max(col_ - 1, 1);
      wrap_pending_ = false;
      return true;
    case U'\r':
      col_ = 1;
      wrap_pending_ = false;
      return true;
    case U'\n':
      if (row_ == rows_ || row_ == region_bottom_) {
        error_ = "a line feed on the last row of the terminal or of its scroll region, which scrolls";
      } else {
        ++row_;
        if (behaviour_.line_feed_returns) col_ = 1;
        wrap_pending_ = false;
      }
      return true;
    default: return false;
  }
}

void ModelTerminal::Print(char32_t glyph) {
  repeatable_ = 0;
  if (Control(glyph)) return;
  // A repeat writes the byte again, through the character set then in use.
  const char32_t written = glyph;
  if (shifted_out_ ? g1_lines_ : g0_lines_) {
    if (const char32_t line = LineDrawingGlyph(glyph)) glyph = line;
  }
  if (glyph < U' ' || glyph == U'\x7f') {
    error_ = "a control character in the text";
    return;
  }
  if (wrap_pending_) {
    error_ = "a glyph after the last column, which wraps";
    return;
  }
  if (insert_mode_) InsertBlanks(1);
  cells_[static_cast<std::size_t>((row_ - 1) * columns_ + (col_ - 1))] = {glyph, fg_, bg_};
  repeatable_ = written;
  if (col_ < columns_) {
    ++col_;
  } else if (!behaviour_.wraps_at_once) {
    wrap_pending_ = true;
  } else if (row_ == rows_) {
    error_ = "a glyph in the bottom-right cell, which scrolls a terminal that wraps at once";
  } else {
    col_ = 1;
    ++row_;
  }
}

}  // namespace ostravander::testing
