/*
 * Sends keys to the program running in a pane and checks the screens that come back. One test
 * watches the splash over time, then leaves it with a key. The other runs once for each
 * ScreenWalk: it captures the menu, opens a screen, closes it and compares the result with that
 * capture. Most steps wait for a known text or hint before the next keys go, so that no key
 * reaches a screen not yet drawn.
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
      "the splash with the bulletin board's number",
      [](const CapturedScreen& s) { return SplashShown(s) && s.Contains("(555) 555-0142"); }, true);
  ASSERT_TRUE(splash);
  EXPECT_EQ(splash.screen.Text(23, 4, 1), "\u25a0");
  EXPECT_EQ(splash.screen.Text(23, 13, 1), "\u25c4");
  EXPECT_EQ(splash.screen.At(23, 13).attr, Attribute(kLightCyan));
  EXPECT_EQ(splash.screen.At(23, 14).attr, Attribute(kCyan));
  EXPECT_EQ(splash.screen.At(23, 15).attr, Attribute(kLightBlue));
  // Longer than a second, so a clock running behind the splash would have had time to draw itself.
  std::this_thread::sleep_for(1500ms);
  const CapturedScreen later = pane().Capture(true);
  EXPECT_TRUE(SplashShown(later)) << later.Dump();
  EXPECT_EQ(ClockField(later), std::string(kClockWidth, ' ')) << "no clock before the main menu";
  pane().Keys({"F1"});
  ASSERT_TRUE(pane().WaitFor("the main menu after F1 on the splash", [](const CapturedScreen& s) {
    return MenuWithHint(s, kAboutHint);
  }));
}

// From About highlighted: the keys to the item, Enter, the keys inside and
// the keys that close the screen.
struct ScreenWalk {
  // Also the suffix of the test's name, so it must be unique and hold only letters and digits.
  const char* name;
  std::vector<std::string> to_item;
  const char* hint;
  const char* shown;  // a text only that screen shows
  std::vector<std::string> inside;
  // Read only when inside has keys.
  const char* then_shown;
  std::vector<std::string> close;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the struct's
// bytes.
void PrintTo(const ScreenWalk& walk, std::ostream* out) { *out << walk.name; }

class ScreenWalkTest : public ProgramTest, public ::testing::WithParamInterface<ScreenWalk> {};

TEST_P(ScreenWalkTest, OpensAndClosesLeavingTheMenuAndFrameAsBefore) {
  const ScreenWalk& walk = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
  const auto menu_on_item = [&](const CapturedScreen& s) { return MenuWithHint(s, walk.hint); };
  if (!walk.to_item.empty()) pane().Keys(walk.to_item);
  // The hint proves the highlight has arrived, so the baseline holds the menu as Enter will find
  // it.
  const ScreenWait before =
      pane().WaitFor(std::string("the menu on the item of ") + walk.name, menu_on_item, true);
  ASSERT_TRUE(before);
  pane().Keys({"Enter"});
  ASSERT_TRUE(pane().WaitFor(std::string("the screen showing \"") + walk.shown + "\"",
                             [&](const CapturedScreen& s) { return s.Contains(walk.shown); }));
  if (!walk.inside.empty()) {
    pane().Keys(walk.inside);
    ASSERT_TRUE(pane().WaitFor(std::string("the screen then showing \"") + walk.then_shown + "\"",
                               [&](const CapturedScreen& s) { return s.Contains(walk.then_shown); }));
  }
  pane().Keys(walk.close);
  // The clock may tick while the screen is open, so its field is left out of the comparison.
  ASSERT_TRUE(pane().WaitForScreen("the menu and frame as before the screen opened", before.screen,
                                   InTheClockField));
  std::optional<int> exit_code;
  ASSERT_NO_FATAL_FAILURE(QuitThroughExitBox(exit_code));
  EXPECT_EQ(exit_code, 0);
}

// Catalog, for example: two Downs lead from About past Story, Enter opens the screen, and x closes
// it where the others take Escape.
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
