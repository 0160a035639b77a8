/*
 * Measures and draws captions in which each "~" switches between the text and the hotkey colour
 * and takes no column itself.
 */
#include "toolkit/caption.h"

#include <algorithm>

namespace ostravander::toolkit {

int CaptionWidth(std::string_view caption) {
  int width = 0;
  for (char c : caption) width += c == '~' ? 0 : 1;
  return width;
}

// Each run between two markers is written in one go.
int DrawCaption(Surface& surface, int col, int row, std::string_view caption, Attr text,
                Attr hotkey) {
  bool marked = false;
  // "~O~K" gives an empty run, "O" in the hotkey colour and "K" as text. The last marker search
  // finds nothing, so min ends that run at the caption's end.
  for (std::size_t start = 0; start <= caption.size();) {
    const std::size_t marker = std::min(caption.find('~', start), caption.size());
    const std::string_view run = caption.substr(start, marker - start);
    surface.WriteAt(col, row, marked ? hotkey : text, run);
    col += static_cast<int>(run.size());
    marked = !marked;
    start = marker + 1;
  }
  return col;
}

}  // namespace ostravander::toolkit
