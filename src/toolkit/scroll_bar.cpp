#include "toolkit/scroll_bar.h"

#include <algorithm>

#include "platform/glyphs.h"

namespace ostravander::toolkit {

namespace glyphs = platform::glyphs;

// The marker's cell counted from the track's start: the first cell only for
// the first position and the last cell only for the last.
int ScrollBar::MarkerOffset(int position, int last_position) const {
  if (last_position <= 1) return 0;
  const int steps = TrackLength() - 1;
  return (std::clamp(position, 1, last_position) - 1) * steps / (last_position - 1);
}

std::string ScrollBar::Cells(int position, int last_position) const {
  const bool vertical = axis_ == Axis::kVertical;
  std::string cells(static_cast<std::size_t>(last_ - first_ + 1),
                    static_cast<char>(glyphs::kLightShade));
  cells.front() = static_cast<char>(vertical ? glyphs::kUpTriangle : glyphs::kLeftTriangle);
  cells.back() = static_cast<char>(vertical ? glyphs::kDownTriangle : glyphs::kRightTriangle);
  if (TrackLength() > 0) {
    cells[static_cast<std::size_t>(1 + MarkerOffset(position, last_position))] =
        static_cast<char>(glyphs::kBlackSquare);
  }
  return cells;
}

void ScrollBar::Draw(Surface& surface, Attr attr, int position, int last_position) const {
  if (last_ <= first_) return;
  const std::string cells = Cells(position, last_position);
  if (axis_ == Axis::kVertical) {
    surface.WriteDownAt(across_, first_, attr, cells);
  } else {
    surface.WriteAt(first_, across_, attr, cells);
  }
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
