/*
 * Drives the program by key presses and judges it by captures of its screen. One test checks that
 * the splash waits for a key; the parameterised one opens each information screen from the main
 * menu and closes it again. Each batch of keys is followed by a wait for the screen it should
 * bring, so that the next batch is not sent too early.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "program_test.h"

namespace ostravander::e2e {
namespace {

using enum platform::PcColour;
using platform::Attribute;

using namespace std::chrono_literals;

class ScreensTest : public ProgramTest {};

TEST_F(ScreensTest, SplashStaysUntilAKeyWithTheClockFieldBlank) {
  ASSERT_NO_FATAL_FAILURE(Start());
  const ScreenWait splash = pane().WaitFor(
      [](const CapturedScreen& s) { return SplashShown(s) && s.Contains("(555) 555-0142"); }, true);
  ASSERT_TRUE(splash) << splash.screen.Dump();
  EXPECT_EQ(splash.screen.Text(23, 4, 1), "\u25a0");
  EXPECT_EQ(splash.screen.Text(23, 13, 1), "\u25c4");
  EXPECT_EQ(splash.screen.At(23, 13).attr, Attribute(kLightCyan));
  EXPECT_EQ(splash.screen.At(23, 14).attr, Attribute(kCyan));
  EXPECT_EQ(splash.screen.At(23, 15).attr, Attribute(kLightBlue));
  // Long enough for a clock that ticks each second to show itself, or for a splash on a short
  // timer to leave.
  std::this_thread::sleep_for(1500ms);
  const CapturedScreen later = pane().Capture(true);
  EXPECT_TRUE(SplashShown(later)) << later.Dump();
  EXPECT_EQ(ClockField(later), std::string(kClockWidth, ' ')) << "no clock before the main menu";
  pane().Keys({"F1"});
  const ScreenWait menu = pane().WaitFor([](const CapturedScreen& s) { return MenuWithHint(s, kAboutHint); });
  ASSERT_TRUE(menu) << menu.screen.Dump();
}

// From About highlighted: the keys to the item, Enter, the keys inside and
// the keys that close the screen.
struct ScreenWalk {
  const char* name;
  std::vector<std::string> to_item;
  const char* hint;
  const char* shown;  // a text only that screen shows
  std::vector<std::string> inside;
  // Read only when inside has keys. The text must not be on the screen as first opened, or the
  // wait would succeed before the keys took effect.
  const char* then_shown;
  std::vector<std::string> close;
};

// GoogleTest finds this by argument-dependent lookup, so it stays in ScreenWalk's namespace;
// without it a failure would print the struct's raw bytes.
void PrintTo(const ScreenWalk& walk, std::ostream* out) { *out << walk.name; }

class ScreenWalkTest : public ProgramTest, public ::testing::WithParamInterface<ScreenWalk> {};

TEST_P(ScreenWalkTest, OpensAndClosesLeavingTheMenuAndFrameAsBefore) {
  const ScreenWalk& walk = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
  const auto menu_on_item = [&](const CapturedScreen& s) { return MenuWithHint(s, walk.hint); };
  if (!walk.to_item.empty()) pane().Keys(walk.to_item);
  // Captured with colours, like the screen it is compared with at the end: a capture without them
  // has default attributes and would not match.
  const ScreenWait before = pane().WaitFor(menu_on_item, true);
  ASSERT_TRUE(before) << before.screen.Dump();
  pane().Keys({"Enter"});
  const ScreenWait opened =
      pane().WaitFor([&](const CapturedScreen& s) { return s.Contains(walk.shown); });
  ASSERT_TRUE(opened) << opened.screen.Dump();
  if (!walk.inside.empty()) {
    pane().Keys(walk.inside);
    const ScreenWait moved =
        pane().WaitFor([&](const CapturedScreen& s) { return s.Contains(walk.then_shown); });
    ASSERT_TRUE(moved) << moved.screen.Dump();
  }
  pane().Keys(walk.close);
  // Retries until the hint and the whole screen match together, so a half-redrawn menu is not a
  // failure. The clock is left out because it runs on meanwhile.
  const ScreenWait back = pane().WaitFor(
      [&](const CapturedScreen& s) { return menu_on_item(s) && SameButTheClock(s, before.screen); },
      true);
  ASSERT_TRUE(back) << back.screen.Dump() << "\nbefore:\n" << before.screen.Dump();
  std::optional<int> exit_code;
  ASSERT_NO_FATAL_FAILURE(QuitThroughExitBox(exit_code));
  EXPECT_EQ(exit_code, 0);
}

// Story, for example: Down highlights it, Enter opens it, Ctrl+PgDn (C-NPage to tmux) brings up
// its last words and Escape closes it.
INSTANTIATE_TEST_SUITE_P(
    EveryInformationScreen, ScreenWalkTest,
    ::testing::Values(
        ScreenWalk{"About", {}, kAboutHint, "About This Program", {}, "", {"Escape"}},
        ScreenWalk{"Story", {"Down"}, kStoryHint, "More About Ostravander", {"C-NPage"},
                   "playground.  Enjoy.", {"Escape"}},
        ScreenWalk{"Catalog", {"Down", "Down"}, kCatalogHint, "Other Ombrevaldo Programs", {}, "",
                   {"x"}}),
    [](const ::testing::TestParamInfo<ScreenWalk>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ostravander::e2e
