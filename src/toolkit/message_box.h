#pragma once

#include "toolkit/button_box.h"

namespace ostravander::toolkit {

// A box of lines over one OK button, dismissed by Enter, Esc, O, a click on
// the button or on the close icon.
class MessageBox : public ButtonBox {
 public:
  MessageBox(Toolkit& toolkit, FrameStyle frame_style, std::string title);
  EndCode ShowModal() { return RunModal(kButtonRoom, false); }

 private:
  static constexpr int kButtonRoom = 12;
};

}  // namespace ostravander::toolkit
