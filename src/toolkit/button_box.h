#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/button_face.h"
#include "toolkit/end_codes.h"
#include "toolkit/frame_style.h"
#include "toolkit/window.h"

namespace ostravander::toolkit {

// A modal box of text lines over a row of buttons: what MessageBox and
// PromptBox have in common. The box is laid out in the middle of the screen
// when shown and removed again before ShowModal returns.
class ButtonBox {
 public:
  void AppendLine(std::string text) { lines_.push_back(std::move(text)); }
  Window& window() { return window_; }

 protected:
  struct Button {
    std::string caption;
    platform::keys::KeyCode hotkey = 0;
    EndCode code = 0;
  };

  ButtonBox(Toolkit& toolkit, FrameStyle frame_style, std::string title);

  // button_room: the columns the buttons ask for in the box's width.
  EndCode RunModal(int button_room, bool f10_accepts);
  // Room for the buttons side by side: their widths, a column each, one more.
  int ButtonsRoom() const;

  std::vector<Button> buttons_;
  // The button that has the focus as the box opens.
  std::size_t first_focus_ = 0;

 private:
  void Layout(int button_room);
  void DrawContents();
  void PlaceButtons();
  void DrawButtons();
  std::optional<EndCode> Answer(const InputEvent& event, bool f10_accepts);

  Toolkit& toolkit_;
  Window window_;
  FrameStyle frame_style_;
  std::string title_;
  std::vector<std::string> lines_;
  // At the positions of the window's area surface.
  std::vector<ButtonFace> faces_;
  std::size_t focus_ = 0;
};

}  // namespace ostravander::toolkit
