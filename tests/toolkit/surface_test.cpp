/*
 * Checks how a surface, a rectangle of the screen with its own positions counted from 1, turns
 * local positions into screen cells and cuts what falls outside. The tests draw through the
 * surface and mostly read the screen itself, so an error in the offset shows as well as one in the
 * cutting.
 */
#include "toolkit/surface.h"

#include <gtest/gtest.h>

#include <string>

#include "support/cp437_text.h"

namespace ostravander::toolkit {
namespace {

using enum platform::PcColour;
using platform::Attribute;

// Attribute 0 is black on black, a colour like any other: a button's shadow
// cast on a black background takes it. Only WritePlain keeps the colours.
TEST(SurfaceTest, WriteAtSetsTheAttributeGivenEvenBlackOnBlack) {
  Screen screen;
  Surface area(screen, {11, 6, 20, 8});
  area.Fill(area.Local(), {'.', Attribute(kWhite, kBlue)});
  area.WriteAt(2, 1, Attribute(kBlack), "ab");
  // Local (2, 2) is screen (12, 7), so the 'd' lands on (13, 7) and keeps the white on blue of the
  // fill.
  area.WritePlain(2, 2, "cd");
  EXPECT_EQ(screen.At(12, 6), (Cell{'a', Attribute(kBlack)}));
  EXPECT_EQ(screen.At(13, 7), (Cell{'d', Attribute(kWhite, kBlue)}));
}

TEST(SurfaceTest, FillsRecoloursAndFramesInLocalPositionsCutAtItsArea) {
  Screen screen;
  Surface area(screen, {11, 6, 14, 8});
  area.Fill({0, 0, 9, 9}, {'x', Attribute(kBlack, kLightGrey)});
  // The order matters: the frame is drawn last and covers the edge of the recoloured part. Only
  // the middle cell, (13, 7), still has the 'x' with yellow on red.
  area.Recolour({2, 2, 9, 9}, Attribute(kYellow, kRed));
  area.DrawFrame({2, 1, 4, 3}, FrameStyle::kDouble, Attribute(kWhite, kBlue));
  // Reads one column more on each side than the area's 11 to 14, so that a write past its edges
  // would show.
  const auto row = [&](int y) {
    std::string text;
    for (int x = 10; x <= 15; ++x) text += static_cast<char>(screen.At(x, y).ch);
    return text;
  };
  EXPECT_EQ(row(5), "      ");
  EXPECT_EQ(row(6), testing::Cp437Text(" x╔═╗ "));
  EXPECT_EQ(row(7), testing::Cp437Text(" x║x║ "));
  EXPECT_EQ(row(8), testing::Cp437Text(" x╚═╝ "));
  EXPECT_EQ(row(9), "      ");
  EXPECT_EQ(screen.At(11, 7).attr, Attribute(kBlack, kLightGrey));
  EXPECT_EQ(screen.At(13, 7), (Cell{'x', Attribute(kYellow, kRed)}));
  EXPECT_EQ(screen.At(12, 8).attr, Attribute(kWhite, kBlue));
}

TEST(SurfaceTest, WritesDownAColumnCutAtItsArea) {
  Screen screen;
  Surface area(screen, {11, 6, 14, 8});
  // Row 0 lies just above the area, so 'a' is lost, "bcd" fills rows 6 to 8 and 'e' falls below.
  area.WriteDownAt(2, 0, Attribute(kWhite, kBlue), "abcde");
  const auto column = [&](int x) {
    std::string text;
    for (int y = 5; y <= 9; ++y) text += static_cast<char>(screen.At(x, y).ch);
    return text;
  };
  EXPECT_EQ(column(12), " bcd ");
  EXPECT_EQ(screen.At(12, 7).attr, Attribute(kWhite, kBlue));
  EXPECT_EQ(area.LocalCol(12), 2);
  // Conversion to local positions does not clamp: screen row 5 is above the area and gives 0.
  EXPECT_EQ(area.LocalRow(5), 0);
}

// The cursor stays on a cell of the surface that the screen shows, unless
// none is on the screen.
TEST(SurfaceTest, TheCursorIsKeptWithinTheSurfaceOnTheScreen) {
  struct Case {
    const char* name;
    Rect area;
    int col;
    int row;
    int screen_col;
    int screen_row;
  };
  // Local (12, 9) would be screen (22, 14) and is held at (20, 8). Local (16, 8) in the fourth
  // case is (90, 29), inside the surface but held at the screen's corner.
  const Case cases[] = {
      {"inside", {11, 6, 20, 8}, 3, 2, 13, 7},
      {"past the right and the bottom", {11, 6, 20, 8}, 12, 9, 20, 8},
      {"before the left and above the top", {11, 6, 20, 8}, 0, -3, 11, 6},
      {"beyond the screen's corner", {75, 22, 90, 30}, 16, 8, 80, 25},
      {"a surface below the screen", {11, 30, 20, 32}, 2, 1, 12, 30},
  };
  for (const Case& c : cases) {
    Screen screen;
    Surface(screen, c.area).MoveCursor(c.col, c.row);
    EXPECT_EQ(screen.Cursor().col, c.screen_col) << c.name;
    EXPECT_EQ(screen.Cursor().row, c.screen_row) << c.name;
  }
}

}  // namespace
}  // namespace ostravander::toolkit
