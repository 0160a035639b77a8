#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/button_face.h"
#include "toolkit/frame_style.h"
#include "toolkit/window.h"

namespace ostravander::toolkit {

// End codes of a box that is left other than by one of its buttons.
inline constexpr std::uint16_t kEndAccept = 3;  // F10
inline constexpr std::uint16_t kEndCancel = 4;  // Esc or the close icon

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
    keys::KeyCode hotkey = 0;
    std::uint16_t code = 0;
  };

  ButtonBox(Toolkit& toolkit, FrameStyle frame_style, std::string title);

  // button_room: the columns the buttons ask for in the box's width.
  std::uint16_t RunModal(int button_room, bool f10_accepts);
  // Room for the buttons side by side: their widths, a column each, one more.
  int ButtonsRoom() const;

  std::vector<Button> buttons_;

 private:
  void Layout(int button_room);
  void DrawContents();
  void DrawButtons();
  std::optional<std::uint16_t> Answer(const InputEvent& event, bool f10_accepts);

  Toolkit& toolkit_;
  Window window_;
  FrameStyle frame_style_;
  std::string title_;
  std::vector<std::string> lines_;
  std::vector<ButtonFace> faces_;
  std::size_t focus_ = 0;
};

}  // namespace ostravander::toolkit
