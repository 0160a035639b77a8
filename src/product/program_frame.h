#pragma once

#include "toolkit/toolkit.h"

// The program's look, in one place for the program and for the tests that
// draw it beneath their windows.
namespace ostravander::product {

// Sets the program's colour scheme and draws its permanent frame: the
// patterned background, the title bar with the product's name and the status
// bar with its tag; the desktop is what lies between the bars.
void DrawProgramFrame(toolkit::Toolkit& toolkit);

// Where the status bar's hints begin, past the tag and its divider; they run
// to the end of the bar.
inline constexpr int kStatusHintCol = 13;
inline constexpr int kStatusHintRow = 25;

}  // namespace ostravander::product
