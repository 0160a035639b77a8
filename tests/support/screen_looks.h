#pragma once

#include "support/golden_screen.h"
#include "toolkit/rect.h"

// The program's screens as they should look over what lies beneath them,
// for the tests of the screens and of the program that opens them.
namespace ostravander::testing {

inline constexpr toolkit::Rect kSplashArea{20, 4, 60, 18};
inline constexpr toolkit::Rect kCatalogArea{15, 4, 65, 19};

Golden ExpectedSplashOver(Golden beneath);
Golden ExpectedCatalogOver(Golden beneath);

}  // namespace ostravander::testing
