#pragma once

#include <string>

#include "toolkit/colour_scheme.h"
#include "toolkit/surface.h"

namespace ostravander::toolkit {

// A scroll bar drawn over one side of a window's frame: an arrow at each end
// and a track between them, with a marker in the track that stands for the
// view's first line (or column) within its range of 1 to last_position.
// A bar too short for a track shows its arrows only. Its positions are those
// of the surface it is drawn on.
class ScrollBar {
 public:
  enum class Axis { kVertical, kHorizontal };
  enum class Part { kNone, kBackArrow, kForwardArrow, kTrackBefore, kMarker, kTrackAfter };

  // A vertical bar takes column `across` from row `first` to row `last`; a
  // horizontal one row `across` from column `first` to column `last`.
  ScrollBar(Axis axis, int across, int first, int last)
      : axis_(axis), across_(across), first_(first), last_(last) {}

  void Draw(Surface& surface, Attr attr, int position, int last_position) const;
  // What lies at the cell.
  Part PartAt(int col, int row, int position, int last_position) const;
  // The position the marker stands for when it is dragged to the cell; the
  // cell may lie off the track, which counts as its nearer end.
  int PositionAt(int col, int row, int last_position) const;

 private:
  int TrackLength() const { return last_ - first_ - 1; }
  int MarkerOffset(int position, int last_position) const;
  int Along(int col, int row) const { return axis_ == Axis::kVertical ? row : col; }
  int Across(int col, int row) const { return axis_ == Axis::kVertical ? col : row; }
  // The bar's characters from its first cell to its last.
  std::string Cells(int position, int last_position) const;

  Axis axis_;
  int across_;
  int first_;
  int last_;
};

}  // namespace ostravander::toolkit
