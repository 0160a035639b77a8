#include "support/model_terminal.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "support/cp437_text.h"
#include "terminal/screen_renderer.h"

namespace ostravander::testing {
namespace {

struct Rgb {
  int red, green, blue;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The index of an entry is its PC colour number, so the order must stay as it is.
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
// False for a byte that is neither a digit nor a separator.
bool ReadParameters(std::string_view text, std::vector<int>& numbers) {
  numbers.assign(1, 0);
  for (char ch : text) {
    if (ch == ';') {
      numbers.push_back(0);
    } else if (ch >= '0' && ch <= '9') {
      numbers.back() = numbers.back() * 10 + (ch - '0');
    } else {
      return false;
    }
  }
  return true;
}

// One past the last byte of the escape sequence that starts at at; npos for
// one the bytes end within.
std::size_t SequenceEnd(std::string_view bytes, std::size_t at) {
  if (at + 1 >= bytes.size()) return std::string_view::npos;
  switch (bytes[at + 1]) {
    case '(':
    case ')': return at + 3 <= bytes.size() ? at + 3 : std::string_view::npos;
    case '[':
      for (std::size_t end = at + 2; end < bytes.size(); ++end) {
        if (bytes[end] >= 0x40 && bytes[end] <= 0x7E) return end + 1;
      }
      return std::string_view::npos;
    default: return at + 2;
  }
}

// A terminal starts with its cursor shown and its lines wrapping, every other
// private mode off.
bool OnAtStart(int private_mode) {
  return private_mode == ModelTerminal::kCursorVisible || private_mode == 7;
}

// Those that change how what follows is drawn, which the model does not
// follow: 132 columns, origin mode, wrapping, the alternate screens that keep
// no cursor, the cursor's save and side margins.
constexpr std::array<int, 7> kModesNotFollowed = {3, 6, 7, 47, 69, 1047, 1048};

// The modes in which the terminal sends what nobody asked it for: mouse
// reports of every kind, focus changes, the brackets around a paste.
constexpr std::array<int, 7> kInputReports = {9, 1000, 1001, 1002, 1003, 1004, 2004};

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

bool ModelTerminal::Mode(int private_mode) const {
  const auto found = private_modes_.find(private_mode);
  return found != private_modes_.end() ? found->second : OnAtStart(private_mode);
}

bool ModelTerminal::ReportsInput() const {
  return std::ranges::any_of(kInputReports, [this](int mode) { return Mode(mode); });
}

std::string ModelTerminal::PrivateModeName(int private_mode) {
  static const std::map<int, const char*> kNames = {
      {kCursorVisible, "cursor visible"},   {kMouseButtons, "mouse reports"},
      {kMouseDrags, "drag reports"},        {1003, "motion reports"},
      {1004, "focus reports"},              {kMouseSgrForm, "mouse reports in the SGR form"},
      {kAlternateScreen, "alternate screen"}, {kBracketedPaste, "bracketed paste"},
  };
  std::string name = "private mode " + std::to_string(private_mode);
  if (const auto known = kNames.find(private_mode); known != kNames.end()) {
    name += std::string(" (") + known->second + ")";
  }
  return name;
}

::testing::AssertionResult ModelTerminal::AsTheUserHadIt() const {
  std::vector<std::string> differences;
  for (const auto& [mode, on] : private_modes_) {
    if (on != OnAtStart(mode)) differences.push_back(PrivateModeName(mode) + (on ? " on" : " off"));
  }
  if (fg_ != kDefaultColour || bg_ != kDefaultColour) {
    differences.push_back("colours " + std::to_string(fg_) + " on " + std::to_string(bg_) +
                          ", not the terminal's own");
  }
  if (insert_mode_) differences.push_back("insert mode on");
  if (InLineSet()) differences.push_back("letters coming out as lines");
  if (tuning_ != Bell{}) {
    differences.push_back("the bell tuned to " + std::to_string(tuning_.pitch_hz) + " Hz for " +
                          std::to_string(tuning_.duration_ms) + " ms");
  }
  if (differences.empty()) return ::testing::AssertionSuccess();
  std::string listed;
  for (const std::string& difference : differences) {
    listed += (listed.empty() ? "" : "; ") + difference;
  }
  return ::testing::AssertionFailure() << "the terminal is not as the user had it: " << listed;
}

::testing::AssertionResult ModelTerminal::Feed(std::string_view bytes) {
  error_.clear();
  for (std::size_t at = 0; at < bytes.size() && error_.empty();) {
    if (bytes[at] == '\x1b') {
      at = Escape(bytes, at);
    } else {
      // With no further escape, find gives npos, which min turns into the end of the bytes.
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
  const std::size_t end = SequenceEnd(bytes, at);
  const std::size_t next_escape = bytes.find('\x1b', at + 1);
  if (next_escape < end) {
    if (behaviour_.output_cut_short) return next_escape;
    error_ = "an escape sequence broken off by the next";
    return bytes.size();
  }
  if (end == std::string_view::npos) {
    error_ = "an escape sequence without its end";
    return bytes.size();
  }
  if (bytes[at + 1] == '(' || bytes[at + 1] == ')') {
    Designate(bytes[at + 1] == '(' ? g0_lines_ : g1_lines_, bytes[at + 2]);
    return end;
  }
  if (bytes[at + 1] != '[') {
    error_ = "an escape that is no CSI";
    return bytes.size();
  }
  const std::string_view parameters = bytes.substr(at + 2, end - at - 3);
  const char final_byte = bytes[end - 1];
  if (final_byte == 'b' && ReadParameters(parameters, parameters_)) {
    repeatable_ = repeatable;
    Repeat(parameters_[0]);
    repeatable_ = 0;
  } else {
    Csi(parameters, final_byte);
  }
  return end;
}

void ModelTerminal::Designate(bool& lines, char set) {
  if (set != '0' && set != 'B') {
    error_ = std::string("a character set the model does not know: ") + set;
    return;
  }
  lines = set == '0';
}

void ModelTerminal::Csi(std::string_view parameters, char final_byte) {
  const bool private_marker = parameters.starts_with('?');
  const auto unknown = [&] { error_ = "an unknown CSI " + std::string(parameters) + final_byte; };
  if (!ReadParameters(parameters.substr(private_marker ? 1 : 0), parameters_)) return unknown();
  const std::vector<int>& p = parameters_;
  if (final_byte == 'h' || final_byte == 'l') return SetModes(private_marker, p, final_byte == 'h');
  if (private_marker) return unknown();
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
    case 'n':
      if (p.size() != 1 || (p[0] != 5 && p[0] != 6)) break;
      requests_.push_back({p[0], ReportsInput()});
      Answer(p[0]);
      return;
    case ']': Tune(p); return;
    default: break;
  }
  unknown();
}

// ANSI modes (insert mode alone) or private ones, as many as the sequence
// names.
void ModelTerminal::SetModes(bool private_modes, const std::vector<int>& modes, bool on) {
  for (std::size_t i = 0; i < modes.size() && error_.empty(); ++i) {
    if (private_modes) {
      SetPrivateMode(modes[i], on);
    } else if (modes[i] == 4) {
      insert_mode_ = on;
    } else {
      error_ = "an ANSI mode the model does not know: " + std::to_string(modes[i]);
    }
  }
}

void ModelTerminal::SetPrivateMode(int mode, bool on) {
  if (std::ranges::find(kModesNotFollowed, mode) != kModesNotFollowed.end()) {
    error_ = PrivateModeName(mode) + ", which changes how what follows is drawn";
    return;
  }
  if (mode == kAlternateScreen && !behaviour_.ignores_alternate_screen) SwitchScreen(on);
  private_modes_[mode] = on;
}

// Entered, the alternate screen is blank (again, when entered from itself);
// left, the normal screen comes back with its cursor. The scroll region, the
// colours and the character sets stay as they are.
void ModelTerminal::SwitchScreen(bool to_alternate) {
  wrap_pending_ = false;
  if (to_alternate) {
    if (!OnAlternateScreen()) {
      normal_cells_ = cells_;
      ++alternate_screen_entries_;
    }
    normal_col_ = col_;
    normal_row_ = row_;
    std::fill(cells_.begin(), cells_.end(), TermCell{});
  } else if (OnAlternateScreen()) {
    cells_ = std::exchange(normal_cells_, {});
    col_ = normal_col_;
    row_ = normal_row_;
  }
}

// The Linux console's "CSI 10 ; Hz ]" and "CSI 11 ; ms ]"; without the
// number, its own again.
void ModelTerminal::Tune(const std::vector<int>& p) {
  const int value = p.size() > 1 ? p[1] : 0;
  if (p.size() > 2 || (p[0] != 10 && p[0] != 11)) {
    error_ = "a Linux console sequence the model does not know";
    return;
  }
  (p[0] == 10 ? tuning_.pitch_hz : tuning_.duration_ms) = value;
}

// Unlike a terminal that stops at its edge, this refuses the move and leaves the cursor alone. A
// move that succeeds cancels the pending wrap.
void ModelTerminal::MoveTo(int col, int row) {
  if (col < 1 || col > columns_ || row < 1 || row > rows_) {
    error_ = "a move off the terminal, to " + std::to_string(col) + "," + std::to_string(row);
    return;
  }
  col_ = col;
  row_ = row;
  wrap_pending_ = false;
}

// The scroll region's rows one up, a blank row in the colours in use at its foot.
void ModelTerminal::ScrollUp() {
  const auto row_start = [this](int row) {
    return cells_.begin() + static_cast<std::ptrdiff_t>((row - 1) * columns_);
  };
  std::copy(row_start(region_top_ + 1), row_start(region_bottom_ + 1), row_start(region_top_));
  std::fill(row_start(region_bottom_), row_start(region_bottom_ + 1), TermCell{U' ', fg_, bg_});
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
      // For 91, ANSI red 1 becomes PC 4, and 8 more make it 12, light red.
      fg_ = 8 + PcOfAnsi(n - 90);
    } else if (n >= 40 && n <= 47) {
      bg_ = PcOfAnsi(n - 40);
    } else if (n >= 100 && n <= 107) {
      bg_ = 8 + PcOfAnsi(n - 100);
    } else if ((n == 38 || n == 48) && i + 4 < p.size() && p[i + 1] == 2) {
      const auto colour = PaletteColour({p[i + 2], p[i + 3], p[i + 4]});
      if (!colour) error_ = "a colour outside the PC palette";
      (n == 38 ? fg_ : bg_) = colour.value_or(kDefaultColour);
      // A 24-bit colour takes five parameters, 38;2;r;g;b; the loop's own step passes the fifth.
      i += 4;
    } else {
      error_ = "an SGR parameter the model does not know: " + std::to_string(n);
    }
  }
}

// A pending wrap leaves the cursor in the last column.
void ModelTerminal::Answer(int request) {
  if (request == 5) {
    answers_ += "\x1b[0n";
    return;
  }
  answers_ += "\x1b[" + std::to_string(row_) + ";" + std::to_string(col_) + "R";
}

// The repeat as xterm has it, of the glyph written just before.
void ModelTerminal::Repeat(int count) {
  if (repeatable_ == 0) {
    error_ = "a repeat that does not follow a glyph";
    return;
  }
  const char32_t glyph = repeatable_;
  if (behaviour_.ignores_repeats || (behaviour_.repeats_ascii_only && glyph >= 0x80)) return;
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

// BS, CR, LF, the shifts and the bell; false for anything else.
bool ModelTerminal::Control(char32_t glyph) {
  switch (glyph) {
    case U'\0': return true;  // padding, which terminals ignore
    case U'\a': bells_.push_back(tuning_); return true;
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
      if (row_ == region_bottom_ && behaviour_.ignores_alternate_screen &&
          !Mode(kAlternateScreen)) {
        ScrollUp();
        if (behaviour_.line_feed_returns) col_ = 1;
        wrap_pending_ = false;
      } else if (row_ == rows_ || row_ == region_bottom_) {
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
