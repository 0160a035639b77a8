#include "support/golden_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace ostravander::testing {
namespace {

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(GoldenScreenTest, AFailureShowsBothScreensTheAttributesOfRowsThatDifferAndEachCell) {
  Golden expected;
  expected.Fill({1, 1, 80, 1}, ' ', 0x70).Text(3, 1, "Ostravander", 0x74);
  expected.Frame({1, 3, 6, 5}, 0x1F, 0x1F);
  Golden found(expected.Cells());
  found.Text(3, 1, "O", 0x70).Text(1, 4, "\xC4");

  const std::string report = SameScreen(expected, found.Cells()).failure_message();
  EXPECT_TRUE(Contains(report, "2 cells differ")) << report;
  EXPECT_TRUE(Contains(report, "expected:\n> 1 |  Ostravander" + std::string(67, ' ') + "|"))
      << report;
  EXPECT_TRUE(Contains(report, "\n  3 |┌────┐")) << report;
  EXPECT_TRUE(Contains(report, "found:\n> 1 |")) << report;
  EXPECT_TRUE(Contains(report, "\n> 4 |─    │")) << report;
  EXPECT_TRUE(Contains(report, "row 1 expected: 1-2 70, 3-13 74, 14-80 70")) << report;
  EXPECT_TRUE(Contains(report, "row 1 found:    1-3 70, 4-13 74, 14-80 70")) << report;
  EXPECT_FALSE(Contains(report, "row 3 expected")) << report;
  EXPECT_TRUE(Contains(report, "at (3, 1): expected 'O' (byte 79) red on light grey (74), "
                               "found 'O' (byte 79) black on light grey (70)"))
      << report;
  EXPECT_TRUE(Contains(report, "at (1, 4): expected '│' (byte 179) white on blue (1F), "
                               "found '─' (byte 196) white on blue (1F)"))
      << report;
}

TEST(GoldenScreenTest, RowsOfGlyphsAndAnAttributeMapHoldTheSameCellsAsPaintingCalls) {
  Golden painted;
  painted.Frame({2, 2, 12, 4}, 0x1B, 0x1F).Text(4, 2, " Menu ", 0x1E).Text(3, 3, "\xFE \xB0\x10", 0x1A);
  painted.Shadow({2, 2, 12, 4});
  Golden written;
  written.Rows(2, 2, {
      "┌─ Menu ──┐",
      "│■ ░►     │",
      "└─────────┘",
  });
  written.AttrRows(2, 2, {
      "bbmmmmmmbbb",
      "bggggwwwwwb..",
      "bbbbbbbbbbb..",
      "  ...........",
  }, {{'b', 0x1B}, {'w', 0x1F}, {'m', 0x1E}, {'g', 0x1A}, {'.', 8}});
  EXPECT_TRUE(SameScreen(painted, written.Cells()));
}

}  // namespace
}  // namespace ostravander::testing
