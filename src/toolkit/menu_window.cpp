#include "toolkit/menu_window.h"

#include <algorithm>

#include "toolkit/caption.h"
#include "toolkit/follow_drag.h"
#include "toolkit/text.h"

namespace ostravander::toolkit {

namespace keys = platform::keys;

namespace {
constexpr int kMargin = 2;

bool IsSeparator(const std::string& text) { return text == "-"; }
}  // namespace

MenuWindow::MenuWindow(Toolkit& toolkit)
    : toolkit_(toolkit), window_(toolkit), colours_(toolkit.Colours().menu) {
  window_.SetWindowColours({.border = colours_.frame,
                            .body = colours_.text,
                            .title = colours_.title,
                            .close_icon = colours_.close_icon});
}

void MenuWindow::AddMenuText(std::string text) {
  lines_.push_back({std::move(text), 0, 0, "", false});
}

void MenuWindow::AddMenuItem(std::string text, EndCode code, keys::KeyCode hotkey,
                             std::string hint) {
  // An empty or "-" line keeps its code and hotkey, but this flag keeps them from being used.
  const bool choosable = !text.empty() && !IsSeparator(text);
  lines_.push_back({std::move(text), code, hotkey, std::move(hint), choosable});
}

void MenuWindow::SetMenuFrame(FrameStyle frame_style, std::string title) {
  frame_style_ = frame_style;
  window_.SetWindowTitle(std::move(title));
}

// Takes any number, so callers can pass on the 0 of LineAt or NextChoosable, or a current_ set
// before the lines were added, without a check of their own.
bool MenuWindow::Choosable(int line) const {
  return line >= 1 && line <= static_cast<int>(lines_.size()) &&
         lines_[static_cast<std::size_t>(line - 1)].choosable;
}

// Both searches start one place outside the list, because NextChoosable looks first at the line
// after its starting point.
int MenuWindow::FirstChoosable() const { return NextChoosable(0, 1); }
int MenuWindow::LastChoosable() const {
  return NextChoosable(static_cast<int>(lines_.size()) + 1, -1);
}

// The next choosable line from line in the direction of step, without
// wrapping; 0 if there is none.
int MenuWindow::NextChoosable(int line, int step) const {
  for (int candidate = line + step; candidate >= 1 && candidate <= static_cast<int>(lines_.size());
       candidate += step) {
    if (Choosable(candidate)) return candidate;
  }
  return 0;
}

void MenuWindow::LayOut() {
  if (!Choosable(current_)) current_ = FirstChoosable();
  const int frame = Framed() ? 2 : 0;
  std::size_t longest = 0;
  for (const Line& line : lines_) longest = std::max<std::size_t>(longest, CaptionWidth(line.text));
  // A longest caption of 12 gives 12 + 4 + 2 = 18 columns in a frame, or 16 without one.
  const int width = static_cast<int>(longest) + 2 * kMargin + frame;
  const int height = static_cast<int>(lines_.size()) + frame;
  // A start of 0 asks for centring. A window that would reach too far is pulled back: on 80
  // columns, 75 with size 18 becomes 62, so it covers 62 to 79. One too big for the screen starts
  // at 1.
  const auto place = [](int requested, int size, int screen_size) {
    int start = requested == 0 ? CentringOffset(screen_size, size) : requested;
    if (start + size > screen_size) start = screen_size - size;
    return std::max(start, 1);
  };
  const int x1 = place(requested_col_, width, platform::kScreenColumns);
  const int y1 = place(requested_row_, height, platform::kScreenRows);
  window_.SetWindowArea(x1, y1, x1 + width - 1, y1 + height - 1, frame_style_);
  laid_out_ = true;
}

int MenuWindow::LineRow(int line) const {
  return window_.Area().y1 + line - (Framed() ? 0 : 1);
}

// Takes screen positions. The margins beside a caption belong to its line, but the frame's side
// columns do not.
int MenuWindow::LineAt(int col, int row) const {
  const Rect& area = window_.Area();
  const int inset = Framed() ? 1 : 0;
  if (col < area.x1 + inset || col > area.x2 - inset) return 0;
  const int line = row - LineRow(1) + 1;
  return line >= 1 && line <= static_cast<int>(lines_.size()) ? line : 0;
}

void MenuWindow::DrawLine(int line) {
  const Line& entry = lines_[static_cast<std::size_t>(line - 1)];
  Surface window = window_.AreaSurface();
  // LineRow gives a screen row, while the area surface counts rows from 1 at the window's top.
  const int row = LineRow(line) - window_.Area().y1 + 1;
  if (IsSeparator(entry.text)) {
    window.DrawSeparator(row, frame_style_, colours_.frame);
    return;
  }
  const int col = 1 + kMargin + (Framed() ? 1 : 0);
  const bool current = line == current_;
  const Attr text = !entry.choosable ? colours_.unselectable
                    : current        ? colours_.highlighted_text
                                     : colours_.text;
  const Attr hotkey = !entry.choosable ? colours_.unselectable
                      : current        ? colours_.highlighted_hotkey
                                       : colours_.hotkey;
  DrawCaption(window, col, row, entry.text, text, hotkey);
}

void MenuWindow::DrawLines() {
  for (int line = 1; line <= static_cast<int>(lines_.size()); ++line) DrawLine(line);
}

void MenuWindow::WriteHint(bool shown) {
  // Hiding overwrites the hint with as many blanks as it has characters, so it must happen while
  // current_ still names the line whose hint is showing.
  if (!Choosable(current_)) return;
  const std::string& hint = lines_[static_cast<std::size_t>(current_ - 1)].hint;
  // The window may have been moved over the hint's place.
  window_.WriteBeneath(hint_col_, hint_row_, shown ? hint : std::string(hint.size(), ' '));
}

void MenuWindow::MakeCurrent(int line) {
  if (line == current_ || !Choosable(line)) return;
  const int old = current_;
  WriteHint(false);
  current_ = line;
  // DrawLine indexes the lines without a check, so an old number that names no choosable line is
  // not redrawn.
  if (Choosable(old)) DrawLine(old);
  DrawLine(current_);
  WriteHint(true);
}

// Over a separator, plain text or the outside, the highlight stays on the last choosable line, and
// releasing the button there chooses that line.
bool MenuWindow::FollowPointer() {
  return FollowDrag(toolkit_, [this](int col, int row) {
    const int line = LineAt(col, row);
    if (Choosable(line)) MakeCurrent(line);
  });
}

std::optional<EndCode> MenuWindow::Handle(const InputEvent& event) {
  // Relies on current_ naming a real line, which ChooseItem makes sure of before it waits for
  // events.
  const auto chosen = [this] { return lines_[static_cast<std::size_t>(current_ - 1)].code; };
  if (event.kind == InputEvent::Kind::kMousePress) {
    if (window_.OnCloseIcon(event.col, event.row)) return kEndNoChoice;
    const int line = LineAt(event.col, event.row);
    if (!Choosable(line)) return std::nullopt;
    MakeCurrent(line);
    // If the release is lost, nothing is chosen, but the line reached by the drag stays current.
    if (!FollowPointer()) return std::nullopt;
    return chosen();
  }
  if (!event.IsKey()) return std::nullopt;
  switch (event.key) {
    case keys::kUp: {
      const int previous = NextChoosable(current_, -1);
      // Past the first choosable line, Up wraps to the last one; Down does the reverse.
      MakeCurrent(previous != 0 ? previous : LastChoosable());
      return std::nullopt;
    }
    case keys::kDown: {
      const int next = NextChoosable(current_, 1);
      MakeCurrent(next != 0 ? next : FirstChoosable());
      return std::nullopt;
    }
    case keys::kHome: MakeCurrent(FirstChoosable()); return std::nullopt;
    case keys::kEnd: MakeCurrent(LastChoosable()); return std::nullopt;
    case keys::kEnter: return chosen();
    case keys::kF1: toolkit_.Beep(); return std::nullopt;
    case keys::kEsc:
      if (escape_allowed_) return kEndNoChoice;
      return std::nullopt;
    default: break;
  }
  // The keys handled above win over an equal hotkey, and of two lines with the same hotkey the
  // upper one is chosen. Hotkey 0 means none.
  for (int line = 1; line <= static_cast<int>(lines_.size()); ++line) {
    const Line& entry = lines_[static_cast<std::size_t>(line - 1)];
    if (entry.choosable && entry.hotkey != 0 && entry.hotkey == event.key) {
      MakeCurrent(line);
      return entry.code;
    }
  }
  return std::nullopt;
}

void MenuWindow::SetCurrentItem(int line) {
  if (window_.IsShown()) {
    MakeCurrent(line);
  } else {
    // Stored unchecked, since the lines may not have been added yet; ChooseItem replaces a number
    // that cannot be chosen.
    current_ = line;
  }
}

EndCode MenuWindow::ChooseItem() {
  if (!Choosable(current_)) current_ = FirstChoosable();
  if (current_ == 0) return kEndNoChoice;
  if (!window_.IsShown()) {
    if (!laid_out_) LayOut();
    window_.DrawWindow();
    DrawLines();
  }
  WriteHint(true);
  for (;;) {
    toolkit_.screen().HideCursor();
    const InputEvent event = toolkit_.WaitForEvent();
    // Without a frame the first line lies on the window's top row: a press
    // on a line is for the line, not the drag of the window.
    const bool on_a_choice = event.kind == InputEvent::Kind::kMousePress &&
                             Choosable(LineAt(event.col, event.row));
    if (!on_a_choice && window_.HandleMove(event)) continue;
    if (const auto code = Handle(event)) {
      WriteHint(false);
      return *code;
    }
  }
}

// Drops the lines and the layout, but keeps the frame, the requested position, the hint's place
// and current_, which the next ChooseItem checks again.
void MenuWindow::DestroyMenu() {
  window_.DestroyWindow();
  lines_.clear();
  laid_out_ = false;
}

}  // namespace ostravander::toolkit
