/*
 * Declares the opening screen, shown before the main menu.
 */
#pragma once

#include "toolkit/toolkit.h"

namespace ostravander::screens {

void SplashScreen(toolkit::Toolkit& toolkit);

}  // namespace ostravander::screens
