#pragma once

#include "support/golden_screen.h"
#include "toolkit/toolkit.h"

namespace ostravander::testing {

// A backdrop for the tests below the program to open their windows over,
// painted with the toolkit alone: the patterned fill, a title bar and a
// status bar with the program's texts on them, the desktop between the bars
// and the program's colour scheme. A screen such a test expects is then the
// screen the program shows over its own frame, cell for cell.
void DrawBackdrop(toolkit::Toolkit& toolkit);

// The backdrop as it should look, built independently of DrawBackdrop; the
// clock field on the title bar is blank.
Golden ExpectedBackdrop();

}  // namespace ostravander::testing
