#pragma once

#include <cstdint>
#include <optional>

#include "toolkit/end_codes.h"
#include "toolkit/scroll_bar.h"
#include "toolkit/string_list.h"
#include "toolkit/window.h"

namespace ostravander::toolkit {

// A framed window that shows a StringList and lets the user scroll through
// it, with a scroll bar in the right border for the lines and one in the
// bottom border for the columns. A new one covers (10, 5)-(70, 20) with a
// single-line frame, in the scheme's window colours, with the close icon.
//
// The view never scrolls past the last full window of lines, nor sideways
// past the point where the longest line ends at the right edge; a list that
// fits does not scroll at all.
//
// A resizable window (the default) carries a zoom icon at x2 - 4 to x2 - 2
// of its top border; a click on it toggles between the whole screen and the
// area the window had. It is never stretched. Set this before Browse.
class ListWindow {
 public:
  explicit ListWindow(Toolkit& toolkit);

  // The list is not copied: it has to outlive the browsing.
  void AttachList(const StringList& list);
  void AttachList(const StringList&& list) = delete;
  void SetResizable(bool on) { resizable_ = on; }
  Window& window() { return window_; }

  // Shows the window, if it is not shown yet, and lets the user scroll until
  // F10 (kEndAccept), Esc or a click on the close icon (kEndCancel). The
  // window stays on the screen until the ListWindow is destroyed.
  //   Up, Down          a line          PgUp, PgDn       a window's height
  //   Ctrl+PgUp         the first lines Ctrl+PgDn        the last full window
  //   Left, Right       a column        Home, End        the first, the last column
  //   Ctrl+F5           moves the window (as does dragging its top border)
  // On the scroll bars a click on an arrow scrolls by one, a click in the
  // track pages toward it, and the marker can be dragged; a notch of the
  // mouse wheel scrolls by three lines.
  EndCode Browse();

  int FirstLine() const { return first_line_; }
  int FirstColumn() const { return first_column_; }

 private:
  using Axis = ScrollBar::Axis;

  void Show();
  void DrawLines();
  void DrawBars();
  void DrawZoomIcon();
  // On the window's area surface, in its positions.
  ScrollBar Bar(Axis axis) const;
  int& Position(Axis axis);
  int LastPosition(Axis axis) const;
  int Page(Axis axis) const;
  void ScrollTo(Axis axis, int position);
  void ScrollBy(Axis axis, int delta) { ScrollTo(axis, Position(axis) + delta); }
  std::optional<EndCode> Handle(const InputEvent& event);
  std::optional<EndCode> HandleKey(platform::keys::KeyCode key);
  std::optional<EndCode> HandlePress(const InputEvent& press);
  // The press at a position of the window's area surface.
  bool PressOnBar(Axis axis, int col, int row);
  void DragMarker(Axis axis);
  bool OnZoomIcon(int col, int row) const;
  void ToggleZoom();

  Toolkit& toolkit_;
  Window window_;
  const StringList* list_ = nullptr;
  int first_line_ = 1;
  int first_column_ = 1;
  bool resizable_ = true;
  std::optional<Rect> area_before_zoom_;
};

}  // namespace ostravander::toolkit
