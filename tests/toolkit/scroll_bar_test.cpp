/*
 * Draws scroll bars of several lengths and both axes on a fresh screen, then reads the cells back
 * along the bar and compares them as one string.
 */
#include "toolkit/scroll_bar.h"

#include <gtest/gtest.h>

#include <string>

#include "support/cp437_text.h"

namespace ostravander::toolkit {
namespace {

using enum platform::PcColour;
using platform::Attribute;

using Axis = ScrollBar::Axis;

// The bar lies at its surface's positions, with a blank cell read on each
// side of it to show it goes no further.
TEST(ScrollBarTest, DrawsArrowsTrackAndMarkerAtTheSurfacesPositions) {
  struct Case {
    const char* name;
    Axis axis;
    int last;
    int position;
    int last_position;
    std::string cells;
  };
  // With last = 7 the arrows take cells 2 and 7, leaving a track of four, 3 to 6. Position 5 of 9
  // is halfway, between the second and third track cells, and the marker goes to the second.
  const Case cases[] = {
      {"nothing to scroll", Axis::kVertical, 7, 1, 1, testing::Cp437Text(" ▲■░░░▼ ")},
      {"the last position ends the track", Axis::kVertical, 7, 9, 9,
       testing::Cp437Text(" ▲░░░■▼ ")},
      {"a middle position", Axis::kHorizontal, 7, 5, 9, testing::Cp437Text(" ◄░■░░► ")},
      {"too short for a track", Axis::kHorizontal, 3, 2, 9, testing::Cp437Text(" ◄► ")},
      {"a single cell is no bar", Axis::kVertical, 2, 1, 1, "   "},
  };
  for (const Case& c : cases) {
    Screen screen;
    Surface surface(screen, {11, 6, 30, 20});
    const int across = 10;
    ScrollBar(c.axis, across, 2, c.last)
        .Draw(surface, Attribute(kWhite, kBlue), c.position, c.last_position);
    std::string shown;
    // Reading from 1 to last + 1 takes in the blank cell at either end, so each expected string
    // has last + 1 characters.
    for (int along = 1; along <= c.last + 1; ++along) {
      const Cell cell = c.axis == Axis::kVertical ? surface.At(across, along)
                                                  : surface.At(along, across);
      shown += static_cast<char>(cell.ch);
    }
    EXPECT_EQ(shown, c.cells) << c.name;
  }
}

}  // namespace
}  // namespace ostravander::toolkit
