// Each information screen, however it is closed, gives back the screen it
// was drawn over and every cell it saved: no window of it is left shown.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "screens/about_box.h"
#include "screens/catalog_window.h"
#include "screens/splash_screen.h"
#include "screens/story_viewer.h"
#include "support/backdrop.h"
#include "support/harness.h"

namespace ostravander::screens {
namespace {

using platform::InputEvent;
namespace keys = ostravander::platform::keys;

// One row of the table: a label for the failure trace, the screen to run, and the events that must
// close it, in order.
struct Closing {
  const char* screen_and_way;
  // The screens differ in their parameters, so the table holds wrappers that take the whole
  // harness and pass on what each screen needs.
  std::function<void(testing::Harness&)> run;
  std::vector<InputEvent> events;
};

void RunSplash(testing::Harness& h) { SplashScreen(h.toolkit, h.host); }
void RunAboutBox(testing::Harness& h) { AboutBox(h.toolkit, h.host); }
void RunStory(testing::Harness& h) { StoryViewer(h.toolkit); }
void RunCatalog(testing::Harness& h) { CatalogWindow(h.toolkit, h.host); }

TEST(ScreensGiveBackTest, EachScreenRestoresWhatLayBeneathAndHoldsNoSavedCells) {
  const InputEvent enter = InputEvent::Key(keys::kEnter);
  const InputEvent esc = InputEvent::Key(keys::kEsc);
  const Closing closings[] = {
      {"the splash by a key", RunSplash, {enter}},
      {"the splash by its close mark", RunSplash,
       {InputEvent::Press(23, 4), InputEvent::Release(23, 4)}},
      {"the about box by Enter", RunAboutBox, {enter}},
      {"the about box by Esc", RunAboutBox, {esc}},
      {"the story by Esc", RunStory, {esc}},
      {"the story by F10", RunStory, {InputEvent::Key(keys::kF10)}},
      {"the story by its close mark", RunStory, {InputEvent::Press(13, 5)}},
      {"the catalog by a key", RunCatalog, {InputEvent::Key('x')}},
  };
  for (const Closing& closing : closings) {
    SCOPED_TRACE(closing.screen_and_way);
    testing::Harness h;
    testing::DrawBackdrop(h.toolkit);
    h.toolkit.Present();
    // Kept by value and taken after Present(), so it holds the backdrop as shown before any window
    // exists.
    const platform::ScreenCells before = h.Shown();
    // Runs while the screen waits, ahead of the closing events. Seeing 1 here gives the 0 below
    // its meaning: a window was really shown and then taken away.
    h.host.Then([&h] { EXPECT_EQ(h.toolkit.ShownWindows(), 1); });
    for (const InputEvent& event : closing.events) h.host.Event(event);
    closing.run(h);
    // Asked before the next Present(), so it tests the toolkit's own count and not the picture,
    // which is compared separately.
    EXPECT_EQ(h.toolkit.ShownWindows(), 0);
    h.toolkit.Present();
    EXPECT_TRUE(testing::SameScreen(before, h.Shown()));
  }
}

}  // namespace
}  // namespace ostravander::screens
