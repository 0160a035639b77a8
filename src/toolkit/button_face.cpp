/*
 * Measures and draws a push button and matches keys to its hotkey. Draw works from left to right,
 * using the column where the caption ended to place the shadow, so the shadow follows the visible
 * width and not the "~" markers.
 */
#include "toolkit/button_face.h"

#include <cctype>

#include "platform/glyphs.h"
#include "toolkit/caption.h"

namespace ostravander::toolkit {

namespace keys = platform::keys;

int ButtonFace::Width() const { return CaptionWidth(caption_); }

char ButtonFace::HotkeyLetter() const {
  const auto marker = caption_.find('~');
  // A "~" that ends the caption marks nothing and counts as no hotkey.
  if (marker == std::string::npos || marker + 1 >= caption_.size()) return 0;
  return static_cast<char>(std::tolower(static_cast<unsigned char>(caption_[marker + 1])));
}

void ButtonFace::Draw(Surface& surface, bool focused, const CaptionColours& colours) const {
  // The shadow keeps the background found beneath it, as if cast on it.
  const Attr shadow = surface.At(col_ + 1, row_ + 1).attr.BackgroundOnly();
  const Attr text = focused ? colours.focus_text : colours.text;
  const Attr hotkey = focused ? colours.focus_hotkey : colours.hotkey;
  const int col = DrawCaption(surface, col_, row_, caption_, text, hotkey);
  // A 6-column caption at column 5 ends before column 11: the side shadow goes there, the lower
  // one on columns 6 to 11.
  surface.Put(col, row_, {platform::glyphs::kLowerHalfBlock, shadow});
  const auto shadow_width = static_cast<std::size_t>(col - col_);
  surface.WriteAt(col_ + 1, row_ + 1, shadow,
                  std::string(shadow_width, static_cast<char>(platform::glyphs::kUpperHalfBlock)));
}

bool IsLetterKey(keys::KeyCode key, char letter) {
  const auto lower = [](int c) { return std::tolower(static_cast<unsigned char>(c)); };
  // Letter 0 means no hotkey and matches no key; codes from 128 up are refused before lower()
  // would narrow them.
  return letter != 0 && key < 128 && lower(key) == lower(letter);
}

}  // namespace ostravander::toolkit
