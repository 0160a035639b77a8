/*
 * Turns the text tmux captures from a pane, escape sequences and all, into a grid of cells that
 * tests can search and compare. Parse decodes the UTF-8, walks it once with a running colour state
 * and line-drawing flag, and stores for each cell the glyph, the PC attribute and how its colours
 * were given. The colour helpers bring ANSI, 256-colour and 24-bit colours down to the sixteen PC
 * ones. At, Text, Row, Find and Contains then read the grid with columns and rows counted from 1.
 */
#include "screen_capture.h"

#include <array>
#include <string_view>

#include "support/cp437_text.h"

namespace ostravander::e2e {

namespace {

// What a Rendition's -1 becomes in an attribute: PC colour 7 on 0.
constexpr int kDefaultForeground = 7;
constexpr int kDefaultBackground = 0;

// PC colour number of an ANSI colour 0 to 7: the two orders swap red and blue.
int PcColour(int ansi) { return ((ansi & 1) << 2) | (ansi & 2) | ((ansi & 4) >> 2); }

// Indexed by PC colour number, not ANSI: entry 1 is blue and entry 4 red, so a position found here
// needs no PcColour.
constexpr std::array<std::array<int, 3>, 16> kPalette{{{0, 0, 0},      {0, 0, 170},
                                                       {0, 170, 0},    {0, 170, 170},
                                                       {170, 0, 0},    {170, 0, 170},
                                                       {170, 85, 0},   {170, 170, 170},
                                                       {85, 85, 85},   {85, 85, 255},
                                                       {85, 255, 85},  {85, 255, 255},
                                                       {255, 85, 85},  {255, 85, 255},
                                                       {255, 255, 85}, {255, 255, 255}}};

// The nearest of the sixteen PC colours to an RGB colour.
int NearestPcColour(int red, int green, int blue) {
  int best = 0;
  long best_distance = -1;
  for (int index = 0; index < 16; ++index) {
    const auto& c = kPalette[static_cast<std::size_t>(index)];
    const long distance = (c[0] - red) * (c[0] - red) + (c[1] - green) * (c[1] - green) +
                          (c[2] - blue) * (c[2] - blue);
    // The strict comparison keeps the lower number on a tie; -1 means nothing has been measured
    // yet.
    if (best_distance < 0 || distance < best_distance) {
      best = index;
      best_distance = distance;
    }
  }
  return best;
}

// The 256-colour palette's entries 0 to 15 are the sixteen ANSI colours; the
// rest is a colour cube and a grey ramp.
int PcColourOf256(int index) {
  if (index < 8) return PcColour(index);
  if (index < 16) return PcColour(index - 8) + 8;
  if (index < 232) {
    // Entry 196 gives cube 180, steps 5, 0, 0 and so the colour (255, 0, 0). That is nearer to
    // (170, 0, 0) than to (255, 85, 85), so it becomes PC colour 4, while entry 9 becomes 12.
    const int cube = index - 16;
    auto level = [](int step) { return step == 0 ? 0 : 55 + step * 40; };
    return NearestPcColour(level(cube / 36), level(cube / 6 % 6), level(cube % 6));
  }
  const int grey = 8 + (index - 232) * 10;
  return NearestPcColour(grey, grey, grey);
}

// How an SGR colour was given: by its number among the terminal's own, as
// a 24-bit value exactly one of the PC's (or another), as an entry 16 to 255
// of the 256-colour palette.
enum class ColourForm { kOther, kPcRgb, kPalette256 };

// The SGR state that tmux writes into a capture with -e.
struct Rendition {
  int foreground = -1;  // PC colour, -1 for the default
  int background = -1;
  bool bold = false;
  bool reverse = false;
  ColourForm foreground_form = ColourForm::kOther;
  ColourForm background_form = ColourForm::kOther;

  // A default colour has the form kOther, so a cell with just one colour set never counts.
  bool Both(ColourForm form) const { return foreground_form == form && background_form == form; }

  // Reverse does not swap the colours here; Parse reports it in the cell beside the attribute.
  // Bold leaves a default foreground at 7, but turns ANSI red, PC colour 4, into 12.
  platform::Attr Attribute() const {
    int fg = foreground < 0 ? kDefaultForeground : foreground;
    // A bold normal colour is how eight-colour terminals show the bright ones.
    if (bold && foreground >= 0 && foreground < 8) fg += 8;
    const int bg = background < 0 ? kDefaultBackground : background;
    return platform::Attr(static_cast<platform::PcColour>(fg), static_cast<platform::PcColour>(bg));
  }
};

// An empty parameter counts as 0, so a bare "ESC[m" yields {0}, a full reset, and "1;;31" yields
// {1, 0, 31}. The result is never empty.
std::vector<int> SgrParameters(const std::string& text) {
  std::vector<int> numbers;
  int value = 0;
  bool any = false;
  for (char c : text) {
    if (c == ';' || c == ':') {
      numbers.push_back(any ? value : 0);
      value = 0;
      any = false;
    } else if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      any = true;
    }
  }
  numbers.push_back(any ? value : 0);
  return numbers;
}

// Reads an extended colour (5;n or 2;r;g;b) starting after 38 or 48, and
// the form it came in.
int ExtendedColour(const std::vector<int>& p, std::size_t& i, ColourForm& form) {
  form = ColourForm::kOther;
  if (i + 1 < p.size() && p[i + 1] == 5 && i + 2 < p.size()) {
    // Leaves i on the last parameter used, so that ApplySgr's own ++i lands on the next code.
    // Otherwise the 5 and 196 of 38;5;196 would be read as codes themselves.
    i += 2;
    if (p[i] >= 16) form = ColourForm::kPalette256;
    return PcColourOf256(p[i]);
  }
  if (i + 1 < p.size() && p[i + 1] == 2 && i + 4 < p.size()) {
    i += 4;
    const std::array<int, 3> rgb{p[i - 2], p[i - 1], p[i]};
    const int nearest = NearestPcColour(rgb[0], rgb[1], rgb[2]);
    // An exact match is needed: (170, 85, 0) is kPcRgb, while (171, 85, 0) also maps to colour 6
    // but stays kOther.
    if (kPalette[static_cast<std::size_t>(nearest)] == rgb) form = ColourForm::kPcRgb;
    return nearest;
  }
  // An incomplete or unknown kind gives the default colour and leaves i where it was.
  return -1;
}

void ApplySgr(const std::vector<int>& p, Rendition& r) {
  for (std::size_t i = 0; i < p.size(); ++i) {
    const int code = p[i];
    // The old form is dropped before the new colour is read; 38 and 48 then set it again through
    // ExtendedColour, so this must stay ahead of the chain below.
    if ((code >= 30 && code <= 39) || (code >= 90 && code <= 97)) r.foreground_form = ColourForm::kOther;
    if ((code >= 40 && code <= 49) || (code >= 100 && code <= 107)) r.background_form = ColourForm::kOther;
    if (code == 0) r = Rendition{};
    else if (code == 1) r.bold = true;
    else if (code == 22) r.bold = false;
    else if (code == 7) r.reverse = true;
    else if (code == 27) r.reverse = false;
    else if (code >= 30 && code <= 37) r.foreground = PcColour(code - 30);
    else if (code == 38) r.foreground = ExtendedColour(p, i, r.foreground_form);
    else if (code == 39) r.foreground = -1;
    else if (code >= 40 && code <= 47) r.background = PcColour(code - 40);
    else if (code == 48) r.background = ExtendedColour(p, i, r.background_form);
    else if (code == 49) r.background = -1;
    else if (code >= 90 && code <= 97) r.foreground = PcColour(code - 90) + 8;
    else if (code >= 100 && code <= 107) r.background = PcColour(code - 100) + 8;
  }
}

// What the line-drawing set shows for a character sent in it.
char32_t LineDrawingGlyphOr(char32_t sent) {
  const char32_t glyph = testing::LineDrawingGlyph(sent);
  return glyph != U'\0' ? glyph : sent;
}

constexpr char32_t kShiftOut = U'\x0e';
constexpr char32_t kShiftIn = U'\x0f';

}  // namespace

// The lead byte tells how many bytes follow, each adding six bits: E2 88 99 becomes 2, then 0x88,
// then 0x2219. The bounds check in the inner loop stops a sequence cut off at the end of the text
// from reading past it.
std::u32string FromUtf8(const std::string& text) {
  std::u32string result;
  for (std::size_t i = 0; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t code = byte;
    if (byte >= 0xF0) {
      extra = 3;
      code = byte & 0x07;
    } else if (byte >= 0xE0) {
      extra = 2;
      code = byte & 0x0F;
    } else if (byte >= 0xC0) {
      extra = 1;
      code = byte & 0x1F;
    }
    ++i;
    for (int k = 0; k < extra && i < text.size(); ++k, ++i) {
      code = (code << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    }
    result.push_back(code);
  }
  return result;
}

std::string ToUtf8(const std::u32string& text) {
  std::string result;
  for (char32_t c : text) {
    if (c < 0x80) {
      result.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      result.push_back(static_cast<char>(0xC0 | (c >> 6)));
      result.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      result.push_back(static_cast<char>(0xE0 | (c >> 12)));
      result.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      result.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      result.push_back(static_cast<char>(0xF0 | (c >> 18)));
      result.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      result.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      result.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return result;
}

CapturedScreen CapturedScreen::Parse(const std::string& capture, int columns, int rows,
                                     bool colours) {
  CapturedScreen screen;
  screen.columns_ = columns;
  screen.rows_ = rows;
  screen.colours_ = colours;
  // Cells the capture does not reach, as after a short line, keep the default CapturedCell.
  screen.cells_.assign(static_cast<std::size_t>(columns * rows), CapturedCell{});
  const std::u32string text = FromUtf8(capture);
  // Colours and line drawing carry over from one line to the next; a newline resets neither.
  Rendition rendition;
  bool line_drawing = false;
  int col = 1;
  int row = 1;
  for (std::size_t i = 0; i < text.size() && row <= rows; ++i) {
    const char32_t c = text[i];
    if (c == U'\n') {
      ++row;
      col = 1;
      continue;
    }
    if (c == kShiftOut || c == kShiftIn) {
      line_drawing = c == kShiftOut;
      continue;
    }
    if (c == U'\x1b' && i + 1 < text.size() && text[i + 1] == U'[') {
      std::size_t end = i + 2;
      while (end < text.size() && !(text[end] >= U'@' && text[end] <= U'~')) ++end;
      // Without colours the sequence is still skipped, so its characters never land in cells, but
      // the rendition stays at its defaults.
      if (colours && end < text.size() && text[end] == U'm') {
        ApplySgr(SgrParameters(ToUtf8(text.substr(i + 2, end - i - 2))), rendition);
      }
      // The loop's ++i steps past the final byte; an unfinished sequence ends the parse.
      i = end;
      continue;
    }
    if (col <= columns) {
      // Row by row: column 3 of row 2 on 80 columns is index 82. The values are given by position
      // and must follow the order of CapturedCell's members.
      screen.cells_[static_cast<std::size_t>((row - 1) * columns + (col - 1))] = {
          line_drawing ? LineDrawingGlyphOr(c) : c,
          rendition.Attribute(),
          rendition.bold,
          rendition.reverse,
          rendition.Both(ColourForm::kPcRgb),
          rendition.Both(ColourForm::kPalette256),
          line_drawing,
          rendition.background >= 0};
    }
    ++col;
  }
  return screen;
}

// The column must lie within 1 to columns_: at() checks the index as a whole, and column 81 of row
// 1 on 80 columns is the first cell of row 2.
const CapturedCell& CapturedScreen::At(int col, int row) const {
  return cells_.at(static_cast<std::size_t>((row - 1) * columns_ + (col - 1)));
}

// Length counts cells, not bytes, and the text ends early at the right edge.
std::string CapturedScreen::Text(int col, int row, int length) const {
  std::u32string text;
  for (int c = col; c < col + length && c <= columns_; ++c) text.push_back(At(c, row).glyph);
  return ToUtf8(text);
}

std::string CapturedScreen::Row(int row) const {
  std::string text = Text(1, row, columns_);
  // On a blank row the search gives npos, and npos + 1 wraps to 0, so the whole text is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// Searches row by row, so a text that runs on into the next row is not found.
bool CapturedScreen::Contains(const std::string& text) const {
  for (int row = 1; row <= rows_; ++row) {
    if (Find(text, row) != 0) return true;
  }
  return false;
}

int CapturedScreen::Find(const std::string& text, int row) const {
  // Searched as code points, so that the position is a column: in "∙ PM", "PM" is at column 3,
  // though its byte offset is 4. 0 means not found, and an empty text is found at column 1.
  const std::u32string line = FromUtf8(Text(1, row, columns_));
  const std::size_t at = line.find(FromUtf8(text));
  return at == std::u32string::npos ? 0 : static_cast<int>(at) + 1;
}

// Carries over glyphs and attributes in the same row order; bold, reverse and the colour forms are
// left behind, and no cursor is given.
testing::ScreenView CapturedScreen::View() const {
  testing::ScreenView view{.columns = columns_, .rows = rows_, .cells = {}, .cursor = {}};
  view.cells.reserve(cells_.size());
  for (const CapturedCell& cell : cells_) {
    view.cells.push_back({cell.glyph, cell.attr, std::nullopt});
  }
  return view;
}

std::string CapturedScreen::Dump() const { return testing::ScreenShown(View(), colours_); }

}  // namespace ostravander::e2e
