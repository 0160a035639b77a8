/*
 * Lets the user scroll through a list of strings in a framed window until F10, Esc or the close
 * icon ends it. Browse passes each event to Handle, which returns a code only to end the run. The
 * view is held as the one-based line and column at its top left corner. Keys and presses on the
 * bars change it through bounded scrolling, while Show brings it back within range after the list
 * or the window's size has changed.
 */
#include "toolkit/list_window.h"

#include <algorithm>
#include <string>

#include "platform/glyphs.h"
#include "toolkit/follow_drag.h"

namespace ostravander::toolkit {

namespace keys = platform::keys;

namespace {
constexpr Rect kDefaultArea{10, 5, 70, 20};
constexpr FrameStyle kDefaultFrameStyle = FrameStyle::kSingle;
constexpr int kWheelLines = 3;
}  // namespace

ListWindow::ListWindow(Toolkit& toolkit) : toolkit_(toolkit), window_(toolkit) {
  window_.SetWindowArea(kDefaultArea.x1, kDefaultArea.y1, kDefaultArea.x2, kDefaultArea.y2,
                        kDefaultFrameStyle);
}

// Only the address is kept, so the list must outlive its use here. The view goes back to the top
// left corner, and a window not yet shown is left for Browse to draw.
void ListWindow::AttachList(const StringList& list) {
  list_ = &list;
  first_line_ = 1;
  first_column_ = 1;
  if (window_.IsShown()) Show();
}

EndCode ListWindow::Browse() {
  // A window already up is not redrawn, so browsing again goes on from the same view. Nothing here
  // takes the window down at the end.
  if (!window_.IsShown()) {
    window_.DrawWindow();
    Show();
  }
  for (;;) {
    toolkit_.screen().HideCursor();
    if (const auto end = Handle(toolkit_.WaitForEvent())) return *end;
  }
}

// Draws the shown window's contents, with the view kept within the list.
void ListWindow::Show() {
  // A larger window lowers the last position: 100 lines start at 91 at most on 10 rows but at 81
  // on 20, so a view at 91 moves back to 81.
  first_line_ = std::clamp(first_line_, 1, LastPosition(Axis::kVertical));
  first_column_ = std::clamp(first_column_, 1, LastPosition(Axis::kHorizontal));
  DrawLines();
  DrawBars();
  DrawZoomIcon();
}

void ListWindow::DrawLines() {
  Surface interior = window_.InteriorSurface();
  const auto from = static_cast<std::size_t>(first_column_ - 1);
  const auto width = static_cast<std::size_t>(interior.Width());
  for (int row = 1; row <= interior.Height(); ++row) {
    const int line = first_line_ + row - 1;
    std::string shown = list_ == nullptr ? std::string() : list_->Line(line);
    // substr throws if it starts past the end, so a line too short to reach the first column shown
    // becomes empty instead.
    shown = from < shown.size() ? shown.substr(from, width) : std::string();
    // Padding to the full width wipes what the row showed before.
    shown.resize(width, ' ');
    interior.WriteAt(1, row, window_.Colours().body, shown);
  }
}

void ListWindow::DrawBars() {
  Surface window = window_.AreaSurface();
  for (const Axis axis : {Axis::kVertical, Axis::kHorizontal}) {
    Bar(axis).Draw(window, window_.Colours().border, Position(axis), LastPosition(axis));
  }
}

void ListWindow::DrawZoomIcon() {
  if (!resizable_) return;
  Surface window = window_.AreaSurface();
  const int icon = window.Width() - 4;
  window.WriteAt(icon, 1, window_.Colours().border, "[ ]");
  window.Put(icon + 1, 1, {platform::glyphs::kUpDownArrow, window_.Colours().close_icon});
}

// The bars lie on the right and bottom edges and leave the corners free. In an area 61 wide and 16
// high, the vertical bar takes column 61, rows 2 to 15, and the horizontal one row 16, columns 2
// to 60.
ScrollBar ListWindow::Bar(Axis axis) const {
  const Rect& a = window_.Area();
  if (axis == Axis::kVertical) return ScrollBar(axis, a.Width(), 2, a.Height() - 1);
  return ScrollBar(axis, a.Height(), 2, a.Width() - 1);
}

// Returns a reference so that ScrollTo can set either axis through it.
int& ListWindow::Position(Axis axis) {
  return axis == Axis::kVertical ? first_line_ : first_column_;
}

int ListWindow::LastPosition(Axis axis) const {
  if (list_ == nullptr) return 1;
  const int extent = axis == Axis::kVertical ? list_->LineCount()
                                             : static_cast<int>(list_->LongestLine());
  // The last position is the one that just fills the page: 100 lines on a page of 14 give 87,
  // showing 87 to 100. A list that fits, or an empty one, gives 1.
  return std::max(1, extent - Page(axis) + 1);
}

int ListWindow::Page(Axis axis) const {
  const Rect interior = window_.Interior();
  return std::max(1, axis == Axis::kVertical ? interior.Height() : interior.Width());
}

void ListWindow::ScrollTo(Axis axis, int position) {
  position = std::clamp(position, 1, LastPosition(axis));
  // Nothing is redrawn when the view is already there, as at either end of the list.
  if (position == Position(axis)) return;
  Position(axis) = position;
  DrawLines();
  DrawBars();
}

std::optional<EndCode> ListWindow::Handle(const InputEvent& event) {
  if (event.kind == InputEvent::Kind::kMousePress) return HandlePress(event);
  // A notch of the wheel, wherever the pointer is: the window is the only
  // one that takes input while it browses.
  if (event.kind == InputEvent::Kind::kWheelUp) ScrollBy(Axis::kVertical, -kWheelLines);
  if (event.kind == InputEvent::Kind::kWheelDown) ScrollBy(Axis::kVertical, kWheelLines);
  if (window_.HandleMove(event)) return std::nullopt;
  if (event.IsKey()) return HandleKey(event.key);
  return std::nullopt;
}

std::optional<EndCode> ListWindow::HandleKey(keys::KeyCode key) {
  switch (key) {
    case keys::kF10: return kEndAccept;
    case keys::kEsc: return kEndCancel;
    case keys::kUp: ScrollBy(Axis::kVertical, -1); break;
    case keys::kDown: ScrollBy(Axis::kVertical, 1); break;
    case keys::kPgUp: ScrollBy(Axis::kVertical, -Page(Axis::kVertical)); break;
    case keys::kPgDn: ScrollBy(Axis::kVertical, Page(Axis::kVertical)); break;
    case keys::kCtrlPgUp: ScrollTo(Axis::kVertical, 1); break;
    case keys::kCtrlPgDn: ScrollTo(Axis::kVertical, LastPosition(Axis::kVertical)); break;
    case keys::kLeft: ScrollBy(Axis::kHorizontal, -1); break;
    case keys::kRight: ScrollBy(Axis::kHorizontal, 1); break;
    // Home and End move sideways; the first and last lines are reached with Ctrl+PgUp and
    // Ctrl+PgDn.
    case keys::kHome: ScrollTo(Axis::kHorizontal, 1); break;
    case keys::kEnd: ScrollTo(Axis::kHorizontal, LastPosition(Axis::kHorizontal)); break;
    default: break;
  }
  return std::nullopt;
}

std::optional<EndCode> ListWindow::HandlePress(const InputEvent& press) {
  if (window_.OnCloseIcon(press.col, press.row)) return kEndCancel;
  if (OnZoomIcon(press.col, press.row)) {
    ToggleZoom();
    return std::nullopt;
  }
  const Surface window = window_.AreaSurface();
  for (const Axis axis : {Axis::kVertical, Axis::kHorizontal}) {
    if (PressOnBar(axis, window.LocalCol(press.col), window.LocalRow(press.row))) {
      return std::nullopt;
    }
  }
  // Offered last, so that a press on an icon or a bar is not taken for the start of a move.
  window_.HandleMove(press);
  return std::nullopt;
}

bool ListWindow::PressOnBar(Axis axis, int col, int row) {
  switch (Bar(axis).PartAt(col, row, Position(axis), LastPosition(axis))) {
    case ScrollBar::Part::kNone: return false;
    case ScrollBar::Part::kBackArrow: ScrollBy(axis, -1); break;
    case ScrollBar::Part::kForwardArrow: ScrollBy(axis, 1); break;
    case ScrollBar::Part::kTrackBefore: ScrollBy(axis, -Page(axis)); break;
    case ScrollBar::Part::kTrackAfter: ScrollBy(axis, Page(axis)); break;
    case ScrollBar::Part::kMarker: DragMarker(axis); break;
  }
  // A press on a bar is used up even if the view could go no further.
  return true;
}

void ListWindow::DragMarker(Axis axis) {
  const Surface window = window_.AreaSurface();  // the window stays put while the marker moves
  // The scrolling happens during the call, and its result is not needed: the view stays where the
  // marker was last dragged, even if the release is lost.
  FollowDrag(toolkit_, [this, axis, &window](int col, int row) {
    ScrollTo(axis, Bar(axis).PositionAt(window.LocalCol(col), window.LocalRow(row),
                                        LastPosition(axis)));
  });
}

bool ListWindow::OnZoomIcon(int col, int row) const {
  const Rect& a = window_.Area();
  // These are the three cells DrawZoomIcon fills, in screen columns: with x2 at 70, columns 66 to
  // 68.
  return resizable_ && window_.IsShown() && row == a.y1 && col >= a.x2 - 4 && col <= a.x2 - 2;
}

void ListWindow::ToggleZoom() {
  // The target must be read before the next line changes area_before_zoom_. A saved area means the
  // window is zoomed: it is restored and forgotten. Otherwise the present area is saved and the
  // desktop filled.
  const Rect next = area_before_zoom_.value_or(toolkit_.DesktopArea());
  area_before_zoom_ = area_before_zoom_ ? std::nullopt : std::optional<Rect>(window_.Area());
  // The window is taken down at its old area before the new one is set, then Show fits the view to
  // the new size.
  window_.DestroyWindow();
  window_.SetWindowArea(next.x1, next.y1, next.x2, next.y2, window_.Frame());
  window_.DrawWindow();
  Show();
}

}  // namespace ostravander::toolkit
