/*
 * Compares the painted backdrop with its expected cells once it has been presented.
 */
#include "support/backdrop.h"

#include <gtest/gtest.h>

#include "support/harness.h"

namespace ostravander::testing {
namespace {

TEST(BackdropTest, PaintsTheExpectedCellsAndKeepsWindowsBetweenTheBars) {
  Harness h;
  DrawBackdrop(h.toolkit);
  h.toolkit.Present();
  EXPECT_TRUE(SameScreen(ExpectedBackdrop(), h.Shown()));
  EXPECT_FALSE(h.host.Cursor().visible);
  // The bars take rows 1 and 25, which leaves rows 2 to 24.
  EXPECT_EQ(h.toolkit.DesktopArea(), (toolkit::Rect{1, 2, 80, 24}));
}

}  // namespace
}  // namespace ostravander::testing
