/*
 * Runs the catalog window once for each closing event over a drawn backdrop. The script is queued
 * before the call, since the call returns only when an event closes the window: first a check of
 * the open window, then the closer. Afterwards the backdrop must be back.
 */
#include "screens/catalog_window.h"

#include <gtest/gtest.h>

#include "support/backdrop.h"
#include "support/harness.h"
#include "support/screen_looks.h"

namespace ostravander::screens {
namespace {

using platform::InputEvent;
using testing::SameScreen;
namespace keys = ostravander::platform::keys;

TEST(CatalogWindowTest, ShowsTheProgramsAndTheBoardUntilAnyKeyOrButton) {
  const InputEvent closers[] = {
      InputEvent::Key('a'),         InputEvent::Key(keys::kEnter), InputEvent::Key(keys::kEsc),
      InputEvent::Key(keys::kF10),  InputEvent::Key(keys::kUp),    InputEvent::Press(40, 10),
      InputEvent::Key(keys::kCtrlC),  // an ordinary key, not an interrupt
      InputEvent::Press(17, 4),  // where a close icon would be
      InputEvent::Press(3, 23),  // outside the window
      InputEvent::OtherButton(40, 10),
  };
  for (const InputEvent& closer : closers) {
    testing::Harness h;
    testing::DrawBackdrop(h.toolkit);
    h.host.Then([&h] {
      EXPECT_TRUE(SameScreen(testing::ExpectedCatalogOver(testing::ExpectedBackdrop()), h.Shown()));
    });
    h.host.Event(closer);
    CatalogWindow(h.toolkit, h.host);
    EXPECT_TRUE(h.host.ScriptDone()) << closer.key;
    // The window has gone by now, so one more Present() is needed before the comparison can see
    // the restored cells.
    h.toolkit.Present();
    EXPECT_TRUE(SameScreen(testing::ExpectedBackdrop(), h.Shown())) << closer.key;
  }
}

}  // namespace
}  // namespace ostravander::screens
