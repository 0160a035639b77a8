#include "toolkit/window.h"

#include <algorithm>

namespace ostravander::toolkit {

namespace {
constexpr std::uint8_t kCloseMark = 254;
constexpr int kGrowStepMs = 10;

// A shift of the span first..last that keeps it within low..high, or at
// least takes it no further out than it already is.
int ShiftWithin(int shift, int first, int last, int low, int high) {
  return std::clamp(shift, std::min(0, low - first), std::max(0, high - last));
}

}  // namespace

Window::Window(Toolkit& toolkit) : toolkit_(toolkit), colours_(toolkit.Colours().window) {}

Window::~Window() {
  if (shown_) DestroyWindow();
}

void Window::SetWindowArea(int x1, int y1, int x2, int y2, FrameStyle frame_style) {
  area_ = {x1, y1, x2, y2};
  frame_style_ = frame_style;
}

void Window::SetWindowColours(const WindowColours& colours) {
  const auto set = [](Attr& role, Attr colour) {
    if (colour != 0) role = colour;
  };
  set(colours_.border, colours.border);
  set(colours_.body, colours.body);
  set(colours_.title, colours.title);
  set(colours_.close_icon, colours.close_icon);
}

std::vector<Rect> Window::ShadowRects() const {
  const ShadowSettings& shadow = toolkit_.Colours().shadow;
  const Rect& a = area_;
  const int side_x1 = shadow.Right() ? a.x2 + 1 : a.x1 - 2;
  const int side_y1 = shadow.Lower() ? a.y1 + 1 : a.y1 - 1;
  const int strip_row = shadow.Lower() ? a.y2 + 1 : a.y1 - 1;
  const int strip_x1 = shadow.Right() ? a.x1 + 2 : a.x1 - 2;
  // The side strip stops short of the row the horizontal strip takes.
  const Rect side = shadow.Lower() ? Rect{side_x1, side_y1, side_x1 + 1, a.y2}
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
  toolkit_.ClaimScreenMemory(saved.size());
  beneath_ = std::move(saved);
}

void Window::RestoreBeneath() {
  for (const SavedCell& saved : beneath_) toolkit_.screen().Put(saved.col, saved.row, saved.cell);
  toolkit_.ReleaseScreenMemory(beneath_.size());
  beneath_.clear();
}

void Window::FillArea(const Rect& rect, Cell cell) {
  const Rect clip = Screen::Clip(rect);
  for (int row = clip.y1; row <= clip.y2; ++row) {
    for (int col = clip.x1; col <= clip.x2; ++col) toolkit_.screen().Put(col, row, cell);
  }
}

void Window::DrawShadow() {
  const ShadowSettings& shadow = toolkit_.Colours().shadow;
  Screen& screen = toolkit_.screen();
  for (const Rect& rect : ShadowRects()) {
    const Rect clip = Screen::Clip(rect);
    for (int row = clip.y1; row <= clip.y2; ++row) {
      for (int col = clip.x1; col <= clip.x2; ++col) {
        Cell cell = screen.At(col, row);
        cell.attr = shadow.attr;
        if (!shadow.RecoloursOnly()) cell.ch = shadow.ch;
        screen.Put(col, row, cell);
      }
    }
  }
}

void Window::DrawFrameAndBody() {
  const FrameChars frame = FrameCharsFor(frame_style_);
  const Attr border = colours_.border;
  const Rect& a = area_;
  FillArea(Interior(), {' ', colours_.body});
  Screen& screen = toolkit_.screen();
  for (int col = a.x1 + 1; col < a.x2; ++col) {
    screen.Put(col, a.y1, {frame.horizontal, border});
    screen.Put(col, a.y2, {frame.horizontal, border});
  }
  for (int row = a.y1 + 1; row < a.y2; ++row) {
    screen.Put(a.x1, row, {frame.vertical, border});
    screen.Put(a.x2, row, {frame.vertical, border});
  }
  screen.Put(a.x1, a.y1, {frame.top_left, border});
  screen.Put(a.x2, a.y1, {frame.top_right, border});
  screen.Put(a.x1, a.y2, {frame.bottom_left, border});
  screen.Put(a.x2, a.y2, {frame.bottom_right, border});
}

void Window::DrawCloseIconAndTitle() {
  Screen& screen = toolkit_.screen();
  const Rect& a = area_;
  int left = a.x1 + 1;
  int right = a.x2 - 1;
  int room = a.x2 - a.x1 - 3;
  if (close_icon_) {
    screen.Put(a.x1 + 2, a.y1, {'[', colours_.border});
    screen.Put(a.x1 + 3, a.y1, {kCloseMark, colours_.close_icon});
    screen.Put(a.x1 + 4, a.y1, {']', colours_.border});
    left = a.x1 + 5;
    right = a.x2 - 5;
    room = right - left + 1;
  }
  if (title_.empty() || room <= 0) return;
  const std::string title = title_.substr(0, static_cast<std::size_t>(room));
  const int start = left + (right - left + 1 - static_cast<int>(title.size())) / 2;
  for (std::size_t i = 0; i < title.size(); ++i) {
    screen.Put(start + static_cast<int>(i), a.y1,
               {static_cast<std::uint8_t>(title[i]), colours_.title});
  }
}

void Window::SaveState() {
  Screen& screen = toolkit_.screen();
  write_area_before_ = screen.WriteArea();
  cursor_before_ = screen.Cursor();
  SaveBeneath();
  shown_ = true;
}

void Window::DrawWhole() {
  DrawShadow();
  DrawFrameAndBody();
  DrawCloseIconAndTitle();
  toolkit_.screen().SetWriteArea(Interior());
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
  for (int step = 1; step < steps; ++step) {
    const int half_width = area_.Width() * step / (2 * steps);
    const int half_height = area_.Height() * step / (2 * steps);
    FillArea({centre_col - half_width, centre_row - half_height, centre_col + half_width,
              centre_row + half_height},
             {' ', colours_.body});
    toolkit_.Present();
    toolkit_.Host().Sleep(kGrowStepMs);
  }
  DrawWhole();
}

void Window::DestroyWindow() {
  if (!shown_) return;
  RestoreBeneath();
  shown_ = false;
  Screen& screen = toolkit_.screen();
  screen.SetWriteArea(write_area_before_);
  screen.SetCursor(cursor_before_);
}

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

void Window::DragMove(int grab_col, int grab_row) {
  const int offset_col = grab_col - area_.x1;
  const int offset_row = grab_row - area_.y1;
  for (;;) {
    const InputEvent event = toolkit_.WaitForEvent();
    if (event.kind == InputEvent::Kind::kMouseRelease) return;
    if (event.kind == InputEvent::Kind::kMouseMotion) {
      MoveBy(event.col - offset_col - area_.x1, event.row - offset_row - area_.y1);
    }
  }
}

void Window::MoveBy(int dx, int dy) {
  if (!shown_) return;
  const Rect& desktop = toolkit_.DesktopArea();
  dx = ShiftWithin(dx, area_.x1, area_.x2, desktop.x1, desktop.x2);
  dy = ShiftWithin(dy, area_.y1, area_.y2, desktop.y1, desktop.y2);
  if (dx == 0 && dy == 0) return;
  Screen& screen = toolkit_.screen();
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
  if (screen.WriteArea() == Rect{old_area.x1 + 1, old_area.y1 + 1, old_area.x2 - 1,
                                 old_area.y2 - 1}) {
    screen.SetWriteArea(Interior());
  }
  const platform::TextCursor cursor = screen.Cursor();
  if (old_area.Contains(cursor.col, cursor.row)) {
    screen.SetCursorPosition(cursor.col + dx, cursor.row + dy);
  }
}

void Window::PutCharBeneath(int col, int row, std::uint8_t ch) {
  Screen& screen = toolkit_.screen();
  const auto saved = std::find_if(beneath_.begin(), beneath_.end(), [&](const SavedCell& cell) {
    return cell.col == col && cell.row == row;
  });
  if (saved != beneath_.end()) {
    saved->cell.ch = ch;
    if (area_.Contains(col, row) || !toolkit_.Colours().shadow.RecoloursOnly()) return;
  }
  Cell shown = screen.At(col, row);
  shown.ch = ch;
  screen.Put(col, row, shown);
}

}  // namespace ostravander::toolkit
