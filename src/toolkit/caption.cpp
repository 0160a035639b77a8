#include "toolkit/caption.h"

namespace ostravander::toolkit {

int CaptionWidth(std::string_view caption) {
  int width = 0;
  for (char c : caption) width += c == '~' ? 0 : 1;
  return width;
}

int DrawCaption(Screen& screen, int col, int row, std::string_view caption, Attr text,
                Attr hotkey) {
  bool marked = false;
  for (char c : caption) {
    if (c == '~') {
      marked = !marked;
      continue;
    }
    screen.Put(col++, row, {static_cast<std::uint8_t>(c), marked ? hotkey : text});
  }
  return col;
}

}  // namespace ostravander::toolkit
