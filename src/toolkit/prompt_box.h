#pragma once

#include "toolkit/button_box.h"

namespace ostravander::toolkit {

// A box of lines and up to three buttons. ShowModal returns the code of the
// button chosen by Enter, a click or its hotkey, kEndCancel for Esc or the
// close icon, kEndAccept for F10. Button 1 has the focus first; Tab and
// Shift+Tab move it.
class PromptBox : public ButtonBox {
 public:
  PromptBox(Toolkit& toolkit, FrameStyle frame_style, std::string title);
  // index 1 to 3; a new box has buttons 1 and 2.
  void DefineButton(int index, std::string caption, platform::keys::KeyCode hotkey, EndCode code);
  EndCode ShowModal() { return RunModal(ButtonsRoom(), true); }
};

}  // namespace ostravander::toolkit
