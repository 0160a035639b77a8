/*
 * Feeds terminal mouse and key events through a mapper whose screen sits at an offset, and
 * compares what comes out in screen cells. Map appends to a queue, and one event in may give none,
 * one or two out. The mapper also remembers whether a button is held, so the order of the events
 * matters as much as their cells.
 */
#include "terminal/mouse_mapper.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <vector>

namespace ostravander::terminal {

using platform::InputEvent;
namespace keys = platform::keys;

namespace {

using Events = std::vector<InputEvent>;

// The screen stands 10 columns and 2 rows in: terminal cell (11, 3) is
// screen cell (1, 1), (90, 27) is (80, 25).
Events MapAll(const Events& terminal_events) {
  // A fresh mapper for each call, so no held button carries over from one list to the next.
  MouseMapper mapper;
  mapper.SetOrigin(10, 2);
  std::deque<InputEvent> mapped;
  for (const InputEvent& event : terminal_events) mapper.Map(event, mapped);
  return Events(mapped.begin(), mapped.end());
}

TEST(MouseMapperTest, MapsTerminalCellsToScreenCells) {
  EXPECT_EQ(MapAll({InputEvent::Press(11, 3), InputEvent::Motion(90, 27),
                    InputEvent::Release(90, 27)}),
            (Events{InputEvent::Press(1, 1), InputEvent::Motion(80, 25),
                    InputEvent::Release(80, 25)}));
}

TEST(MouseMapperTest, DropsEventsOutsideTheScreen) {
  // Less the origin these are column 0, column 81 and row 26, each one past an edge. The releases
  // go too, as no press inside came before them.
  EXPECT_EQ(MapAll({InputEvent::Press(10, 3), InputEvent::Release(10, 3),
                    InputEvent::Press(91, 27), InputEvent::Motion(50, 28),
                    InputEvent::Release(50, 28)}),
            Events{});
}

TEST(MouseMapperTest, ADragThatLeavesTheScreenStillEndsInARelease) {
  // The motion is dropped, but the release at (-5, 38) is clamped to (1, 25). The second release
  // lies inside, yet nothing is held any more.
  EXPECT_EQ(MapAll({InputEvent::Press(20, 5), InputEvent::Motion(5, 5),
                    InputEvent::Release(5, 40), InputEvent::Release(20, 5)}),
            (Events{InputEvent::Press(10, 3), InputEvent::Release(1, 25)}));
}

// A second press before the first's release: the terminal lost it.
TEST(MouseMapperTest, APressWhileOneIsHeldSaysTheFirstsReleaseWasLost) {
  // Only the second press brings a MouseLost; the third follows a release.
  EXPECT_EQ(MapAll({InputEvent::Press(20, 5), InputEvent::Motion(21, 5), InputEvent::Press(30, 6),
                    InputEvent::Release(30, 6), InputEvent::Press(40, 7)}),
            (Events{InputEvent::Press(10, 3), InputEvent::Motion(11, 3), InputEvent::MouseLost(),
                    InputEvent::Press(20, 4), InputEvent::Release(20, 4), InputEvent::Press(30, 5)}));
}

TEST(MouseMapperTest, TheWheelMapsLikeAPressAndALostButtonOnlyOnce) {
  MouseMapper mapper;
  mapper.SetOrigin(10, 2);
  std::deque<InputEvent> mapped;
  // The press after the wheel brings no MouseLost, so a wheel turn does not count as a held
  // button.
  for (const InputEvent& event : {InputEvent::WheelUp(11, 3), InputEvent::WheelDown(5, 5),
                                  InputEvent::Press(12, 3)}) {
    mapper.Map(event, mapped);
  }
  EXPECT_EQ(Events(mapped.begin(), mapped.end()),
            (Events{InputEvent::WheelUp(1, 1), InputEvent::Press(2, 1)}));
  EXPECT_EQ(mapper.LoseButton(), InputEvent::MouseLost());
  EXPECT_EQ(mapper.LoseButton(), std::nullopt);
}

TEST(MouseMapperTest, KeysPassUnchanged) {
  EXPECT_EQ(MapAll({InputEvent::Key(keys::kF1), InputEvent::Break()}),
            (Events{InputEvent::Key(keys::kF1), InputEvent::Break()}));
}

}  // namespace
}  // namespace ostravander::terminal
