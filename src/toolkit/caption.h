#pragma once

#include <string_view>

#include "toolkit/colour_scheme.h"
#include "toolkit/screen.h"

namespace ostravander::toolkit {

// Captions mark their hotkey letters with "~": "~O~K" shows OK with O marked.
int CaptionWidth(std::string_view caption);
// Draws the caption at an absolute position; returns the column after it.
int DrawCaption(Screen& screen, int col, int row, std::string_view caption, Attr text,
                Attr hotkey);

}  // namespace ostravander::toolkit
