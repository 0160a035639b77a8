/*
 * Drives the splash screen with scripted events and checks its opening animation, its finished
 * picture, what closes it and what becomes of keys typed early or late. The fixture draws a
 * backdrop; a test then queues its checks and keys and calls SplashScreen, which plays the script
 * until it is closed. Checks queued after the call would not see the open window. ExpectFrameAfter
 * then confirms that the backdrop is back and the script used up.
 */
#include "screens/splash_screen.h"

#include <gtest/gtest.h>

#include "platform/glyphs.h"
#include "screens/product_banner.h"
#include "support/backdrop.h"
#include "support/harness.h"
#include "support/screen_looks.h"

namespace ostravander::screens {
namespace {

using enum platform::PcColour;
using platform::Attribute;

using platform::InputEvent;
using testing::SameScreen;
namespace keys = ostravander::platform::keys;

class SplashScreenTest : public ::testing::Test {
 protected:
  SplashScreenTest() { testing::DrawBackdrop(h.toolkit); }

  // Only queues the comparison, which runs when the script reaches it. It must therefore be called
  // before SplashScreen and before the key that closes it.
  void ExpectSplash() {
    h.host.Then([this] { EXPECT_TRUE(SameScreen(testing::ExpectedSplashOver(testing::ExpectedBackdrop()), h.Shown())); });
  }
  void ExpectFrameAfter() {
    h.toolkit.Present();
    EXPECT_TRUE(SameScreen(testing::ExpectedBackdrop(), h.Shown()));
    EXPECT_TRUE(h.host.ScriptDone());
  }

  testing::Harness h;
};

// The width matters to the other tests: they blank or replace a banner row with exactly 31
// characters, which from column 25 reaches column 55.
TEST(ProductBannerTest, ThreeRowsOf31Characters) {
  for (std::string_view row : kProductBanner) EXPECT_EQ(row.size(), 31u);
  for (std::string_view row : kPlainProductBanner) EXPECT_EQ(row.size(), 31u);
}

// Without lines the box-drawing letters would be a row of stand-ins.
TEST_F(SplashScreenTest, WithoutLineDrawingTheBannerIsTheNameInPlainCapitals) {
  h.host.LoseLineDrawing();
  h.host.Then([this] {
    const std::string blank(31, ' ');
    testing::Golden expected = testing::ExpectedSplashOver(testing::ExpectedBackdrop());
    // The plain name is 21 characters wide, 11 letters and 10 gaps, so five blanks on either side
    // fill the 31 columns. The rows above and below stay blank.
    expected.Text(25, 5, blank, Attribute(kYellow))
        .Text(25, 6, "     O S T R A V A N D E R     ", Attribute(kYellow));
    expected.Text(25, 7, blank, Attribute(kYellow));
    EXPECT_TRUE(SameScreen(expected, h.Shown()));
  });
  h.host.Key(keys::kEnter);
  SplashScreen(h.toolkit, h.host);
  ExpectFrameAfter();
}

// How much of the window's body a frame shows.
int BodyCellsShown(const platform::ScreenCells& cells) {
  // Counts blank cells in the body colour only. Cells that hold text or frame lines are left out,
  // so the figure serves to compare the animation's steps but not the finished window.
  int count = 0;
  for (const platform::Cell& cell : cells)
    count += cell == platform::Cell{' ', Attribute(kLightBlue)};
  return count;
}

TEST_F(SplashScreenTest, GrowsOutOfItsCentreForAFifthOfASecondThenShowsEveryLineUntilAKey) {
  std::vector<platform::ScreenCells> frames;
  // Copies the screen at each Present(), so every step of the growth can be looked at after the
  // splash has closed.
  h.host.OnEachPresent([&] { frames.push_back(h.Shown()); });
  ExpectSplash();
  h.host.Key(keys::kEnter);
  SplashScreen(h.toolkit, h.host);
  // The bounds leave 50 ms either side of the 200 ms that make a fifth of a second.
  EXPECT_GE(h.host.Now().count(), 150);
  EXPECT_LE(h.host.Now().count(), 250);
  ASSERT_GE(frames.size(), 15u) << "every step is shown";

  // First a small box of body at the centre, with no frame yet.
  const platform::ScreenCells& first = frames.front();
  EXPECT_EQ(first[platform::CellIndex(40, 11)], (platform::Cell{' ', Attribute(kLightBlue)}));
  EXPECT_LE(BodyCellsShown(first), 12);
  EXPECT_EQ(first[platform::CellIndex(20, 4)], (platform::Cell{platform::glyphs::kLightShade, Attribute(kWhite, kBlue)}));
  EXPECT_EQ(first[platform::CellIndex(61, 5)], (platform::Cell{platform::glyphs::kLightShade, Attribute(kWhite, kBlue)}))
      << "no shadow yet";
  // Then each step shows more of it, until the whole window is drawn.
  for (std::size_t i = 1; i + 1 < frames.size(); ++i) {
    EXPECT_GT(BodyCellsShown(frames[i]), BodyCellsShown(frames[i - 1])) << "step " << i;
  }
  ExpectFrameAfter();
}

TEST_F(SplashScreenTest, AnyKeyOrButtonClosesItAndTheFrameComesBackExactly) {
  const InputEvent closers[] = {
      InputEvent::Key('x'),          InputEvent::Key(keys::kF1),
      InputEvent::Key(keys::kDown),  InputEvent::Key(keys::kEsc),
      InputEvent::Key(keys::kCtrlC),  // an ordinary key, not an interrupt
      InputEvent::Press(40, 12),     InputEvent::Press(5, 22),  // outside the window
      InputEvent::Press(23, 4),      // the close mark
      InputEvent::OtherButton(30, 20),
  };
  for (const InputEvent& closer : closers) {
    testing::Harness fresh;
    testing::DrawBackdrop(fresh.toolkit);
    // Pause() ends the type-ahead, so the closer reaches the waiting splash instead of being
    // thrown away with earlier keys. The release stays behind it in the queue and accounts for the
    // one drained event.
    fresh.host.Pause().Event(closer).Event(InputEvent::Release(closer.col, closer.row));
    SplashScreen(fresh.toolkit, fresh.host);
    EXPECT_TRUE(fresh.host.ScriptDone());
    EXPECT_EQ(fresh.host.DrainedEvents(), 1) << "the release goes with the type-ahead";
    fresh.toolkit.Present();
    EXPECT_TRUE(SameScreen(testing::ExpectedBackdrop(), fresh.Shown())) << closer.key;
  }
}

// A paste is no key: not even the Enter in it closes the splash.
TEST_F(SplashScreenTest, APasteLeavesItStanding) {
  // The text holds both a carriage return and an escape character, either of which would close the
  // splash if it arrived as a key.
  h.host.Pause().Paste("go\r\x1b");
  ExpectSplash();
  h.host.Key(keys::kEnter);
  SplashScreen(h.toolkit, h.host);
  ExpectFrameAfter();
}

TEST_F(SplashScreenTest, TypeAheadBeforeAndAfterTheClosingKeyIsThrownAway) {
  h.host.Keys({keys::kF1, keys::kDown, 'q'});  // typed while the program loads
  h.host.Pause();
  ExpectSplash();
  h.host.Keys({keys::kEnter, keys::kDown, keys::kEnter, keys::kF10});
  SplashScreen(h.toolkit, h.host);
  // Three keys before the pause and three after the closing Enter make six; that Enter is used by
  // the splash and is not counted.
  EXPECT_EQ(h.host.DrainedEvents(), 6);
  ExpectFrameAfter();
}

TEST_F(SplashScreenTest, DrainingAnEmptyKeyboardDoesNotWait) {
  ExpectSplash();
  h.host.Key(keys::kEnter);
  SplashScreen(h.toolkit, h.host);
  EXPECT_EQ(h.host.DrainedEvents(), 0);
}

}  // namespace
}  // namespace ostravander::screens
