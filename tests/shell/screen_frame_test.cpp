#include "shell/screen_frame.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/backdrop.h"
#include "support/harness.h"
#include "support/program_screens.h"

namespace ostravander::shell {
namespace {

// Every role of the scheme, in order; a role added to a set of colours stops
// this from compiling until it is named here too.
std::vector<int> AllRoles(const toolkit::ColourScheme& scheme) {
  std::vector<int> roles;
  auto add = [&roles](auto... attrs) { (roles.push_back(attrs), ...); };
  auto add_four = [&add](const auto& set) {
    const auto& [first, second, third, fourth] = set;
    add(first, second, third, fourth);
  };
  add_four(scheme.window);
  const auto& [frame, title, close_icon, highlighted_hotkey, highlighted_text, hotkey, text,
               unselectable] = scheme.menu;
  add(frame, title, close_icon, highlighted_hotkey, highlighted_text, hotkey, text, unselectable);
  add_four(scheme.entry_field);
  add_four(scheme.radio);
  add_four(scheme.label);
  add_four(scheme.button);
  add(static_cast<int>(scheme.shadow.position), scheme.shadow.attr, scheme.shadow.ch);
  return roles;
}

TEST(ScreenFrameTest, DrawsTheFrameCellForCellWithTheClockFieldStillBlank) {
  testing::Harness h;
  ProgramFlags flags;
  flags.quit_requested = true;
  DrawScreenFrame(h.toolkit, flags);
  h.toolkit.Present();
  EXPECT_TRUE(testing::SameScreen(testing::ExpectedFrame(), h.Shown()));
  EXPECT_TRUE(testing::RunIs(h.Shown(), 67, 1, std::string(12, ' '), 112));
  EXPECT_FALSE(h.host.Cursor().visible);
  EXPECT_FALSE(flags.quit_requested);
}

TEST(ScreenFrameTest, SetsTheProgramsColourScheme) {
  testing::Harness h;
  ProgramFlags flags;
  DrawScreenFrame(h.toolkit, flags);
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
  EXPECT_EQ(scheme.shadow.position, toolkit::ShadowPosition::kLowerRight);
  EXPECT_EQ(scheme.shadow.attr, 8);
  EXPECT_TRUE(scheme.shadow.RecoloursOnly());
}

// The tests below the program open their windows over a backdrop of their
// own. It must be the frame, so that the screens they expect are the ones the
// program shows.
TEST(ScreenFrameTest, IsTheBackdropOfTheTestsBelowTheProgramWithItsColoursAndDesktop) {
  testing::Harness program;
  ProgramFlags flags;
  DrawScreenFrame(program.toolkit, flags);
  program.toolkit.Present();
  testing::Harness below;
  testing::DrawBackdrop(below.toolkit);
  below.toolkit.Present();
  EXPECT_TRUE(testing::SameScreen(program.Shown(), below.Shown()));
  EXPECT_EQ(below.host.Cursor().visible, program.host.Cursor().visible);
  EXPECT_EQ(below.toolkit.DesktopArea(), program.toolkit.DesktopArea());
  EXPECT_EQ(AllRoles(below.toolkit.Colours()), AllRoles(program.toolkit.Colours()));
}

}  // namespace
}  // namespace ostravander::shell
