#include "terminal/screen_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "terminal/terminal_capabilities.h"
#include "terminal/terminfo_entry.h"

#include "platform/glyphs.h"
#include "support/cp437_text.h"
#include "support/printers.h"
#include "support/terminal_fixture.h"

namespace ostravander::terminal {

using platform::Attr;
using platform::Attribute;
using platform::Cell;
using platform::CellIndex;
using platform::PcColour;
using platform::ScreenCells;
using platform::TextCursor;
using platform::kScreenColumns;
using platform::kScreenRows;
namespace glyphs = platform::glyphs;

namespace {

using enum PcColour;

constexpr TextCursor kHidden{1, 1, false};

ScreenCells Blank(Attr attr = Attribute(PcColour::kLightGrey)) {
  ScreenCells cells;
  cells.fill(Cell{' ', attr});
  return cells;
}

void Put(ScreenCells& cells, int col, int row, char ch,
         Attr attr = Attribute(PcColour::kLightGrey)) {
  cells[static_cast<std::size_t>(CellIndex(col, row))] = Cell{static_cast<std::uint8_t>(ch), attr};
}

// Shows escape bytes readably when a comparison fails.
std::string Visible(const std::string& bytes) {
  std::string shown;
  for (char ch : bytes) shown += ch == '\x1b' ? std::string("\\e") : std::string(1, ch);
  return shown;
}

#define EXPECT_BYTES(actual, expected) EXPECT_EQ(Visible(actual), Visible(expected))

// A renderer whose terminal already shows a blank light-grey-on-black frame.
class ScreenRendererTest : public ::testing::Test {
 protected:
  explicit ScreenRendererTest(ColourDepth depth = ColourDepth::k16,
                              TextEncoding glyphs = TextEncoding::kUtf8)
      : renderer_(depth, glyphs) {
    renderer_.Render(frame_, kHidden);
  }

  const std::string& Render(const TextCursor& cursor = kHidden) {
    return renderer_.Render(frame_, cursor);
  }

  ScreenRenderer renderer_;
  ScreenCells frame_ = Blank();
};

TEST(ScreenRendererFirstFrameTest, ClearsThenDrawsEveryRowWithOneColourChange) {
  ScreenRenderer renderer(ColourDepth::k16, TextEncoding::kUtf8);
  std::string expected = "\x1b[0m\x1b[2J\x1b[?25l\x1b[H\x1b[37;40m" + std::string(80, ' ');
  for (int row = 2; row <= kScreenRows; ++row) {
    expected += "\x1b[" + std::to_string(row) + "H" + std::string(80, ' ');
  }
  EXPECT_BYTES(renderer.Render(Blank(), kHidden), expected);
}

TEST_F(ScreenRendererTest, UnchangedFrameWritesNothing) { EXPECT_BYTES(Render(), ""); }

TEST_F(ScreenRendererTest, OneChangedCellWritesOnlyThatCell) {
  Put(frame_, 10, 5, 'X');
  EXPECT_BYTES(Render(), "\x1b[5;10HX");
  EXPECT_BYTES(Render(), "");
}

TEST_F(ScreenRendererTest, AdjacentCellsNeedNoMoveBetweenThem) {
  Put(frame_, 10, 5, 'A');
  Put(frame_, 11, 5, 'B');
  Put(frame_, 12, 5, 'C');
  EXPECT_BYTES(Render(), "\x1b[5;10HABC");
}

TEST_F(ScreenRendererTest, ColourChangesOnlyWhereTheAttributeDoes) {
  Put(frame_, 4, 3, 'A', Attribute(kYellow, kBlue));
  Put(frame_, 5, 3, 'B', Attribute(kYellow, kBlue));
  Put(frame_, 4, 4, 'C', Attribute(kYellow, kBlue));
  Put(frame_, 5, 4, 'D', Attribute(kWhite, kBlue));  // foreground alone changes
  Put(frame_, 6, 4, 'E', Attribute(kWhite, kRed));   // background alone changes
  EXPECT_BYTES(Render(), "\x1b[3;4H\x1b[93;44mAB\x1b[4;4HC\x1b[97mD\x1b[41mE");
  Put(frame_, 70, 20, 'F', Attribute(kWhite, kRed));
  EXPECT_BYTES(Render(), "\x1b[20;70HF");
}

TEST(ScreenRendererMoveTest, PicksTheShorterMoveOnARow) {
  struct Case {
    int changed_col, changed_row;  // drawn first
    TextCursor cursor;             // the move that follows
    std::string expected;
  };
  const Case cases[] = {
      {10, 5, {20, 5, true}, "\x1b[5;10HX\x1b[9C\x1b[?25h"},     // forwards
      // Over cells the terminal shows in the colours it is in: written again.
      {10, 5, {14, 5, true}, "\x1b[5;10HX   \x1b[?25h"},
      {10, 5, {12, 5, true}, "\x1b[5;10HX \x1b[?25h"},
      {70, 5, {2, 5, true}, "\x1b[5;70HX\x1b[69D\x1b[?25h"},     // backwards
      {70, 1, {1, 1, true}, "\x1b[1;70HX\x1b[H\x1b[?25h"},       // home is shorter
      {10, 5, {11, 5, true}, "\x1b[5;10HX\x1b[?25h"},            // already there
      {10, 5, {50, 12, true}, "\x1b[5;10HX\x1b[12;50H\x1b[?25h"},  // another row
  };
  for (const Case& c : cases) {
    ScreenRenderer renderer(ColourDepth::k16, TextEncoding::kUtf8);
    ScreenCells frame = Blank();
    renderer.Render(frame, kHidden);
    Put(frame, c.changed_col, c.changed_row, 'X');
    EXPECT_BYTES(renderer.Render(frame, c.cursor), c.expected)
        << "cell " << c.changed_col << "," << c.changed_row << " then cursor " << c.cursor.col
        << "," << c.cursor.row;
  }
}

// The capabilities of xterm's entry, on a tty that sends LF as CR LF.
RendererCapabilities XtermCapabilities() {
  RendererCapabilities xterm;
  xterm.repeat = xterm.column_address = xterm.row_moves = xterm.backspace = true;
  xterm.carriage_return = xterm.line_feed = xterm.line_feed_returns = true;
  xterm.stays_on_row = true;
  return xterm;
}

TEST(ScreenRendererFirstFrameTest, WithRepeatsEachRowIsAGlyphItsRepeatAndALineFeed) {
  ScreenRenderer renderer(ColourDepth::k16, TextEncoding::kUtf8, {}, XtermCapabilities());
  std::string expected = "\x1b[0m\x1b[2J\x1b[?25l\x1b[H\x1b[37;40m \x1b[79b";
  for (int row = 2; row <= kScreenRows; ++row) expected += "\n \x1b[79b";
  EXPECT_BYTES(renderer.Render(Blank(), kHidden), expected);
}

TEST(ScreenRendererMoveTest, TakesTheCheapestMoveTheTerminalHas) {
  RendererCapabilities lf_as_it_is = XtermCapabilities();
  lf_as_it_is.line_feed_returns = false;
  struct Case {
    const char* what;
    RendererCapabilities capabilities;
    int col_offset;
    int changed_col, changed_row;  // drawn first
    TextCursor cursor;             // the move that follows
    std::string expected;
  };
  const Case cases[] = {
      {"CR to the first column", XtermCapabilities(), 0, 10, 5, {1, 5, true},
       "\x1b[5;10HX\r\x1b[?25h"},
      {"LF, sent as CR LF, to the next row's first", XtermCapabilities(), 0, 10, 5, {1, 6, true},
       "\x1b[5;10HX\n\x1b[?25h"},
      {"CR LF where LF is sent as it is", lf_as_it_is, 0, 10, 5, {1, 6, true},
       "\x1b[5;10HX\r\n\x1b[?25h"},
      {"down in the same column", XtermCapabilities(), 0, 10, 5, {11, 7, true},
       "\x1b[5;10HX\x1b[2B\x1b[?25h"},
      {"up in the same column", XtermCapabilities(), 0, 10, 5, {11, 3, true},
       "\x1b[5;10HX\x1b[2A\x1b[?25h"},
      {"to a column nearer than the distance", XtermCapabilities(), 0, 74, 5, {5, 5, true},
       "\x1b[5;74HX\x1b[5G\x1b[?25h"},
      {"to a column, out of the last one", XtermCapabilities(), 0, 80, 5, {70, 5, true},
       "\x1b[5;80HX\x1b[70G\x1b[?25h"},
      {"LF out of the last column", XtermCapabilities(), 0, 80, 5, {1, 6, true},
       "\x1b[5;80HX\n\x1b[?25h"},
      {"LF counted as the CR LF the tty sends", XtermCapabilities(), 10, 10, 5, {1, 6, true},
       "\x1b[5;20HX\x1b[6;11H\x1b[?25h"},
      {"BS a column back", XtermCapabilities(), 0, 10, 5, {10, 5, true},
       "\x1b[5;10HX\b\x1b[?25h"},
      {"no CR, LF or column move without them", {}, 0, 80, 5, {1, 6, true},
       "\x1b[5;80HX\x1b[6H\x1b[?25h"},
  };
  for (const Case& c : cases) {
    ScreenRenderer renderer(ColourDepth::k16, TextEncoding::kUtf8, {}, c.capabilities);
    renderer.SetOrigin(c.col_offset, 0, false);
    ScreenCells frame = Blank();
    renderer.Render(frame, kHidden);
    Put(frame, c.changed_col, c.changed_row, 'X');
    EXPECT_BYTES(renderer.Render(frame, c.cursor), c.expected) << c.what;
  }
}

// The sides of a window that grows change on each row; the cells go down
// one side, a row down and a column back each, then down the other.
TEST(ScreenRendererMoveTest, GoesDownAColumnWhereThatIsCheaperThanAlongTheRow) {
  ScreenRenderer renderer(ColourDepth::k16, TextEncoding::kUtf8, {}, XtermCapabilities());
  ScreenCells frame = Blank();
  renderer.Render(frame, kHidden);
  for (int row = 5; row <= 7; ++row) {
    Put(frame, 10, row, 'X');
    Put(frame, 30, row, 'X');
  }
  EXPECT_BYTES(renderer.Render(frame, kHidden),
               "\x1b[5;10HX\x1b[B\bX\x1b[B\bX\x1b[5;30HX\x1b[B\bX\x1b[B\bX");
}

// A repeat only where it is shorter than the glyphs it stands for: after
// four ASCII glyphs, or two of three bytes in UTF-8.
TEST(ScreenRendererRepeatTest, RepeatsARunWhereThatIsShorterThanItsGlyphs) {
  RendererCapabilities tmux = XtermCapabilities();
  tmux.repeat_ascii_only = true;
  const char shade = static_cast<char>(glyphs::kLightShade);
  struct Case {
    RendererCapabilities capabilities;
    char glyph;
    int run;
    std::string expected;  // after the move and the colours
  };
  const Case cases[] = {
      {XtermCapabilities(), 'A', 5, "AAAAA"},
      {XtermCapabilities(), 'A', 6, "A\x1b[5b"},
      {XtermCapabilities(), shade, 2, "\u2591\u2591"},
      {XtermCapabilities(), shade, 3, "\u2591\x1b[2b"},
      {tmux, 'A', 6, "A\x1b[5b"},
      {tmux, shade, 3, "\u2591\u2591\u2591"},
      {{}, 'A', 6, "AAAAAA"},
  };
  for (const Case& c : cases) {
    ScreenRenderer renderer(ColourDepth::k16, TextEncoding::kUtf8, {}, c.capabilities);
    ScreenCells frame = Blank();
    renderer.Render(frame, kHidden);
    for (int col = 1; col <= c.run; ++col) Put(frame, col, 3, c.glyph, Attribute(kWhite, kBlue));
    EXPECT_BYTES(renderer.Render(frame, kHidden), "\x1b[3H\x1b[97;44m" + c.expected)
        << c.run << " of " << static_cast<int>(static_cast<unsigned char>(c.glyph))
        << (c.capabilities.repeat_ascii_only ? ", ASCII only" : "");
  }
}

// A terminal that wraps at once would scroll at a glyph in its bottom-right
// cell: that glyph goes beside it and is pushed in by the one inserted in
// front of it, where the cursor was left by the frame before. One that
// waits to wrap is written as any other cell.
TEST(ScreenRendererLastCellTest, TheBottomRightCellNeverScrollsATerminalThatWrapsAtOnce) {
  const auto wrapping = [](std::string insert_character, std::string enter, std::string exit) {
    RendererCapabilities capabilities;
    capabilities.wraps_at_once = true;
    capabilities.insert_character = std::move(insert_character);
    capabilities.enter_insert = std::move(enter);
    capabilities.exit_insert = std::move(exit);
    return capabilities;
  };
  RendererCapabilities deferred;
  deferred.stays_on_row = true;
  struct Case {
    const char* what;
    RendererCapabilities capabilities;
    bool in_corner;
    std::string expected;
  };
  const Case cases[] = {
      {"inserting a character", wrapping("\x1b[1@", "", ""), true,
       "\x1b[D\x1b[97;44mZ\x1b[D\x1b[1@\x1b[37;40mY"},
      {"in insert mode", wrapping("", "\x1b[4h", "\x1b[4l"), true,
       "\x1b[D\x1b[97;44mZ\x1b[D\x1b[4h\x1b[37;40mY\x1b[4l"},
      {"with neither: the cell is left", wrapping("", "", ""), true, "\x1b[DY"},
      {"the screen ends before the terminal does", wrapping("", "", ""), false,
       "\x1b[25;79HY\x1b[97;44mZ"},
      {"waiting to wrap", deferred, true, "\x1b[25;79HY\x1b[97;44mZ"},
  };
  for (const Case& c : cases) {
    ScreenRenderer renderer(ColourDepth::k16, TextEncoding::kUtf8, {}, c.capabilities);
    renderer.SetOrigin(0, 0, c.in_corner);
    ScreenCells frame = Blank();
    renderer.Render(frame, kHidden);
    Put(frame, 79, 25, 'Y');
    Put(frame, 80, 25, 'Z', Attribute(kWhite, kBlue));
    EXPECT_BYTES(renderer.Render(frame, kHidden), c.expected) << c.what;
    // Nothing is left to draw, and the cursor goes back from the corner.
    EXPECT_BYTES(renderer.Render(frame, kHidden), "") << c.what;
  }
}

// After the last column the terminal holds the cursor in a pending wrap: only
// an absolute move is safe.
TEST_F(ScreenRendererTest, MovesAbsolutelyAfterTheLastColumn) {
  Put(frame_, 80, 3, 'X');
  EXPECT_BYTES(Render({79, 3, true}), "\x1b[3;80HX\x1b[3;79H\x1b[?25h");
}

TEST_F(ScreenRendererTest, ShowsAndHidesTheCursorOnlyOnChange) {
  EXPECT_BYTES(Render({5, 5, true}), "\x1b[5;5H\x1b[?25h");
  EXPECT_BYTES(Render({5, 5, true}), "");
  EXPECT_BYTES(Render({5, 6, true}), "\x1b[6;5H");
  EXPECT_BYTES(Render({5, 6, false}), "\x1b[?25l");
  EXPECT_BYTES(Render({9, 9, false}), "");
  EXPECT_BYTES(Render({5, 6, true}), "\x1b[?25h");
  EXPECT_BYTES(Render({0, 6, true}), "\x1b[?25l");  // off the screen: hidden
}

TEST_F(ScreenRendererTest, HidesTheCursorBeforeDrawing) {
  Render({5, 5, true});
  Put(frame_, 1, 2, 'X');
  EXPECT_BYTES(Render(), "\x1b[?25l\x1b[2HX");
}

TEST_F(ScreenRendererTest, InvalidateRedrawsEverythingAndForgetsTheTerminalState) {
  Render({5, 5, true});
  renderer_.Invalidate();
  const std::string bytes = Render({5, 5, true});
  EXPECT_EQ(bytes.rfind("\x1b[0m\x1b[2J\x1b[H\x1b[37;40m", 0), 0u) << Visible(bytes);
  EXPECT_NE(bytes.find("\x1b[25H" + std::string(80, ' ')), std::string::npos);
  EXPECT_EQ(bytes.substr(bytes.size() - 12), "\x1b[5;5H\x1b[?25h");
}

TEST_F(ScreenRendererTest, OriginOffsetShiftsEveryMoveAndRedraws) {
  renderer_.SetOrigin(10, 2, false);
  const std::string full = Render();
  EXPECT_EQ(full.rfind("\x1b[0m\x1b[2J", 0), 0u);
  EXPECT_NE(full.find("\x1b[3;11H\x1b[37;40m"), std::string::npos) << Visible(full);
  EXPECT_NE(full.find("\x1b[27;11H"), std::string::npos);
  Put(frame_, 1, 1, 'X');
  EXPECT_BYTES(Render({80, 25, true}), "\x1b[3;11HX\x1b[27;90H\x1b[?25h");
  renderer_.SetOrigin(10, 2, false);
  EXPECT_BYTES(Render({80, 25, true}), "");
}

// The PC keeps blue in bit 0 and red in bit 2; ANSI the other way round.
TEST(ScreenRendererColourTest, SixteenColoursSwapRedAndBlue) {
  const int ansi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int pc = 0; pc < 16; ++pc) {
    ScreenRenderer renderer(ColourDepth::k16, TextEncoding::kUtf8);
    const Attr attr(static_cast<PcColour>(pc), static_cast<PcColour>(pc));
    const int normal = ansi[pc & 7];
    const std::string sgr = pc < 8 ? std::to_string(30 + normal) + ";" + std::to_string(40 + normal)
                                   : std::to_string(90 + normal) + ";" + std::to_string(100 + normal);
    const std::string bytes = renderer.Render(Blank(attr), kHidden);
    EXPECT_EQ(bytes.rfind("\x1b[0m\x1b[2J\x1b[?25l\x1b[H\x1b[" + sgr + "m", 0), 0u)
        << "PC colour " << pc << ": " << Visible(bytes.substr(0, 30));
    EXPECT_EQ(AnsiColour(pc), normal);
  }
}

// A console line's colours on a terminal just reset: as the renderer draws
// the attribute, and nothing at all where that is the terminal's plain look.
TEST(ScreenRendererColourTest, AttributeSgrForConsoleLines) {
  const struct {
    Attr attr;
    ColourDepth depth;
    std::string sgr;
  } cases[] = {
      {Attribute(kYellow, kBlack), ColourDepth::k16, "\x1b[93;40m"},
      {Attribute(kRed, kBlack), ColourDepth::k16, "\x1b[31;40m"},
      {Attribute(kBlack, kWhite), ColourDepth::k16, "\x1b[30;107m"},
      // Bold only where bright; the blink bit gone.
      {Attribute(kYellow, kBlack), ColourDepth::k8, "\x1b[1;33;40m"},
      {Attribute(kLightGrey, kBlack), ColourDepth::k8, "\x1b[37;40m"},
      {Attr::FromByte(0x9E), ColourDepth::k8, "\x1b[1;33;44m"},
      {Attribute(kYellow, kBlack), ColourDepth::kTrueColour, "\x1b[38;2;255;255;85;48;2;0;0;0m"},
      {Attribute(kLightGrey, kBlack), ColourDepth::kTrueColour,
       "\x1b[38;2;170;170;170;48;2;0;0;0m"},
      {Attribute(kYellow, kBlack), ColourDepth::k256, "\x1b[38;5;227;48;5;16m"},
      {Attribute(kYellow, kBlack), ColourDepth::k88, "\x1b[38;5;77;48;5;16m"},
      {Attribute(kLightGrey, kBlack), ColourDepth::k88, "\x1b[38;5;84;48;5;16m"},
      // Without colours: the look alone, after the reset that ends a line.
      {Attribute(kYellow, kBlack), ColourDepth::kMonochrome, "\x1b[1m"},
      {Attribute(kLightGrey, kBlack), ColourDepth::kMonochrome, ""},
      {Attribute(kDarkGrey, kBlack), ColourDepth::kMonochrome, ""},
      {Attribute(kBlack, kLightGrey), ColourDepth::kMonochrome, "\x1b[7m"},
      {Attribute(kWhite, kLightGrey), ColourDepth::kMonochrome, "\x1b[1;7m"},
  };
  for (const auto& c : cases) {
    EXPECT_BYTES(AttributeSgr(c.attr, c.depth), c.sgr)
        << "attribute " << int{c.attr.Byte()} << ", depth " << static_cast<int>(c.depth);
  }
}

// The PC's text palette, colour by colour.
TEST(ScreenRendererColourTest, TrueColourDrawsThePcPaletteExactly) {
  const char* const rgb[16] = {"0;0;0",      "0;0;170",     "0;170;0",    "0;170;170",
                               "170;0;0",    "170;0;170",   "170;85;0",   "170;170;170",
                               "85;85;85",   "85;85;255",   "85;255;85",  "85;255;255",
                               "255;85;85",  "255;85;255",  "255;255;85", "255;255;255"};
  for (int pc = 0; pc < 16; ++pc) {
    ScreenRenderer renderer(ColourDepth::kTrueColour, TextEncoding::kUtf8);
    const int other = 15 - pc;
    const Attr attr(static_cast<PcColour>(pc), static_cast<PcColour>(other));
    const std::string expected = "\x1b[0m\x1b[2J\x1b[?25l\x1b[H\x1b[38;2;" + std::string(rgb[pc]) +
                                 ";48;2;" + rgb[other] + "m ";
    const std::string bytes = renderer.Render(Blank(attr), kHidden);
    EXPECT_EQ(Visible(bytes.substr(0, expected.size())), Visible(expected)) << "PC colour " << pc;
  }
}

// The xterm 256-colour palette from 16 on, as a test of the renderer's own
// reckoning: the cube's levels and the grey ramp.
std::array<int, 3> Xterm256Rgb(int index) {
  if (index >= 232) {
    const int grey = 8 + (index - 232) * 10;
    return {grey, grey, grey};
  }
  constexpr std::array<int, 6> kLevels = {0, 95, 135, 175, 215, 255};
  const int cube = index - 16;
  return {kLevels[static_cast<std::size_t>(cube / 36)], kLevels[static_cast<std::size_t>(cube / 6 % 6)],
          kLevels[static_cast<std::size_t>(cube % 6)]};
}

// The colour an extended SGR colour (38 or 48, then 2;r;g;b or 5;n) starting
// at parameter i stands for; nothing for another form, or 5;n below 16,
// which are the terminal's own colours and not known.
std::optional<std::array<int, 3>> ExtendedColour(const std::vector<int>& p, std::size_t i) {
  if (i + 4 < p.size() && p[i + 1] == 2) return std::array<int, 3>{p[i + 2], p[i + 3], p[i + 4]};
  if (i + 2 < p.size() && p[i + 1] == 5 && p[i + 2] >= 16) return Xterm256Rgb(p[i + 2]);
  return std::nullopt;
}

// Every attribute, on the 24-bit and 256-colour paths, comes out close to
// the PC's colours: within 15 of them (as RGB distance; a level of 85 is 95
// in the 256-colour cube).
TEST(ScreenRendererColourTest, TheExtendedPathsDrawEveryAttributeCloseToThePcColours) {
  constexpr std::array<std::array<int, 3>, 16> kPc = {{
      {0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
      {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
      {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
      {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255},
  }};
  const std::regex sgr("\x1b\\[([0-9;]*)m");
  for (ColourDepth depth : {ColourDepth::kTrueColour, ColourDepth::k256}) {
    for (int attr = 0; attr < 256; ++attr) {
      SCOPED_TRACE("depth " + std::to_string(static_cast<int>(depth)) + ", attribute " +
                   std::to_string(attr));
      ScreenRenderer renderer(depth, TextEncoding::kUtf8);
      const std::string bytes = renderer.Render(Blank(Attr::FromByte(static_cast<std::uint8_t>(attr))), kHidden);
      std::smatch colours;
      const std::string after_home = bytes.substr(bytes.find("\x1b[H"));
      ASSERT_TRUE(std::regex_search(after_home, colours, sgr)) << Visible(bytes);
      std::vector<int> p;
      std::stringstream parameters(colours[1].str());
      for (std::string number; std::getline(parameters, number, ';');) p.push_back(std::stoi(number));
      ASSERT_GE(p.size(), 6u) << Visible(colours[0].str());
      const std::size_t background_at = p[1] == 2 ? 5 : 3;
      ASSERT_EQ(p[0], 38);
      ASSERT_EQ(p[background_at], 48);
      const int pc_colours[2] = {attr & 0x0F, attr >> 4};
      const std::optional<std::array<int, 3>> drawn[2] = {ExtendedColour(p, 0),
                                                          ExtendedColour(p, background_at)};
      for (int which = 0; which < 2; ++which) {
        ASSERT_TRUE(drawn[which]) << Visible(colours[0].str());
        const auto& want = kPc[static_cast<std::size_t>(pc_colours[which])];
        double squares = 0;
        for (std::size_t c = 0; c < 3; ++c) {
          squares += ((*drawn[which])[c] - want[c]) * ((*drawn[which])[c] - want[c]);
        }
        EXPECT_LE(std::sqrt(squares), 15.0) << Visible(colours[0].str());
      }
    }
  }
}

TEST(ScreenRendererColourTest, The256ColourPathTakesTheNearestOfTheCubeAndTheGreys) {
  // Black and white from the cube; the PC's greys from the ramp, nearer than
  // the cube's 95 and 175; its 170 and 85 as the cube's 175 and 95 elsewhere.
  const int expected[16] = {16, 19, 34, 37, 124, 127, 130, 248, 240, 63, 83, 87, 203, 207, 227, 231};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(Nearest256Colour(pc), expected[pc]) << "PC colour " << pc;
  ScreenRenderer renderer(ColourDepth::k256, TextEncoding::kUtf8);
  EXPECT_NE(renderer.Render(Blank(Attribute(kWhite, kBlue)), kHidden).find("\x1b[38;5;231;48;5;19m"), std::string::npos);
}

// The 88-colour palette: a 4x4x4 cube of 0, 139, 205 and 255 from 16 on,
// then greys from 80. The PC's 85 and 170 both come out as the cube's 139;
// its greys as the ramp's 92 and 162; brown as the cube's dark yellow.
TEST(ScreenRendererColourTest, The88ColourPathTakesTheNearestOfItsCubeAndGreys) {
  const int expected[16] = {16, 17, 20, 21, 32, 33, 36, 84, 81, 39, 45, 47, 69, 71, 77, 79};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(Nearest88Colour(pc), expected[pc]) << "PC colour " << pc;
  ScreenRenderer renderer(ColourDepth::k88, TextEncoding::kUtf8);
  const std::string light_blue_on_blue = "\x1b[0m\x1b[2J\x1b[?25l\x1b[H\x1b[38;5;39;48;5;17m ";
  EXPECT_BYTES(renderer.Render(Blank(Attribute(kLightBlue, kBlue)), kHidden)
                   .substr(0, light_blue_on_blue.size()),
               light_blue_on_blue);
}

// Under rxvt-unicode's terminfo entry (colors#88) a frame in every attribute,
// and one where each cell changes only its foreground or its background,
// select colours only from the 88 palette and never the terminal's own
// sixteen: every SGR is a reset or 38;5;n or 48;5;n with n from 16 to 87.
TEST(ScreenRendererColourTest, Rxvt88ColourEntryGetsOnlyCodesOfItsPalette) {
  const TerminfoEntry entry = testing::SystemTerminfoEntry("rxvt-unicode");
  ASSERT_TRUE(entry.known);
  const ColourDepth depth =
      ColourDepthFor("rxvt-unicode", "", {entry.colour_count, entry.direct_colour});
  ASSERT_EQ(depth, ColourDepth::k88);
  ScreenRenderer renderer(depth, TextEncoding::kUtf8);
  ScreenCells every_attribute;
  ScreenCells one_part_changes;
  for (std::size_t i = 0; i < every_attribute.size(); ++i) {
    const auto attr = static_cast<std::uint8_t>(i % 256);
    every_attribute[i] = Cell{'x', Attr::FromByte(attr)};
    const auto step = static_cast<std::uint8_t>(i / 2 % 16);
    one_part_changes[i] =
        Cell{'y', Attr::FromByte(static_cast<std::uint8_t>(i % 2 == 0 ? step : step << 4))};
  }
  const std::regex sgr("\x1b\\[([0-9;]*)m");
  for (const ScreenCells* frame : {&every_attribute, &one_part_changes}) {
    const std::string bytes = renderer.Render(*frame, kHidden);
    int selections = 0;
    for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), sgr);
         it != std::sregex_iterator(); ++it) {
      std::vector<int> p;
      std::stringstream parameters((*it)[1].str());
      for (std::string number; std::getline(parameters, number, ';');) p.push_back(std::stoi(number));
      for (std::size_t i = 0; i < p.size(); ++i) {
        if (p[i] == 0 && p.size() == 1) continue;
        ASSERT_TRUE((p[i] == 38 || p[i] == 48) && i + 2 < p.size() && p[i + 1] == 5)
            << Visible((*it)[0].str());
        EXPECT_GE(p[i + 2], 16) << Visible((*it)[0].str());
        EXPECT_LT(p[i + 2], 88) << Visible((*it)[0].str());
        i += 2;
        ++selections;
      }
    }
    EXPECT_GT(selections, 100) << "the frame changed its colours cell by cell";
  }
}

class TrueColourRendererTest : public ScreenRendererTest {
 protected:
  TrueColourRendererTest() : ScreenRendererTest(ColourDepth::kTrueColour) {}
};

TEST_F(TrueColourRendererTest, ResendsOnlyTheColourThatChanged) {
  Put(frame_, 4, 3, 'A', Attribute(kYellow, kBlue));
  Put(frame_, 5, 3, 'B', Attribute(kYellow, kBlue));
  Put(frame_, 6, 3, 'C', Attribute(kWhite, kBlue));  // foreground alone changes
  Put(frame_, 7, 3, 'D', Attribute(kWhite, kRed));   // background alone changes
  EXPECT_BYTES(Render(), "\x1b[3;4H\x1b[38;2;255;255;85;48;2;0;0;170mAB\x1b[38;2;255;255;255mC"
                         "\x1b[48;2;170;0;0mD");
}

// Only the clock changes while the program waits: a second's worth of bytes
// is the move to the changed digits and the digits, with no colour at all.
TEST(ScreenRendererIdleTest, ClockTickWritesNoColourAndFewBytes) {
  const std::regex kSgr("\x1b\\[[0-9;]*m");
  for (ColourDepth depth : {ColourDepth::k16, ColourDepth::kTrueColour, ColourDepth::kMonochrome}) {
    ScreenRenderer renderer(depth, TextEncoding::kUtf8);
    ScreenCells frame = Blank(Attribute(kWhite, kBlue));
    for (int col = 1; col <= kScreenColumns; ++col)
      Put(frame, col, 1, ' ', Attribute(kBlack, kLightGrey));
    renderer.Render(frame, kHidden);
    std::size_t bytes = 0;
    const int seconds = 120;
    for (int second = 1; second <= seconds; ++second) {
      const std::string clock = "12:0" + std::to_string(second / 60) + ":" +
                                std::to_string(second % 60 / 10) + std::to_string(second % 10) +
                                " p.m.";
      for (std::size_t i = 0; i < clock.size(); ++i) {
        Put(frame, 67 + static_cast<int>(i), 1, clock[i], Attribute(kBlack, kLightGrey));
      }
      const std::string& tick = renderer.Render(frame, kHidden);
      if (second > 1) {
        EXPECT_FALSE(std::regex_search(tick, kSgr)) << Visible(tick);
        bytes += tick.size();
      }
    }
    EXPECT_LE(static_cast<double>(bytes) / (seconds - 1), 8.0)
        << "depth " << static_cast<int>(depth);
  }
}

class EightColourRendererTest : public ScreenRendererTest {
 protected:
  EightColourRendererTest() : ScreenRendererTest(ColourDepth::k8) {}
};

TEST_F(EightColourRendererTest, BrightForegroundIsBoldAndBrightBackgroundIsNormal) {
  Put(frame_, 1, 2, 'A', Attribute(kYellow, kLightBlue));  // bright yellow on bright blue
  Put(frame_, 2, 2, 'B', Attribute(kYellow, kBlue));  // the same once the bright background drops
  Put(frame_, 3, 2, 'C', Attribute(kLightGrey, kBlue));
  Put(frame_, 4, 2, 'D', Attribute(kLightBlue, kLightRed));  // bright blue on bright red
  Put(frame_, 5, 2, 'E', Attribute(kLightGreen, kLightRed));  // still bright: bold is kept
  EXPECT_BYTES(Render(), "\x1b[2H\x1b[1;33;44mAB\x1b[22;37mC\x1b[1;34;41mD\x1b[32mE");
}

class MonochromeRendererTest : public ScreenRendererTest {
 protected:
  MonochromeRendererTest() : ScreenRendererTest(ColourDepth::kMonochrome) {}
};

// From a look the terminal's state is not known in: a reset, then what is on.
TEST(ScreenRendererMonochromeTest, LightBackgroundsAreReverseAndBrightForegroundsBold) {
  const struct {
    Attr attr;
    const char* sgr;
  } cases[] = {
      {Attribute(kLightGrey), "0"},         // light grey on black
      {Attribute(kLightGrey, kBlue), "0"},  // light grey on blue
      {Attribute(kBlack, kBrown), "0"},     // black on brown
      {Attribute(kBlack, kLightGrey),
       "0;7"},  // black on light grey: a menu highlight, a focused button
      {Attribute(kRed, kLightGrey), "0;7"},       // red on light grey
      {Attribute(kLightGrey, kDarkGrey), "0;7"},  // light grey on dark grey (bright background)
      {Attribute(kWhite, kBlue), "0;1"},          // white on blue
      {Attribute(kLightGreen, kBlue), "0;1"},     // light green on blue
      {Attribute(kDarkGrey), "0"},  // dark grey on black: a shadow, no brighter than the text
      {Attribute(kDarkGrey, kLightGrey), "0;7"},  // dark grey on light grey
      {Attribute(kYellow, kLightGrey), "0;1;7"},  // yellow on light grey
  };
  for (const auto& c : cases) {
    ScreenRenderer renderer(ColourDepth::kMonochrome, TextEncoding::kUtf8);
    const std::string expected =
        "\x1b[0m\x1b[2J\x1b[?25l\x1b[H\x1b[" + std::string(c.sgr) + "m" + std::string(80, ' ');
    const std::string bytes = renderer.Render(Blank(c.attr), kHidden);
    EXPECT_EQ(Visible(bytes.substr(0, expected.size())), Visible(expected))
        << ::testing::PrintToString(c.attr);
  }
}

TEST_F(MonochromeRendererTest, ChangesOnlyTheLookThatDiffers) {
  Put(frame_, 1, 2, 'A', Attribute(kBlack, kLightGrey));
  Put(frame_, 2, 2, 'B', Attribute(kWhite, kBlue));
  Put(frame_, 3, 2, 'C', Attribute(kLightGreen, kBlue));  // another colour, the same look
  Put(frame_, 4, 2, 'D', Attribute(kLightGrey));
  Put(frame_, 5, 2, 'E', Attribute(kLightGrey, kBlue));
  EXPECT_BYTES(Render(), "\x1b[2H\x1b[7mA\x1b[1;27mBC\x1b[22mDE");
}

TEST(ScreenRendererGlyphTest, DrawsCp437AsUtf8OrAsciiStandIns) {
  ScreenCells frame = Blank();
  Put(frame, 1, 1, static_cast<char>(glyphs::kHorizontalLine));
  Put(frame, 2, 1, static_cast<char>(glyphs::kLightShade));
  Put(frame, 3, 1, static_cast<char>(1));
  ScreenRenderer utf8(ColourDepth::k16, TextEncoding::kUtf8);
  ScreenRenderer ascii(ColourDepth::k16, TextEncoding::kSingleByte);
  EXPECT_NE(utf8.Render(frame, kHidden).find("\x1b[37;40m\u2500\u2591\u263A "), std::string::npos);
  const std::string& stand_ins = ascii.Render(frame, kHidden);
  EXPECT_NE(stand_ins.find("\x1b[37;40m-:o "), std::string::npos);
  EXPECT_EQ(stand_ins.find_first_of("\x0e\x0f"), std::string::npos);
  EXPECT_EQ(stand_ins.find("\x1b("), std::string::npos);
}

// xterm's line-drawing set, selected as G0 and back.
LineDrawingSet XtermLines() {
  return LineDrawingSet::FromTerminfo("``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~",
                                      "\x1b(0", "\x1b(B", "");
}

// tmux's, made G1 and shifted in and out.
LineDrawingSet TmuxLines() {
  return LineDrawingSet::FromTerminfo(
      "++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~", "\x0e", "\x0f",
      "\x1b(B\x1b)0");
}

TEST(ScreenRendererGlyphTest, LinesAndShadesFromTheSetAndTheRestAsStandIns) {
  ScreenCells frame = Blank();
  // A single corner, a double line, a mixed corner, a letter, a shade, a
  // half block and a square the set lacks, and a letter the set would draw
  // as a line.
  const std::string row = testing::Cp437Text("┌═╕A▒▄■q");
  for (std::size_t i = 0; i < row.size(); ++i) Put(frame, static_cast<int>(i) + 1, 1, row[i]);
  Put(frame, kScreenColumns, kScreenRows, static_cast<char>(glyphs::kBottomRightCorner));
  ScreenRenderer renderer(ColourDepth::k16, TextEncoding::kSingleByte, XtermLines());
  const std::string& bytes = renderer.Render(frame, kHidden);
  EXPECT_NE(bytes.find("\x1b[37;40m\x1b(0lqk\x1b(BA\x1b(0a\x1b(B_#q "), std::string::npos)
      << Visible(bytes);
  // Arrows, triangles and blocks are stand-ins even where the set has
  // characters for them: the VT100's has none.
  ScreenCells others = Blank();
  const std::string more = testing::Cp437Text("►▲↓█│");
  for (std::size_t i = 0; i < more.size(); ++i) Put(others, static_cast<int>(i) + 1, 1, more[i]);
  ScreenRenderer tmux(ColourDepth::k16, TextEncoding::kSingleByte, TmuxLines());
  EXPECT_NE(tmux.Render(others, kHidden).find(">^v#\x0ex\x0f"), std::string::npos);
  // The frame ends in the normal set, also after a line in its last cell.
  EXPECT_EQ(bytes.substr(bytes.size() - 8), " \x1b(0j\x1b(B") << Visible(bytes.substr(bytes.size() - 8));
}

// The probe of the repeat writes the glyph the frame repeats beyond ASCII as
// the frame writes it: the shade in UTF-8, a line from the line-drawing set,
// none where every glyph is ASCII. A terminal that repeats only ASCII (tmux)
// is told to repeat no line either, since its line is not ASCII to the probe.
TEST(ScreenRendererGlyphTest, TheProbeWritesTheGlyphsTheFrameRepeatsAsTheFrameDoes) {
  const ScreenRenderer utf8(ColourDepth::k16, TextEncoding::kUtf8);
  const ScreenRenderer lines(ColourDepth::k16, TextEncoding::kSingleByte, TmuxLines());
  const ScreenRenderer ascii(ColourDepth::k16, TextEncoding::kSingleByte);
  EXPECT_EQ(utf8.LoneGlyphBeyondAscii().value_or(RepeatProbe::Glyph{}).written, "\u2591");
  const auto line = lines.LoneGlyphBeyondAscii();
  ASSERT_TRUE(line);
  EXPECT_EQ(line->written, "\x1b(B\x1b)0\x0eq");
  EXPECT_EQ(line->after, "\x0f");
  EXPECT_FALSE(ascii.LoneGlyphBeyondAscii());
  EXPECT_EQ(lines.LoneGlyph('x').written, "x");

  ScreenCells frame = Blank();
  for (int col = 1; col <= 20; ++col) {
    Put(frame, col, 1, static_cast<char>(glyphs::kHorizontalLine));
    Put(frame, col, 2, '=');
  }
  ScreenRenderer tmux(ColourDepth::k16, TextEncoding::kSingleByte, TmuxLines());
  tmux.SetRepeats({true, true});
  const std::string& bytes = tmux.Render(frame, kHidden);
  EXPECT_NE(bytes.find("\x0e" + std::string(20, 'q') + "\x0f"), std::string::npos)
      << Visible(bytes);
  EXPECT_NE(bytes.find("=\x1b[19b"), std::string::npos) << Visible(bytes);
}

// A changed cell beside an unchanged one switches for itself: the diff does
// not take the set to be what the last frame drew beside it.
TEST(ScreenRendererGlyphTest, APartialRedrawSwitchesExactlyWhereItsCellsNeed) {
  ScreenCells frame = Blank();
  for (int col = 1; col <= 3; ++col) Put(frame, col, 1, static_cast<char>(glyphs::kHorizontalLine));
  ScreenRenderer renderer(ColourDepth::k16, TextEncoding::kSingleByte, TmuxLines());
  renderer.Render(frame, kHidden);
  // A letter in the middle of the line, and a line after it.
  Put(frame, 2, 1, 'B');
  Put(frame, 4, 1, static_cast<char>(glyphs::kVerticalLine));
  EXPECT_BYTES(renderer.Render(frame, kHidden), "\x1b[1;2HB\x1b[C\x0ex\x0f");
  // A letter after the line, alone: the last frame ended in the normal set.
  Put(frame, 5, 1, 'C');
  EXPECT_BYTES(renderer.Render(frame, kHidden), "C");
  // A line alone.
  Put(frame, 2, 1, static_cast<char>(glyphs::kDoubleHorizontal));
  EXPECT_BYTES(renderer.Render(frame, kHidden), "\x1b[4D\x0eq\x0f");
}

// Whoever had the terminal meanwhile may have changed its sets: a redraw
// in full makes the set reachable again and says which one is in use.
TEST(ScreenRendererGlyphTest, AFullRedrawEnablesTheSetAndSelectsOneBeforeItsFirstGlyph) {
  ScreenCells frame = Blank();
  ScreenRenderer renderer(ColourDepth::k16, TextEncoding::kSingleByte, TmuxLines());
  renderer.Render(frame, kHidden);
  renderer.Invalidate();
  const std::string& bytes = renderer.Render(frame, kHidden);
  const std::string start = "\x1b[0m\x1b[2J\x1b(B\x1b)0\x1b[?25l\x1b[H\x1b[37;40m\x0f ";
  EXPECT_BYTES(bytes.substr(0, start.size()), start);
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\x0f'), 1);
}

// The VT52's set has a horizontal line and no corners: a box is all ASCII,
// and the set is never entered.
TEST(ScreenRendererGlyphTest, WithASetThatLacksCornersEveryLineIsAStandIn) {
  const LineDrawingSet vt52 = testing::SystemTerminfoEntry("vt52").line_drawing;
  ASSERT_FALSE(vt52.empty());
  ScreenCells frame = Blank();
  const char box[3][4] = {"\xda\xc4\xbf", "\xb3 \xb3", "\xc0\xc4\xd9"};
  for (int row = 1; row <= 3; ++row) {
    for (int col = 1; col <= 3; ++col) Put(frame, col, row, box[row - 1][col - 1]);
  }
  ScreenRenderer renderer(ColourDepth::kMonochrome, TextEncoding::kSingleByte, vt52);
  const std::string& bytes = renderer.Render(frame, kHidden);
  EXPECT_NE(bytes.find("+-+"), std::string::npos) << Visible(bytes);
  EXPECT_NE(bytes.find("| |"), std::string::npos) << Visible(bytes);
  EXPECT_EQ(bytes.find(vt52.enter()), std::string::npos) << Visible(bytes);
  EXPECT_FALSE(renderer.DrawsLines());
}

TEST(ScreenRendererGlyphTest, InUtf8TheSetIsNeverUsed) {
  ScreenCells frame = Blank();
  Put(frame, 1, 1, static_cast<char>(glyphs::kHorizontalLine));
  ScreenRenderer renderer(ColourDepth::k16, TextEncoding::kUtf8, TmuxLines());
  const std::string& bytes = renderer.Render(frame, kHidden);
  EXPECT_NE(bytes.find("\u2500 "), std::string::npos);
  EXPECT_EQ(bytes.find_first_of("\x0e\x0f"), std::string::npos);
}

}  // namespace
}  // namespace ostravander::terminal
