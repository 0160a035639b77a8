#include "shell/screen_frame.h"

#include <gtest/gtest.h>

#include "support/harness.h"

namespace ostravander::shell {
namespace {

TEST(ScreenFrameTest, DrawsTheFrameCellForCellWithTheClockFieldStillBlank) {
  testing::Harness h;
  h.flags.quit_requested = true;
  DrawScreenFrame(h.toolkit, h.flags);
  h.toolkit.Present();
  EXPECT_TRUE(testing::SameScreen(testing::ExpectedFrame(), h.Shown()));
  EXPECT_TRUE(testing::RunIs(h.Shown(), 67, 1, std::string(12, ' '), 112));
  EXPECT_FALSE(h.host.Cursor().visible);
  EXPECT_FALSE(h.flags.quit_requested);
}

TEST(ScreenFrameTest, SetsTheProgramsColourScheme) {
  testing::Harness h;
  DrawScreenFrame(h.toolkit, h.flags);
  const toolkit::ColourScheme& scheme = h.toolkit.Colours();
  EXPECT_EQ(scheme.window.border, 25);
  EXPECT_EQ(scheme.window.body, 31);
  EXPECT_EQ(scheme.window.close_icon, 26);
  EXPECT_EQ(scheme.window.title, 26);
  EXPECT_EQ(scheme.menu.frame, 27);
  EXPECT_EQ(scheme.menu.text, 26);
  EXPECT_EQ(scheme.menu.highlighted_text, 112);
  EXPECT_EQ(scheme.menu.unselectable, 24);
  EXPECT_EQ(scheme.radio.text, 31);
  EXPECT_EQ(scheme.radio.focus_text, 26);
  EXPECT_EQ(scheme.radio.focus_hotkey, 21);
  EXPECT_EQ(scheme.entry_field.focused, 112);
  EXPECT_EQ(scheme.shadow.position, 3);
  EXPECT_EQ(scheme.shadow.attr, 8);
  EXPECT_TRUE(scheme.shadow.RecoloursOnly());
}

}  // namespace
}  // namespace ostravander::shell
