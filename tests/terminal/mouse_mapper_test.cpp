#include "terminal/mouse_mapper.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace ostravander::platform {
namespace {

using Events = std::vector<InputEvent>;

// The screen stands 10 columns and 2 rows in: terminal cell (11, 3) is
// screen cell (1, 1), (90, 27) is (80, 25).
Events MapAll(const Events& terminal_events) {
  MouseMapper mapper;
  mapper.SetOrigin(10, 2);
  Events mapped;
  for (const InputEvent& event : terminal_events) {
    if (auto screen_event = mapper.Map(event)) mapped.push_back(*screen_event);
  }
  return mapped;
}

TEST(MouseMapperTest, MapsTerminalCellsToScreenCells) {
  EXPECT_EQ(MapAll({InputEvent::Press(11, 3), InputEvent::Motion(90, 27),
                    InputEvent::Release(90, 27)}),
            (Events{InputEvent::Press(1, 1), InputEvent::Motion(80, 25),
                    InputEvent::Release(80, 25)}));
}

TEST(MouseMapperTest, DropsEventsOutsideTheScreen) {
  EXPECT_EQ(MapAll({InputEvent::Press(10, 3), InputEvent::Release(10, 3),
                    InputEvent::Press(91, 27), InputEvent::Motion(50, 28),
                    InputEvent::Release(50, 28)}),
            Events{});
}

TEST(MouseMapperTest, ADragThatLeavesTheScreenStillEndsInARelease) {
  EXPECT_EQ(MapAll({InputEvent::Press(20, 5), InputEvent::Motion(5, 5),
                    InputEvent::Release(5, 40), InputEvent::Release(20, 5)}),
            (Events{InputEvent::Press(10, 3), InputEvent::Release(1, 25)}));
}

TEST(MouseMapperTest, KeysPassUnchanged) {
  EXPECT_EQ(MapAll({InputEvent::Key(keys::kF1), InputEvent::Break()}),
            (Events{InputEvent::Key(keys::kF1), InputEvent::Break()}));
}

}  // namespace
}  // namespace ostravander::platform
