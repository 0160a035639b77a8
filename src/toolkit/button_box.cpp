/*
 * Shows a modal box of text lines over a row of buttons and waits for an answer. RunModal sizes
 * and draws the window once, then offers each event first to the window as a move, then to Tab and
 * Shift+Tab, and last to Answer, whose code it returns. Entries of buttons_ and faces_ at the same
 * index are the same button, so the focus or a click finds its code by position.
 */
#include "toolkit/button_box.h"

#include <algorithm>

#include "toolkit/caption.h"
#include "toolkit/text.h"

namespace ostravander::toolkit {

namespace keys = platform::keys;

namespace {
// Between two buttons: the shadow column of the first, then one blank.
constexpr int kButtonGap = 2;
}  // namespace

ButtonBox::ButtonBox(Toolkit& toolkit, FrameStyle frame_style, std::string title)
    : toolkit_(toolkit), window_(toolkit), frame_style_(frame_style), title_(std::move(title)) {}

int ButtonBox::ButtonsRoom() const {
  int room = static_cast<int>(buttons_.size()) + 1;
  for (const Button& button : buttons_) room += CaptionWidth(button.caption);
  return room;
}

void ButtonBox::Layout(int button_room) {
  int widest = static_cast<int>(title_.size()) + 10;
  widest = std::max(widest, button_room);
  for (const std::string& line : lines_) widest = std::max(widest, static_cast<int>(line.size()));
  const int width = std::min(widest + 2, platform::kScreenColumns);
  // Three lines make a height of 7: the frame, the lines on rows 2 to 4, the buttons on row 5,
  // their shadows on row 6 and the frame again.
  const int height = std::min(static_cast<int>(lines_.size()) + 4, platform::kScreenRows);
  const int x1 = std::max(1, CentringOffset(platform::kScreenColumns, width));
  const int y1 = std::max(1, CentringOffset(platform::kScreenRows, height));
  window_.SetWindowArea(x1, y1, x1 + width - 1, y1 + height - 1, frame_style_);
  window_.SetWindowTitle(title_);
}

void ButtonBox::DrawContents() {
  Surface interior = window_.InteriorSurface();
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    interior.WritePlain(1, static_cast<int>(i) + 1, lines_[i]);
  }
  PlaceButtons();
  DrawButtons();
}

// Side by side on the row below the lines, centred across the interior.
void ButtonBox::PlaceButtons() {
  // Counts a gap after each button, then takes one back and adds the last shadow column: two
  // buttons of 6 columns give -1 + 8 + 8 = 15.
  int span = -kButtonGap + 1;
  for (const Button& button : buttons_) span += CaptionWidth(button.caption) + kButtonGap;
  const int row = 2 + static_cast<int>(lines_.size());
  int col = 2 + CentringOffset(window_.Interior().Width(), span);
  faces_.clear();
  for (const Button& button : buttons_) {
    faces_.emplace_back(col, row, button.caption);
    col += faces_.back().Width() + kButtonGap;
  }
}

void ButtonBox::DrawButtons() {
  Surface window = window_.AreaSurface();
  for (std::size_t i = 0; i < faces_.size(); ++i) {
    faces_[i].Draw(window, i == focus_, toolkit_.Colours().button);
  }
}

// Returns the code that ends the run, or nothing to go on waiting. Enter, Esc and F10 are tested
// before the hotkeys.
std::optional<EndCode> ButtonBox::Answer(const InputEvent& event, bool f10_accepts) {
  if (event.kind == InputEvent::Kind::kMousePress) {
    if (window_.OnCloseIcon(event.col, event.row)) return kEndCancel;
    const Surface window = window_.AreaSurface();
    for (std::size_t i = 0; i < faces_.size(); ++i) {
      if (faces_[i].Contains(window.LocalCol(event.col), window.LocalRow(event.row))) {
        return buttons_[i].code;
      }
    }
    return std::nullopt;
  }
  if (!event.IsKey()) return std::nullopt;
  const keys::KeyCode key = event.key;
  if (key == keys::kEnter) return buttons_[focus_].code;
  if (key == keys::kEsc) return kEndCancel;
  if (key == keys::kF10 && f10_accepts) return kEndAccept;
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    const Button& button = buttons_[i];
    // The range test comes before the cast, so a code of 128 or more is not cut down to a char and
    // taken for a letter.
    const bool letter = button.hotkey < 128 && IsLetterKey(key, static_cast<char>(button.hotkey));
    if (button.hotkey != 0 && (key == button.hotkey || letter)) {
      return button.code;
    }
  }
  return std::nullopt;
}

EndCode ButtonBox::RunModal(int button_room, bool f10_accepts) {
  // With at least one button, Enter has a code to return and the modulo below never divides by
  // zero.
  if (buttons_.empty()) buttons_.push_back({"  ~O~K  ", 0, kEndFirstButton});
  Layout(button_room);
  focus_ = first_focus_ < buttons_.size() ? first_focus_ : 0;
  window_.DrawWindow();
  DrawContents();
  EndCode code = kEndCancel;
  for (;;) {
    toolkit_.screen().HideCursor();
    const InputEvent event = toolkit_.WaitForEvent();
    // A move carries the buttons along with the rest of the window.
    if (window_.HandleMove(event)) continue;
    if (event.IsKey() && (event.key == keys::kTab || event.key == keys::kShiftTab)) {
      const std::size_t count = buttons_.size();
      // The count is added before 1 is taken away because the index is unsigned: from button 0 of
      // 3, Shift+Tab gives (0 + 3 - 1) % 3 = 2.
      focus_ = event.key == keys::kTab ? (focus_ + 1) % count : (focus_ + count - 1) % count;
      DrawButtons();
      continue;
    }
    if (const auto answer = Answer(event, f10_accepts)) {
      code = *answer;
      break;
    }
  }
  window_.DestroyWindow();
  return code;
}

}  // namespace ostravander::toolkit
