#include "toolkit/radio_field.h"

#include "platform/glyphs.h"
#include "toolkit/caption.h"

namespace ostravander::toolkit {

namespace keys = platform::keys;

RadioField::RadioField(int col, int row, int width, int height, std::string title)
    : col_(col), row_(row), width_(width), height_(height), title_(std::move(title)) {}

void RadioField::AddChoice(std::string text, keys::KeyCode hotkey, bool selected) {
  choices_.push_back({std::move(text), hotkey});
  // Count() already includes the new choice, so it is that choice's number; a later one added as
  // selected takes over.
  if (selected) selected_ = Count();
}

void RadioField::Draw(FormSurface& surface, bool focused) const {
  const CaptionColours& colours = surface.Colours().radio;
  if (!title_.empty()) DrawCaption(surface, col_, row_, title_, colours.text, colours.hotkey);
  for (int i = 1; i <= Count(); ++i) {
    const bool under_bar = focused && i == bar_;
    const Attr text = under_bar ? colours.focus_text : colours.text;
    const Attr hotkey = under_bar ? colours.focus_hotkey : colours.hotkey;
    const int row = FirstChoiceRow() + i - 1;
    const std::string mark{'(', static_cast<char>(i == selected_ ? platform::glyphs::kBullet : ' '),
                           ')', ' '};
    int col = DrawCaption(surface, col_, row, mark, text, hotkey);
    const std::string& choice = choices_[static_cast<std::size_t>(i - 1)].text;
    col = DrawCaption(surface, col, row, choice, text, hotkey);
    const int rest = col_ + width_ - col;  // blanks to the field's width
    if (rest > 0) surface.WriteAt(col, row, text, std::string(static_cast<std::size_t>(rest), ' '));
  }
}

void RadioField::PlaceCursor(FormSurface& surface) const {
  surface.PutCursor(col_ + 1, FirstChoiceRow() + bar_ - 1);
}

void RadioField::GainFocus() {
  // With nothing selected the bar stays where it was.
  if (selected_ != 0) bar_ = selected_;
}

FormAction RadioField::OnKey(FormSurface& /*surface*/, keys::KeyCode key) {
  // Without choices, Up would wrap the bar to 0, so keys are dropped here.
  if (Count() == 0) return FormAction::None();
  switch (key) {
    case keys::kUp: bar_ = bar_ == 1 ? Count() : bar_ - 1; break;
    case keys::kDown: bar_ = bar_ == Count() ? 1 : bar_ + 1; break;
    case keys::kSpace: selected_ = bar_; break;
    case keys::kEnter: return FormAction::NextItem();
    default:
      for (int i = 1; i <= Count(); ++i) {
        const keys::KeyCode hotkey = choices_[static_cast<std::size_t>(i - 1)].hotkey;
        // A hotkey of 0 stands for none. The loop runs on, so the last of two equal hotkeys wins.
        if (hotkey != 0 && hotkey == key) selected_ = bar_ = i;
      }
      break;
  }
  return FormAction::None();
}

bool RadioField::Covers(int col, int row) const {
  return col >= col_ && col < col_ + width_ && row >= row_ && row < row_ + height_;
}

FormAction RadioField::OnClick(FormSurface& /*surface*/, int /*col*/, int row) {
  // The title row gives 0, which the range test rejects.
  const int choice = row - FirstChoiceRow() + 1;
  if (choice >= 1 && choice <= Count()) selected_ = bar_ = choice;
  return FormAction::None();
}

}  // namespace ostravander::toolkit
