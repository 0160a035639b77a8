#pragma once

#include "toolkit/button_box.h"

namespace ostravander::toolkit {

// A box of lines and up to three buttons. ShowModal returns the code of the
// button chosen by Enter, a click or its hotkey, kEndCancel for Esc or the
// close icon, kEndAccept for F10. Button 1 has the focus first unless
// another is given; Tab and Shift+Tab move it.
class PromptBox : public ButtonBox {
 public:
  PromptBox(Toolkit& toolkit, FrameStyle frame_style, std::string title);
  // index 1 to 3; a new box has buttons 1 and 2.
  void DefineButton(int index, std::string caption, platform::keys::KeyCode hotkey, EndCode code);
  // index 1 to 3: the button that has the focus as the box opens, in place
  // of button 1, for a choice whose safe answer is not the first.
  void FocusFirst(int index);
  EndCode ShowModal() { return RunModal(ButtonsRoom(), true); }
};

}  // namespace ostravander::toolkit
