/*
 * Draws the program's frame on a headless host and compares each cell, the hidden cursor and the
 * reset quit flag with what is expected.
 */
#include "shell/screen_frame.h"

#include <gtest/gtest.h>

#include "support/harness.h"
#include "support/program_screens.h"

namespace ostravander::shell {
namespace {

using enum platform::PcColour;
using platform::Attribute;

TEST(ScreenFrameTest, DrawsTheFrameCellForCellWithTheClockFieldStillBlank) {
  testing::Harness h;
  ProgramFlags flags;
  // Set beforehand, so the last check can tell a reset from a flag that was false all along.
  flags.quit_requested = true;
  DrawScreenFrame(h.toolkit, flags);
  h.toolkit.Present();
  EXPECT_TRUE(testing::SameScreen(testing::ExpectedFrame(), h.Shown()));
  EXPECT_TRUE(
      testing::RunIs(h.Shown(), 67, 1, std::string(12, ' '), Attribute(kBlack, kLightGrey)));
  EXPECT_FALSE(h.host.Cursor().visible);
  EXPECT_FALSE(flags.quit_requested);
}

}  // namespace
}  // namespace ostravander::shell
