/*
 * Declares the story window, which returns when browsing ends.
 */
#pragma once

#include "toolkit/toolkit.h"

namespace ostravander::screens {

void StoryViewer(toolkit::Toolkit& toolkit);

}  // namespace ostravander::screens
