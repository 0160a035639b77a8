#include "toolkit/prompt_box.h"

namespace ostravander::toolkit {

namespace keys = platform::keys;

PromptBox::PromptBox(Toolkit& toolkit, FrameStyle frame_style, std::string title)
    : ButtonBox(toolkit, frame_style, std::move(title)) {
  buttons_ = {{"  ~O~K  ", 0, kEndFirstButton}, {" ~C~ancel ", 0, kEndSecondButton}};
}

void PromptBox::DefineButton(int index, std::string caption, keys::KeyCode hotkey,
                             EndCode code) {
  if (index < 1 || index > 3) return;
  const auto slot = static_cast<std::size_t>(index - 1);
  // Defining button 3 on a new box grows the list from 2 to 3.
  if (buttons_.size() <= slot) buttons_.resize(slot + 1);
  buttons_[slot] = {std::move(caption), hotkey, code};
}

void PromptBox::FocusFirst(int index) {
  if (index >= 1 && index <= 3) first_focus_ = static_cast<std::size_t>(index - 1);
}

}  // namespace ostravander::toolkit
