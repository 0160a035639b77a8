/*
 * Draws a framed window straight into the toolkit's shared screen and keeps in beneath_ the cells
 * it covers, so that taking the window down can put them back. Drawing runs as save, shadow, body
 * and frame, then icon and title; a move restores, shifts, saves again and repaints from a copy.
 * The saved cells show the screen as it was at the last save, so overlapping windows have to be
 * destroyed in the reverse order of drawing. Apart from the growing animation and the waits for
 * input, changes reach the display only at the toolkit's next Present.
 */
#include "toolkit/window.h"

#include <algorithm>

#include "platform/glyphs.h"
#include "toolkit/follow_drag.h"

namespace ostravander::toolkit {

namespace keys = platform::keys;

namespace {
constexpr int kGrowStepMs = 10;

// A shift of the span first..last that keeps it within low..high, or at
// least takes it no further out than it already is.
int ShiftWithin(int shift, int first, int last, int low, int high) {
  // The zeros keep the lower bound at or below the upper one, as std::clamp requires, even for a
  // span already outside. Span 70..79 in 1..80 with shift 5 gives 1; span -2..7 with shift -1
  // gives 0.
  return std::clamp(shift, std::min(0, low - first), std::max(0, high - last));
}

}  // namespace

// The colours are a copy, so a later change to the scheme's window colours does not reach this
// window; the shadow settings are read from the scheme at each use.
Window::Window(Toolkit& toolkit) : toolkit_(toolkit), colours_(toolkit.Colours().window) {}

Window::~Window() {
  if (shown_) DestroyWindow();
}

void Window::SetWindowArea(int x1, int y1, int x2, int y2, FrameStyle frame_style) {
  area_ = {x1, y1, x2, y2};
  frame_style_ = frame_style;
}

void Window::SetWindowColours(const WindowColourChanges& changes) {
  colours_.border = changes.border.value_or(colours_.border);
  colours_.body = changes.body.value_or(colours_.body);
  colours_.title = changes.title.value_or(colours_.title);
  colours_.close_icon = changes.close_icon.value_or(colours_.close_icon);
}

// The two strips overlap neither each other nor the window, so no cell is saved twice. For area
// (10, 5)-(30, 12) with a right, lower shadow they are (31, 6)-(32, 12) and (12, 13)-(32, 13).
std::vector<Rect> Window::ShadowRects() const {
  const ShadowSettings& shadow = toolkit_.Colours().shadow;
  const Rect& a = area_;
  const int side_x1 = shadow.Right() ? a.x2 + 1 : a.x1 - 2;
  const int strip_row = shadow.Lower() ? a.y2 + 1 : a.y1 - 1;
  const int strip_x1 = shadow.Right() ? a.x1 + 2 : a.x1 - 2;
  // The side strip stops short of the row the horizontal strip takes.
  const Rect side = shadow.Lower() ? Rect{side_x1, a.y1 + 1, side_x1 + 1, a.y2}
                                   : Rect{side_x1, a.y1, side_x1 + 1, a.y2 - 1};
  return {side, Rect{strip_x1, strip_row, strip_x1 + a.Width() - 1, strip_row}};
}

void Window::SaveBeneath() {
  std::vector<Rect> rects = ShadowRects();
  rects.insert(rects.begin(), area_);
  std::vector<SavedCell> saved;
  for (const Rect& rect : rects) {
    const Rect clip = Screen::Clip(rect);
    for (int row = clip.y1; row <= clip.y2; ++row) {
      for (int col = clip.x1; col <= clip.x2; ++col) {
        saved.push_back({col, row, toolkit_.screen().At(col, row)});
      }
    }
  }
  // The claim may throw, so it comes before beneath_ changes and, on a first drawing, before
  // shown_ is set: a refused window has nothing to restore.
  toolkit_.ClaimScreenMemory(saved.size());
  beneath_ = std::move(saved);
}

void Window::RestoreBeneath() {
  for (const SavedCell& saved : beneath_) toolkit_.screen().Put(saved.col, saved.row, saved.cell);
  toolkit_.ReleaseScreenMemory(beneath_.size());
  beneath_.clear();
}

void Window::DrawShadow() {
  const ShadowSettings& shadow = toolkit_.Colours().shadow;
  Surface screen = WholeScreen();
  for (const Rect& rect : ShadowRects()) {
    if (shadow.RecoloursOnly()) {
      screen.Recolour(rect, shadow.attr);
    } else {
      screen.Fill(rect, {shadow.ch, shadow.attr});
    }
  }
}

void Window::DrawFrameAndBody() {
  Surface window = AreaSurface();
  const Rect all = window.Local();
  window.Fill({all.x1 + 1, all.y1 + 1, all.x2 - 1, all.y2 - 1}, {' ', colours_.body});
  window.DrawFrame(all, frame_style_, colours_.border);
}

void Window::DrawCloseIconAndTitle() {
  Surface window = AreaSurface();
  int left = 2;
  int right = window.Width() - 1;
  // Without an icon this leaves a blank column at each side of the longest title. With one, a
  // width of 20 gives columns 6 to 15, which clears the icon and still centres on the window.
  int room = window.Width() - 4;
  if (close_icon_) {
    window.WriteAt(3, 1, colours_.border, "[ ]");
    window.Put(4, 1, {platform::glyphs::kBlackSquare, colours_.close_icon});
    left = 6;
    right = window.Width() - 5;
    room = right - left + 1;
  }
  // The test for room also keeps a negative count from turning into a huge size_t in the cut
  // below.
  if (title_.empty() || room <= 0) return;
  const std::string title = title_.substr(0, static_cast<std::size_t>(room));
  window.WriteCentred(left, right, 1, colours_.title, title);
}

void Window::SaveState() {
  cursor_before_ = toolkit_.screen().Cursor();
  SaveBeneath();
  shown_ = true;
}

void Window::DrawWhole() {
  DrawShadow();
  DrawFrameAndBody();
  DrawCloseIconAndTitle();
}

void Window::DrawWindow() {
  if (shown_) return;
  SaveState();
  DrawWhole();
}

void Window::GrowWindow() {
  if (shown_) return;
  SaveState();
  const int centre_col = (area_.x1 + area_.x2) / 2;
  const int centre_row = (area_.y1 + area_.y2) / 2;
  const int steps = std::max(area_.Width(), area_.Height()) / 2;
  // The full size is left to DrawWhole. A 40 by 10 window has 20 steps, and its blank body grows
  // from 3 by 1 to 39 by 9 cells. With steps at 0 or 1 the loop is skipped, so the divisor is
  // never zero.
  for (int step = 1; step < steps; ++step) {
    const int half_width = area_.Width() * step / (2 * steps);
    const int half_height = area_.Height() * step / (2 * steps);
    WholeScreen().Fill({centre_col - half_width, centre_row - half_height,
                        centre_col + half_width, centre_row + half_height},
                       {' ', colours_.body});
    // Pause shows the screen only when the idle hook falls due, so each step has to be presented
    // here.
    toolkit_.Present();
    toolkit_.Pause(kGrowStepMs);
  }
  DrawWhole();
}

void Window::DestroyWindow() {
  if (!shown_) return;
  RestoreBeneath();
  shown_ = false;
  toolkit_.screen().SetCursor(cursor_before_);
}

// Moves are not handled here: Ctrl+F5 comes back as a plain key. A caller that wants them passes
// its events to HandleMove.
keys::KeyCode Window::WaitForKey() {
  for (;;) {
    const InputEvent event = toolkit_.WaitForEvent();
    if (event.IsKey()) return event.key;
    if (event.kind == InputEvent::Kind::kMousePress) {
      return OnCloseIcon(event.col, event.row) ? keys::kCloseIcon : keys::kMouseLeft;
    }
    if (event.kind == InputEvent::Kind::kOtherButton) return keys::kMouseOther;
  }
}

// The three columns match the "[ ]" drawn from local column 3: for a window at column 10 they are
// 12 to 14.
bool Window::OnCloseIcon(int col, int row) const {
  return shown_ && close_icon_ && row == area_.y1 && col >= area_.x1 + 2 && col <= area_.x1 + 4;
}

bool Window::OnTopBorder(int col, int row) const {
  return shown_ && row == area_.y1 && col >= area_.x1 && col <= area_.x2;
}

bool Window::HandleMove(const InputEvent& event) {
  if (!shown_) return false;
  if (event.IsKey() && event.key == keys::kCtrlF5) {
    KeyboardMove();
    return true;
  }
  if (event.kind == InputEvent::Kind::kMousePress && OnTopBorder(event.col, event.row) &&
      !OnCloseIcon(event.col, event.row)) {
    DragMove(event.col, event.row);
    return true;
  }
  return false;
}

// Esc ends the move like Enter and leaves the window where it stands. Each wait shows the result
// of the step before it.
void Window::KeyboardMove() {
  for (;;) {
    const InputEvent event = toolkit_.WaitForEvent();
    if (!event.IsKey()) continue;
    switch (event.key) {
      case keys::kUp: MoveBy(0, -1); break;
      case keys::kDown: MoveBy(0, 1); break;
      case keys::kLeft: MoveBy(-1, 0); break;
      case keys::kRight: MoveBy(1, 0); break;
      case keys::kEnter:
      case keys::kEsc: return;
      default: break;
    }
  }
}

// The window aims at the pointer less the grab offset, measured from its current area_, so it
// catches up after being held at an edge. Grabbed at column 15 with its left side at 10, it moves
// by 3 when the pointer reaches 18.
void Window::DragMove(int grab_col, int grab_row) {
  const int offset_col = grab_col - area_.x1;
  const int offset_row = grab_row - area_.y1;
  FollowDrag(toolkit_, [&](int col, int row) {
    MoveBy(col - offset_col - area_.x1, row - offset_row - area_.y1);
  });
}

void Window::MoveBy(int dx, int dy) {
  if (!shown_) return;
  const Rect& desktop = toolkit_.DesktopArea();
  // The limit is the desktop area, which may be smaller than the screen.
  dx = ShiftWithin(dx, area_.x1, area_.x2, desktop.x1, desktop.x2);
  dy = ShiftWithin(dy, area_.y1, area_.y2, desktop.y1, desktop.y2);
  if (dx == 0 && dy == 0) return;
  Screen& screen = toolkit_.screen();
  // The window's contents exist only on the screen, so they are copied before RestoreBeneath
  // overwrites them.
  std::vector<Cell> image;
  image.reserve(static_cast<std::size_t>(area_.Width() * area_.Height()));
  for (int row = area_.y1; row <= area_.y2; ++row) {
    for (int col = area_.x1; col <= area_.x2; ++col) image.push_back(screen.At(col, row));
  }
  const Rect old_area = area_;
  RestoreBeneath();
  area_ = area_.Shifted(dx, dy);
  SaveBeneath();
  DrawShadow();
  auto pixel = image.begin();
  for (int row = area_.y1; row <= area_.y2; ++row) {
    for (int col = area_.x1; col <= area_.x2; ++col) screen.Put(col, row, *pixel++);
  }
  const platform::TextCursor cursor = screen.Cursor();
  // Tested against the old area because area_ has already moved; a cursor outside the window stays
  // put.
  if (old_area.Contains(cursor.col, cursor.row)) {
    screen.SetCursorPosition(cursor.col + dx, cursor.row + dy);
  }
}

// The saved cells are updated too, so the new text survives when the window is moved or destroyed.
// For a window that is not shown, nothing is saved and all the text goes to the screen.
void Window::WriteBeneath(int col, int row, std::string_view text) {
  const std::vector<bool> hidden = WriteIntoSaved(col, row, text);
  Surface screen = WholeScreen();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!hidden[i]) screen.WritePlain(col + static_cast<int>(i), row, text.substr(i, 1));
  }
}

std::vector<bool> Window::WriteIntoSaved(int col, int row, std::string_view text) {
  std::vector<bool> hidden(text.size(), false);
  const bool shadow_seen_through = toolkit_.Colours().shadow.RecoloursOnly();
  for (SavedCell& saved : beneath_) {
    const int offset = saved.col - col;
    if (saved.row != row || offset < 0 || offset >= static_cast<int>(text.size())) continue;
    const auto at = static_cast<std::size_t>(offset);
    saved.cell.ch = static_cast<std::uint8_t>(text[at]);
    // Under a recolouring shadow the character goes both into the saved cell and onto the screen;
    // a filled shadow hides it as the window does.
    hidden[at] = area_.Contains(saved.col, saved.row) || !shadow_seen_through;
  }
  return hidden;
}

}  // namespace ostravander::toolkit
