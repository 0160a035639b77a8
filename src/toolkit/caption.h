#pragma once

#include <string_view>

#include "toolkit/colour_scheme.h"
#include "toolkit/surface.h"

namespace ostravander::toolkit {

// Captions mark their hotkey letters with "~": "~O~K" shows OK with O marked.
int CaptionWidth(std::string_view caption);
// Draws the caption at the surface's position; returns the column after it.
int DrawCaption(Surface& surface, int col, int row, std::string_view caption, Attr text,
                Attr hotkey);

}  // namespace ostravander::toolkit
