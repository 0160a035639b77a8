#include "toolkit/picture_field.h"

#include <algorithm>

#include "platform/glyphs.h"

namespace ostravander::toolkit {

namespace keys = platform::keys;

namespace {
constexpr char kTypingPosition = '#';
}  // namespace

PictureField::PictureField(int col, int row, std::string mask)
    : col_(col), row_(row), mask_(std::move(mask)) {
  // The mask "##.##" gives slots 0, 1, 3 and 4.
  for (std::size_t i = 0; i < mask_.size(); ++i) {
    if (mask_[i] == kTypingPosition) slots_.push_back(static_cast<int>(i));
  }
}

// A typed '-' or '.' fills a position just as a digit does; it does not skip to a fixed character
// of the mask.
bool PictureField::Accepts(keys::KeyCode key) {
  return (key >= '0' && key <= '9') || key == '-' || key == '.';
}

// The furthest position the cursor may stand on: the first one not yet
// typed, or the last one when all are typed.
int PictureField::LastReachable() const {
  // With four positions, two typed characters give 2 and four give 3. A mask without positions
  // gives 0.
  return std::min(static_cast<int>(value_.size()), std::max(Positions() - 1, 0));
}

void PictureField::Draw(FormSurface& surface, bool focused) const {
  const ColourScheme& colours = surface.Colours();
  if (!label_.empty()) {
    const Attr label = focused ? colours.label.focus_text : colours.label.text;
    // Leaves one blank column before the mask: a label of 5 for column 20 covers 14 to 18.
    surface.WriteAt(col_ - 1 - static_cast<int>(label_.size()), row_, label, label_);
  }
  // The whole mask goes first; the loop then covers each '#' with a typed character or a dot.
  surface.WriteAt(col_, row_, colours.entry_field.mask, mask_);
  const Attr field = focused ? colours.entry_field.focused : colours.entry_field.unfocused;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    const std::uint8_t shown =
        i < value_.size() ? static_cast<std::uint8_t>(value_[i]) : platform::glyphs::kMiddleDot;
    surface.Put(col_ + slots_[i], row_, {shown, field});
  }
}

void PictureField::PlaceCursor(FormSurface& surface) const {
  const int offset = slots_.empty() ? 0 : slots_[static_cast<std::size_t>(cursor_)];
  surface.PutCursor(col_ + offset, row_);
}

bool PictureField::Type(char c) {
  const auto at = static_cast<std::size_t>(cursor_);
  if (inserting_) {
    if (static_cast<int>(value_.size()) >= Positions()) return false;
    value_.insert(at, 1, c);
  } else if (at < value_.size()) {
    value_[at] = c;
  } else if (static_cast<int>(value_.size()) < Positions()) {
    value_.push_back(c);
  }
  cursor_ = std::min(cursor_ + 1, LastReachable());
  return true;
}

bool PictureField::IsFixed(char c) const {
  return c != kTypingPosition && mask_.find(c) != std::string::npos;
}

void PictureField::OnPaste(FormSurface& surface, std::string_view text) {
  bool refused = false;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f || IsFixed(c)) continue;
    if (!Accepts(byte) || !Type(c)) refused = true;
  }
  if (refused) surface.Beep();
}

FormAction PictureField::OnKey(FormSurface& surface, keys::KeyCode key) {
  switch (key) {
    case keys::kLeft: cursor_ = std::max(cursor_ - 1, 0); break;
    case keys::kRight: cursor_ = std::min(cursor_ + 1, LastReachable()); break;
    case keys::kHome: cursor_ = 0; break;
    case keys::kEnd: cursor_ = LastReachable(); break;
    case keys::kIns: inserting_ = !inserting_; break;
    case keys::kAltD:
      value_.clear();
      cursor_ = 0;
      break;
    case keys::kBackspace:
      if (cursor_ > 0 && cursor_ <= static_cast<int>(value_.size())) {
        value_.erase(static_cast<std::size_t>(--cursor_), 1);
      }
      break;
    case keys::kDel:
      if (cursor_ < static_cast<int>(value_.size())) {
        value_.erase(static_cast<std::size_t>(cursor_), 1);
      }
      cursor_ = std::min(cursor_, LastReachable());
      break;
    case keys::kEnter: break;
    default:
      if (Accepts(key)) {
        if (!Type(static_cast<char>(key))) surface.Beep();
      } else if (key > 0 && key < 256) {
        surface.Beep();  // any other character, control characters included
      }
      break;
  }
  return FormAction::None();
}

bool PictureField::Covers(int col, int row) const {
  return row == row_ && col >= col_ && col < col_ + static_cast<int>(mask_.size());
}

FormAction PictureField::OnClick(FormSurface& /*surface*/, int col, int /*row*/) {
  int position = 0;
  // Finds the last position at or left of the click. With "##-##" at column 10, a click on the '-'
  // in column 12 gives position 1. A click beyond the typed text falls back to the first free
  // position.
  for (int i = 0; i < Positions(); ++i) {
    if (col_ + slots_[static_cast<std::size_t>(i)] <= col) position = i;
  }
  cursor_ = std::min(position, LastReachable());
  return FormAction::None();
}

}  // namespace ostravander::toolkit
