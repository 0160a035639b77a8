#pragma once

#include <string>
#include <string_view>

#include "platform/key_codes.h"
#include "toolkit/colour_scheme.h"
#include "toolkit/surface.h"

namespace ostravander::toolkit {

// The look shared by every push button: a caption whose "~"-marked letters
// are its hotkey, and a shadow of half blocks below and to its right.
class ButtonFace {
 public:
  ButtonFace(int col, int row, std::string caption)
      : col_(col), row_(row), caption_(std::move(caption)) {}

  // Width on the screen: the caption without its "~" markers.
  int Width() const;
  int Col() const { return col_; }
  int Row() const { return row_; }
  bool Contains(int col, int row) const {
    return row == row_ && col >= col_ && col < col_ + Width();
  }
  // The first marked letter, as a lower-case character; 0 if none.
  char HotkeyLetter() const;

  // At its position on the surface.
  void Draw(Surface& surface, bool focused, const CaptionColours& colours) const;

 private:
  int col_;
  int row_;
  std::string caption_;
};

// Whether a key is the letter, in either case.
bool IsLetterKey(platform::keys::KeyCode key, char letter);

}  // namespace ostravander::toolkit
