#include "timectl/title_bar_clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/backdrop.h"
#include "support/harness.h"
#include "toolkit/window.h"

namespace ostravander::timectl {
namespace {

using enum platform::PcColour;
using platform::Attribute;

TEST(TitleBarClockTest, WritesTwelveCellsAtColumn67WhateverWindowIsOpen) {
  struct Case {
    platform::TimeOfDay time;
    const char* shown;
  };
  const Case cases[] = {
      {{9, 59, 59, 0}, "9:59:59 a.m."},   // 12 characters, shown whole
      {{10, 0, 0, 0}, "10:00:00 a.m"},    // 13, cut to 12
      {{13, 0, 0, 0}, " 1:00:00 p.m"},
  };
  testing::Harness h;
  testing::DrawBackdrop(h.toolkit);
  toolkit::Window window(h.toolkit);
  window.SetWindowArea(20, 5, 60, 15, toolkit::FrameStyle::kSingle);
  window.DrawWindow();
  h.toolkit.Present();
  const platform::ScreenCells before = h.Shown();
  for (const Case& c : cases) {
    h.host.SetTime(c.time);
    TitleBarClock(h.toolkit, h.host);
    h.toolkit.Present();
    // Each case builds on the screen from before the first clock, so a time must overwrite all
    // twelve cells left by the last one.
    testing::Golden expected(before);
    expected.Text(67, 1, c.shown, Attribute(kBlack, kLightGrey));
    EXPECT_TRUE(testing::SameScreen(expected, h.Shown())) << c.shown;
  }
}

// As the idle hook, the clock goes on in a wait that takes no keys (here an
// animation's pause), each second shown as it turns, and stops with the hook.
TEST(TitleBarClockTest, AsTheIdleHookItTicksInAWaitThatIsNoKeyWait) {
  testing::Harness h;
  testing::DrawBackdrop(h.toolkit);
  h.host.SetTime({11, 59, 58, 50});
  h.toolkit.SetIdleHook([&h] { TitleBarClock(h.toolkit, h.host); });
  std::vector<std::string> shown;
  h.host.OnEachPresent([&] { shown.push_back(h.host.RowText(1, 67, 78)); });
  h.toolkit.Pause(2000);
  EXPECT_EQ(shown, (std::vector<std::string>{"11:59:59 a.m", "12:00:00 p.m"}));

  h.toolkit.SetIdleHook(nullptr);
  h.toolkit.Pause(2000);
  EXPECT_EQ(shown.size(), 2U) << "the clock must stop with the hook";
}

}  // namespace
}  // namespace ostravander::timectl
