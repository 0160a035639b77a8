#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/end_codes.h"
#include "toolkit/window.h"

namespace ostravander::toolkit {

// A pop-up menu of lines in its own window. Lines are numbered from 1; a line
// whose text is empty or "-" cannot be chosen, and "-" is drawn as a
// separator. The window is drawn by the first ChooseItem and stays on the
// screen, with the current line kept, until DestroyMenu.
class MenuWindow {
 public:
  explicit MenuWindow(Toolkit& toolkit);

  void AddMenuText(std::string text);
  void AddMenuItem(std::string text, EndCode code, platform::keys::KeyCode hotkey,
                   std::string hint);
  // Column 0 centres the window across the screen.
  void SetMenuPosition(int col, int row) { requested_col_ = col, requested_row_ = row; }
  // Absolute screen position of the current line's hint.
  void SetHintPosition(int col, int row) { hint_col_ = col, hint_row_ = row; }
  // While the menu is shown, only a line that can be chosen becomes current.
  void SetCurrentItem(int line);
  void SetCloseIcon(bool on) { window_.SetCloseIcon(on); }
  void SetEscapeAllowed(bool allowed) { escape_allowed_ = allowed; }
  void SetMenuFrame(FrameStyle frame_style, std::string title);

  // Shows the menu if it is not shown yet, lets the user choose and returns
  // the chosen line's code (kEndNoChoice after Esc or the close icon).
  EndCode ChooseItem();
  void DestroyMenu();

  int CurrentItem() const { return current_; }
  Window& window() { return window_; }

 private:
  struct Line {
    std::string text;
    EndCode code = 0;
    platform::keys::KeyCode hotkey = 0;
    std::string hint;
    bool choosable = false;
  };

  void LayOut();
  void DrawLines();
  void DrawLine(int line);
  bool Framed() const { return frame_style_ != FrameStyle::kBlanks; }
  int LineRow(int line) const;
  int LineAt(int col, int row) const;
  bool Choosable(int line) const;
  int FirstChoosable() const;
  int LastChoosable() const;
  int NextChoosable(int line, int step) const;
  void MakeCurrent(int line);
  void WriteHint(bool shown);
  // The highlight follows the pointer until the button is released: true,
  // or its release is lost: false.
  bool FollowPointer();
  std::optional<EndCode> Handle(const InputEvent& event);

  Toolkit& toolkit_;
  Window window_;
  MenuColours colours_;
  std::vector<Line> lines_;
  int current_ = 1;
  int requested_col_ = 0;
  int requested_row_ = 0;
  int hint_col_ = 0;
  int hint_row_ = 0;
  bool escape_allowed_ = true;
  FrameStyle frame_style_ = FrameStyle::kSingle;
  bool laid_out_ = false;
};

}  // namespace ostravander::toolkit
