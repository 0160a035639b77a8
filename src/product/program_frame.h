#pragma once

#include <string_view>

#include "toolkit/colour_scheme.h"
#include "toolkit/toolkit.h"

// The program's look, in one place for the program and for the tests that
// draw it beneath their windows.
namespace ostravander::product {

// Sets the program's colour scheme and draws its permanent frame: the
// patterned background, the title bar with the product's name and the status
// bar with its tag; the desktop is what lies between the bars.
void DrawProgramFrame(toolkit::Toolkit& toolkit);

// The colours of the frame's bars.
inline constexpr toolkit::Attr kBarColours =
    toolkit::Attribute(toolkit::PcColour::kBlack, toolkit::PcColour::kLightGrey);

// A place on one of the frame's bars: where it begins, how many columns it
// has, and the colours of what is written there.
struct BarPlace {
  int col;
  int row;
  int width;
  toolkit::Attr colours;
};

// The title-bar clock, at the bar's right end.
inline constexpr BarPlace kTitleBarClock{67, 1, 12, kBarColours};
// The status bar's hints, past the tag and its divider, to the end of the bar.
inline constexpr BarPlace kStatusHint{13, 25, 68, kBarColours};

// Writes text into the place, cut or padded with blanks to its width.
void WriteInBar(toolkit::Toolkit& toolkit, const BarPlace& place, std::string_view text);

}  // namespace ostravander::product
