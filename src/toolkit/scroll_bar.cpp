#include "toolkit/scroll_bar.h"

#include <algorithm>

namespace ostravander::toolkit {

namespace {
constexpr std::uint8_t kUpArrow = 30;
constexpr std::uint8_t kDownArrow = 31;
constexpr std::uint8_t kLeftArrow = 17;
constexpr std::uint8_t kRightArrow = 16;
constexpr std::uint8_t kTrack = 176;
constexpr std::uint8_t kMarker = 254;
}  // namespace

void ScrollBar::Put(Screen& screen, int along, Cell cell) const {
  if (axis_ == Axis::kVertical) {
    screen.Put(across_, along, cell);
  } else {
    screen.Put(along, across_, cell);
  }
}

// The marker's cell counted from the track's start: the first cell only for
// the first position and the last cell only for the last.
int ScrollBar::MarkerOffset(int position, int last_position) const {
  if (last_position <= 1) return 0;
  const int steps = TrackLength() - 1;
  return (std::clamp(position, 1, last_position) - 1) * steps / (last_position - 1);
}

void ScrollBar::Draw(Screen& screen, Attr attr, int position, int last_position) const {
  if (last_ <= first_) return;
  const bool vertical = axis_ == Axis::kVertical;
  Put(screen, first_, {vertical ? kUpArrow : kLeftArrow, attr});
  Put(screen, last_, {vertical ? kDownArrow : kRightArrow, attr});
  if (TrackLength() <= 0) return;
  for (int along = first_ + 1; along < last_; ++along) Put(screen, along, {kTrack, attr});
  Put(screen, first_ + 1 + MarkerOffset(position, last_position), {kMarker, attr});
}

ScrollBar::Part ScrollBar::PartAt(int col, int row, int position, int last_position) const {
  const int along = Along(col, row);
  if (last_ <= first_ || Across(col, row) != across_ || along < first_ || along > last_) {
    return Part::kNone;
  }
  if (along == first_) return Part::kBackArrow;
  if (along == last_) return Part::kForwardArrow;
  const int marker = first_ + 1 + MarkerOffset(position, last_position);
  if (along < marker) return Part::kTrackBefore;
  if (along > marker) return Part::kTrackAfter;
  return Part::kMarker;
}

// Rounds up, so that the marker, drawn again for the position, lands on the
// cell it was dragged to wherever there are more positions than cells.
int ScrollBar::PositionAt(int col, int row, int last_position) const {
  const int steps = TrackLength() - 1;
  if (last_position <= 1 || steps <= 0) return 1;
  const int offset = std::clamp(Along(col, row) - first_ - 1, 0, steps);
  return 1 + (offset * (last_position - 1) + steps - 1) / steps;
}

}  // namespace ostravander::toolkit
