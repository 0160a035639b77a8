/*
 * Tests the golden screen helpers that other tests rely on, from three sides. Compile-time checks
 * keep characters and attributes from being swapped, one test reads the failure report of two
 * screens that differ in known cells, and the others compare equal screens built in different ways
 * and screens with a cursor. The report is checked by searching for fragments of its text, so its
 * layout and wording are part of what these tests fix.
 */
#include "support/golden_screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <type_traits>

#include "support/cp437_text.h"
#include "support/harness.h"

namespace ostravander::testing {
namespace {

using enum platform::PcColour;
using platform::Attribute;

// A glyph, a number or a lone colour does not pass for an attribute, nor an
// attribute for a glyph: a call with the two swapped does not compile.
static_assert(!std::is_convertible_v<std::uint8_t, platform::Attr>);
static_assert(!std::is_convertible_v<int, platform::Attr>);
static_assert(!std::is_convertible_v<platform::PcColour, platform::Attr>);
static_assert(!std::is_convertible_v<platform::Attr, std::uint8_t>);
// The call with its arguments in the right order must compile; without this check, the one below
// could hold for a reason other than the swap.
static_assert(std::is_invocable_v<decltype(&Golden::Fill), Golden&, const toolkit::Rect&,
                                  std::uint8_t, platform::Attr>);
static_assert(!std::is_invocable_v<decltype(&Golden::Fill), Golden&, const toolkit::Rect&,
                                   platform::Attr, std::uint8_t>);

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(GoldenScreenTest, AFailureShowsBothScreensTheAttributesOfRowsThatDifferAndEachCell) {
  Golden expected;
  expected.Fill({1, 1, 80, 1}, ' ', Attribute(kBlack, kLightGrey))
      .Text(3, 1, "Ostravander", Attribute(kRed, kLightGrey));
  expected.Frame({1, 3, 6, 5}, Attribute(kWhite, kBlue), Attribute(kWhite, kBlue));
  // Starting from a copy of the expected cells leaves the two changes on the next line as the only
  // differences.
  Golden found(expected.Cells());
  // One difference of each sort: the 'O' keeps its character and changes colour, while the cell at
  // (1, 4) is given no attribute and so changes its character only.
  found.Text(3, 1, "O", Attribute(kBlack, kLightGrey)).Text(1, 4, testing::Cp437Text("─"));

  const std::string report = SameScreen(expected, found.Cells()).failure_message();
  EXPECT_TRUE(Contains(report, "2 cells differ")) << report;
  // Expected and found side by side, row beside row.
  EXPECT_TRUE(Contains(report, "\n     expected" + std::string(76, ' ') + "found\n")) << report;
  EXPECT_TRUE(Contains(report, "\n> 1 |  Ostravander" + std::string(67, ' ') + "|  |  Ostravander" +
                                   std::string(67, ' ') + "|"))
      << report;
  // Row 3 is the same on both sides, so it is shown without the '>' mark.
  EXPECT_TRUE(Contains(report, "\n  3 |┌────┐" + std::string(74, ' ') + "|  |┌────┐"))
      << report;
  EXPECT_TRUE(Contains(report, "\n> 4 |│    │" + std::string(74, ' ') + "|  |─    │"))
      << report;
  EXPECT_TRUE(Contains(report,
                       "row 1 expected: 1-2 black on light grey, 3-13 red on light grey, "
                       "14-80 black on light grey"))
      << report;
  // The recoloured 'O' at column 3 joins the black run, which moves the start of the red one from
  // 3 to 4.
  EXPECT_TRUE(Contains(report,
                       "row 1 found:    1-3 black on light grey, 4-13 red on light grey, "
                       "14-80 black on light grey"))
      << report;
  EXPECT_FALSE(Contains(report, "row 3 expected")) << report;
  EXPECT_TRUE(Contains(report,
                       "at (3, 1): expected 'O' (byte 79) red on light grey, "
                       "found 'O' (byte 79) black on light grey"))
      << report;
  EXPECT_TRUE(Contains(report,
                       "at (1, 4): expected '│' (byte 179) white on blue, "
                       "found '─' (byte 196) white on blue"))
      << report;
}

TEST(GoldenScreenTest, RowsOfGlyphsAndAnAttributeMapHoldTheSameCellsAsPaintingCalls) {
  Golden painted;
  // The frame comes first because it blanks its interior and draws its whole border; the title and
  // the glyphs are then painted over it.
  painted.Frame({2, 2, 12, 4}, Attribute(kLightCyan, kBlue), Attribute(kWhite, kBlue))
      .Text(4, 2, " Menu ", Attribute(kYellow, kBlue))
      .Text(3, 3, testing::Cp437Text("■ ░►"), Attribute(kLightGreen, kBlue));
  painted.Shadow({2, 2, 12, 4});
  Golden written;
  written.Rows(2, 2, {
      "┌─ Menu ──┐",
      "│■ ░►     │",
      "└─────────┘",
  });
  // The map is two columns wider and one row taller than the frame, to take in the shadow: columns
  // 13 and 14 beside rows 3 and 4, and columns 4 to 14 on row 5. The blanks at the start of the
  // last row leave columns 2 and 3 as they were.
  written.AttrRows(2, 2,
                   {
                       "bbmmmmmmbbb",
                       "bggggwwwwwb..",
                       "bbbbbbbbbbb..",
                       "  ...........",
                   },
                   {{'b', Attribute(kLightCyan, kBlue)},
                    {'w', Attribute(kWhite, kBlue)},
                    {'m', Attribute(kYellow, kBlue)},
                    {'g', Attribute(kLightGreen, kBlue)},
                    {'.', Attribute(kDarkGrey)}});
  EXPECT_TRUE(SameScreen(painted, written.Cells()));
}

// Compared with a host, a golden screen that names a cursor checks it too,
// and a failure shows both cursors.
TEST(GoldenScreenTest, AScreenComparedWithAHostComparesTheCursorItNames) {
  Harness h;
  h.toolkit.screen().SetCursorPosition(7, 9);
  h.toolkit.Present();
  // Only the cells are taken over, so this screen names no cursor and the first comparison passes
  // wherever the host's cursor stands.
  const Golden screen(h.Shown());
  EXPECT_TRUE(SameScreen(screen, h.host));
  // Cursor changes the screen it is called on, so each check works on a copy and leaves the
  // original without one.
  EXPECT_TRUE(SameScreen(Golden(screen).Cursor(7, 9), h.host));
  const std::string moved = SameScreen(Golden(screen).Cursor(8, 9), h.host).failure_message();
  EXPECT_TRUE(Contains(moved, "0 cells differ, and the cursor:")) << moved;
  EXPECT_TRUE(Contains(moved, "cursor: expected (8, 9), found (7, 9)")) << moved;
  // The position matches here, so visibility alone has to make the comparison fail.
  const std::string hidden =
      SameScreen(Golden(screen).Cursor(7, 9, false), h.host).failure_message();
  EXPECT_TRUE(Contains(hidden, "cursor: expected (7, 9), hidden, found (7, 9)")) << hidden;
}

}  // namespace
}  // namespace ostravander::testing
