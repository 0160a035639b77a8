/*
 * Sets up a box whose inherited button list holds one button, ending with kEndFirstButton.
 */
#include "toolkit/message_box.h"

namespace ostravander::toolkit {

MessageBox::MessageBox(Toolkit& toolkit, FrameStyle frame_style, std::string title)
    : ButtonBox(toolkit, frame_style, std::move(title)) {
  buttons_ = {{"  ~O~K  ", 'o', kEndFirstButton}};
}

}  // namespace ostravander::toolkit
